/*
 * Checks the argument handling shared by the programs: HandleCommandLine gets the program's name,
 * purpose and version with argc and argv and two output streams. It either answers a help or
 * version request itself with exit code 0, rejects any other argument with code 2 and a message on
 * the error stream, or gives no code, meaning that the program goes on. A second test checks that
 * the help text wraps a long purpose within 79 columns and lists the exit codes.
 */
#include "shell/command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace zemp {
namespace {

const ProgramInfo kInfo{"ZEMPPACK", "Compresses packets.", "1.0"};

struct Case {
  std::vector<const char*> args;  // after the program name
  // An empty optional means HandleCommandLine left the run to the program.
  std::optional<int> code;
  const char* out;  // expected start of standard output
  const char* err;  // expected text in standard error
};

class CommandLineTest : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineTest, HandlesTheArguments) {
  std::vector<const char*> argv{"ZEMPPACK"};
  argv.insert(argv.end(), GetParam().args.begin(), GetParam().args.end());
  std::ostringstream out, err;
  EXPECT_EQ(HandleCommandLine(kInfo, static_cast<int>(argv.size()), argv.data(), out, err),
            GetParam().code);
  // The output must start with the expected text; an empty expectation matches any output, just as
  // an empty err matches any error text.
  EXPECT_EQ(out.str().rfind(GetParam().out, 0), 0u) << out.str();
  EXPECT_NE(err.str().find(GetParam().err), std::string::npos) << err.str();
}

// Only -h, --help and --version alone are accepted: a single-dash -help, a path and two valid
// arguments together all give code 2, with the first argument named.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(Case{{}, std::nullopt, "", ""},
                      Case{{"--help"}, 0,
                           "Usage: ZEMPPACK [-h | --help | --version]\nCompresses packets.\n", ""},
                      Case{{"-h"}, 0,
                           "Usage: ZEMPPACK [-h | --help | --version]\nCompresses packets.\n", ""},
                      Case{{"-help"}, 2, "", "unknown argument '-help'"},
                      Case{{"--version"}, 0, "ZEMPPACK 1.0\n", ""},
                      Case{{"--verbose"}, 2, "", "ZEMPPACK: unknown argument '--verbose'"},
                      Case{{"C:\\ZEMP"}, 2, "", "unknown argument 'C:\\ZEMP'"},
                      Case{{"--help", "--version"}, 2, "", "unknown argument '--help'"}));

// The help text lists every exit code, and a long purpose is wrapped so no line passes 79 columns.
TEST(CommandLineHelp, ListsTheExitCodesInLinesThatFit80Columns) {
  // The unbreakable word is longer than a line, so lines holding it are exempt from the width
  // check below.
  const std::string purpose =
      "Installs the snippets of the update it carries into the snippet collection's topic "
      "packets, never adding one twice, and an-unbreakable-word-" + std::string(90, 'x') + " too.";
  const ProgramInfo info{"ZEMPUPD", purpose, "1.0"};
  const char* argv[] = {"ZEMPUPD", "--help"};
  std::ostringstream out, err;
  ASSERT_EQ(HandleCommandLine(info, 2, argv, out, err), 0);
  const std::string text = out.str();
  std::istringstream lines(text);
  std::string all_words;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("xxxx") == std::string::npos) {
      EXPECT_LE(line.size(), 79u) << line;
    }
    // The lines are joined with spaces, so a phrase split by the wrapping is found again whole.
    all_words += line + " ";
  }
  // No word of the purpose is lost by the wrapping.
  EXPECT_NE(all_words.find("topic packets, never adding one twice, and an-unbreakable-word-"),
            std::string::npos)
      << text;
  // Each exit code must begin a line, indented two spaces.
  for (const char* code : {"\n  0 ", "\n  1 ", "\n  2 ", "\n  3 ", "\n  130 "}) {
    EXPECT_NE(text.find(code), std::string::npos) << code;
  }
  EXPECT_NE(text.find("Exit status:"), std::string::npos);
  EXPECT_TRUE(err.str().empty());
}

}  // namespace
}  // namespace zemp
