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
    InitPrinter();
    SetPrinterService([this](int p, std::uint8_t b) {
      sent.emplace_back(p, b);
      return status;
    });
  }
  void TearDown() override {
    SetPrinterService({});
    InitPrinter();
  }
  std::string SentText() const {
    std::string s;
    for (const auto& [p, b] : sent) s += static_cast<char>(b);
    return s;
  }
  std::vector<std::pair<int, std::uint8_t>> sent;
  std::uint8_t status = 144;
  ProcessOverrides process_overrides;
};

TEST_F(PrinterTest, SelectPrinterChoosesThePort) {
  EXPECT_EQ(PrinterName(), "LPT1");
  SelectPrinter(2);
  EXPECT_EQ(PrinterName(), "LPT2");
  EXPECT_EQ(PrinterWrite("x"), 0);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, 1);
  for (int n : {0, 4, -1}) {
    SelectPrinter(n);
    EXPECT_EQ(PrinterName(), "LPT1");
    EXPECT_EQ(PrinterPort(), 0);
  }
  SelectPrinter(3);
  EXPECT_EQ(PrinterName(), "LPT3");
}

TEST_F(PrinterTest, ReadyPrinterTakesEveryByteAtOnce) {
  EXPECT_EQ(PrinterWriteLine("Hello"), 0);
  EXPECT_EQ(SentText(), "Hello\r\n");
  EXPECT_EQ(PrinterPending(), 0u);
  status = 0x10;  // only the selected bit: still success
  EXPECT_EQ(PrinterWrite("!"), 0);
}

TEST_F(PrinterTest, TimeOutFailsTheFirstWriteAndKeepsTheBytes) {
  status = 1;
  EXPECT_EQ(PrinterWrite("abc"), 1);
  EXPECT_EQ(sent.size(), 1u);  // stopped at the first byte
  EXPECT_EQ(PrinterPending(), 3u);
  status = 144;
  EXPECT_EQ(PrinterWrite("d"), 0);
  EXPECT_EQ(SentText(), "aabcd");  // the refused byte is tried again, in order
}

TEST_F(PrinterTest, LongTextGoesOutInBufferfuls) {
  const std::string text(300, 'p');
  int calls_at_first_flush = -1;
  SetPrinterService([&](int, std::uint8_t b) {
    if (calls_at_first_flush < 0) calls_at_first_flush = static_cast<int>(PrinterPending());
    sent.emplace_back(0, b);
    return std::uint8_t{144};
  });
  EXPECT_EQ(PrinterWrite(text), 0);
  EXPECT_EQ(calls_at_first_flush, 128);
  EXPECT_EQ(SentText(), text);
}

TEST_F(PrinterTest, HostPortIsTheFileNamedByTheEnvironment) {
  SetPrinterService({});
  const auto dir = std::filesystem::temp_directory_path() / ("zemp_printer_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const auto file = dir / "spool.txt";
  OverrideEnvironment({{"LPT2", file.string()}});
  SelectPrinter(2);
  EXPECT_EQ(PrinterWriteLine("line one"), 0);
  EXPECT_EQ(PrinterWrite("two"), 0);
  SelectPrinter(2);  // closes the port
  std::ifstream in(file, std::ios::binary);
  std::ostringstream got;
  got << in.rdbuf();
  EXPECT_EQ(got.str(), "line one\r\ntwo");
  // A port that cannot be opened answers without the selected bit.
  OverrideEnvironment({{"LPT3", (dir / "missing" / "x").string()}});
  SelectPrinter(3);
  EXPECT_EQ(PrinterWrite("z"), kPrinterTimeOut);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zemp
