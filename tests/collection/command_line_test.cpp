/*
 * Runs HandleCommandLine over a table of argument lists. For each list it checks the returned
 * code, the start of standard output and a piece of standard error. No arguments give no code, so
 * the program goes on. A lone --help or --version gives 0 and its text, and any other list gives 2
 * with the first argument named as unknown.
 */
#include "collection/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace zemp {
namespace {

const ProgramInfo kInfo{"ZEMPPACK", "Compresses packets.", "1.0"};

struct Case {
  std::vector<const char*> args;  // after the program name
  std::optional<int> code;
  const char* out;  // expected start of standard output
  const char* err;  // expected text in standard error
};

class CommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, HandlesTheArguments) {
  // argv starts with the program name, as a real argv[0] would.
  std::vector<const char*> argv{"ZEMPPACK"};
  argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
  std::ostringstream out, err;
  EXPECT_EQ(HandleCommandLine(kInfo, static_cast<int>(argv.size()), argv.data(), out, err),
            GetParam().code);
  // rfind from position 0 tests for a prefix, and an empty expected prefix matches any output.
  EXPECT_EQ(out.str().rfind(GetParam().out, 0), 0u) << out.str();
  EXPECT_NE(err.str().find(GetParam().err), std::string::npos) << err.str();
}

// --help followed by --version is refused at '--help': a recognised argument is accepted only when
// it stands alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(Case{{}, std::nullopt, "", ""},
                      Case{{"--help"}, 0,
                           "Usage: ZEMPPACK [--help | --version]\nCompresses packets.", ""},
                      Case{{"--version"}, 0, "ZEMPPACK 1.0\n", ""},
                      Case{{"--verbose"}, 2, "", "ZEMPPACK: unknown argument '--verbose'"},
                      Case{{"C:\\ZEMP"}, 2, "", "unknown argument 'C:\\ZEMP'"},
                      Case{{"--help", "--version"}, 2, "", "unknown argument '--help'"}));

}  // namespace
}  // namespace zemp
