/*
 * Tests Printer, which sends bytes one by one through a replaceable service function that takes a
 * port index and a byte and returns a status. The fixture installs a service that records every
 * call and answers with the status field, so tests can make the printer ready (144) or time out
 * (1). Bytes that are refused stay pending and are sent again first on the next write, and long
 * text is sent in batches of 128 bytes. With no service installed, the selected port writes to the
 * file named by the environment variable of the same name.
 */
#include "ui/printer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/process.h"

namespace zemp {
namespace {

class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    printer.SetService([this](int p, std::uint8_t b) {
      sent.emplace_back(p, b);
      return status;
    });
  }
  std::string SentText() const {
    std::string s;
    for (const auto& [p, b] : sent) s += static_cast<char>(b);
    return s;
  }
  std::vector<std::pair<int, std::uint8_t>> sent;
  // 144 is treated as ready; 0x10 alone is also accepted.
  std::uint8_t status = 144;
  Printer printer;
  ProcessOverrides process_overrides;
};

TEST_F(PrinterTest, SelectPrinterChoosesThePort) {
  EXPECT_EQ(printer.Name(), "LPT1");
  printer.Select(2);
  EXPECT_EQ(printer.Name(), "LPT2");
  EXPECT_EQ(printer.Write("x"), 0);
  ASSERT_EQ(sent.size(), 1u);
  // The service is called with the port index counted from 0, so LPT2 is 1.
  EXPECT_EQ(sent[0].first, 1);
  // Out-of-range port numbers fall back to LPT1 with port index 0.
  for (int n : {0, 4, -1}) {
    printer.Select(n);
    EXPECT_EQ(printer.Name(), "LPT1");
    EXPECT_EQ(printer.Port(), 0);
  }
  printer.Select(3);
  EXPECT_EQ(printer.Name(), "LPT3");
}

TEST_F(PrinterTest, ReadyPrinterTakesEveryByteAtOnce) {
  EXPECT_EQ(printer.WriteLine("Hello"), 0);
  EXPECT_EQ(SentText(), "Hello\r\n");
  EXPECT_EQ(printer.Pending(), 0u);
  status = 0x10;  // only the selected bit: still success
  EXPECT_EQ(printer.Write("!"), 0);
}

TEST_F(PrinterTest, TimeOutFailsTheFirstWriteAndKeepsTheBytes) {
  status = 1;
  EXPECT_EQ(printer.Write("abc"), 1);
  // The first refused byte stops the write, so the service is called only once.
  EXPECT_EQ(sent.size(), 1u);  // stopped at the first byte
  EXPECT_EQ(printer.Pending(), 3u);
  status = 144;
  EXPECT_EQ(printer.Write("d"), 0);
  // The refused 'a' is sent again before "bc" and the new "d", which gives "aabcd".
  EXPECT_EQ(SentText(), "aabcd");  // the refused byte is tried again, in order
}

TEST_F(PrinterTest, LongTextGoesOutInBufferfuls) {
  const std::string text(300, 'p');
  int calls_at_first_flush = -1;
  printer.SetService([&](int, std::uint8_t b) {
    // Records how many bytes were pending at the first service call: 128 shows that bytes are
    // collected into a batch of that size before any of them are sent.
    if (calls_at_first_flush < 0) calls_at_first_flush = static_cast<int>(printer.Pending());
    sent.emplace_back(0, b);
    return std::uint8_t{144};
  });
  EXPECT_EQ(printer.Write(text), 0);
  EXPECT_EQ(calls_at_first_flush, 128);
  EXPECT_EQ(SentText(), text);
}

TEST_F(PrinterTest, HostPortIsTheFileNamedByTheEnvironment) {
  printer.SetService({});
  const auto dir = std::filesystem::temp_directory_path() / ("zemp_printer_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "spool.txt";
  OverrideEnvironment({{"LPT2", file.string()}});
  printer.Select(2);
  EXPECT_EQ(printer.WriteLine("line one"), 0);
  EXPECT_EQ(printer.Write("two"), 0);
  // Selecting again closes the open file, so everything written can be read back below.
  printer.Select(2);  // closes the port
  std::ifstream in(file, std::ios::binary);
  std::ostringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "line one\r\ntwo");
  // A port that cannot be opened answers without the selected bit.
  OverrideEnvironment({{"LPT3", (dir / "missing" / "x").string()}});
  printer.Select(3);
  EXPECT_EQ(printer.Write("z"), kPrinterTimeOut);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zemp
