#pragma once
// Test helpers of the packet store: packets built byte by byte in memory (stored text given in its
// stored form, lines ended by 227 and closed by the end mark), a message box handler that records
// every report, and a temporary directory as the working directory; with a screen for the error
// box where a test needs it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../platform/temp_dir.h"
#include "collection/error_box.h"
#include "errors/error_reporting.h"
#include "errors/open_files.h"
#include "errors/runtime_errors.h"
#include "packet/check_value.h"
#include "packet/message_box.h"
#include "packet/records.h"
#include "packet/store.h"
#include "platform/clock.h"
#include "platform/memory_console.h"
#include "platform/program_exit.h"
#include "ui/startup.h"

namespace zemp::testing {

inline constexpr char kLE = static_cast<char>(227);  // stored line end
inline constexpr char kEnd = 26;                     // end mark

// Stored text cut into 128-byte blocks, the last one filled with spaces.
inline std::string StoredBlocks(const std::string& stored) {
  std::string blocks = stored;
  blocks.append((kRecordSize - blocks.size() % kRecordSize) % kRecordSize, ' ');
  return blocks;
}

struct TestMessage {
  std::string stored;  // stored text, e.g. "Hello" + kLE + kEnd
  std::string subject = "Subject";
  std::string from = "Author";
  std::string to = "ALL";
  std::string date = "08-24-94";
  std::string time = "12:00";
  std::string topic = "CRT.ZMP";
  std::int32_t number = 0;  // 0: position in the packet, from 1
  std::uint8_t status = ' ';
  std::int32_t block_count = -1;      // -1: the right one
  bool check_from_last_block = true;  // else check_value
  std::uint32_t check_value = 0;
  std::uint16_t conference = 0x2020;  // spaces, as in a distribution packet
};

// Record r (1-based) of packet bytes.
inline PacketRecord Record(const std::string& bytes, std::int32_t r) {
  PacketRecord record;
  const std::string part = bytes.substr(static_cast<std::size_t>(r - 1) * kRecordSize, kRecordSize);
  std::copy(part.begin(), part.end(), record.begin());
  return record;
}

// The bytes with text written over record r (1-based) from offset on.
inline std::string Patched(std::string bytes, std::size_t r, std::size_t offset,
                           std::string_view text) {
  bytes.replace((r - 1) * kRecordSize + offset, text.size(), text);
  return bytes;
}

inline std::string MessageBytes(const TestMessage& m, std::int32_t position) {
  const std::string blocks = StoredBlocks(m.stored);
  MessageHeader h;
  h.status = m.status;
  h.number = m.number != 0 ? m.number : position;
  h.date = m.date;
  h.time = m.time;
  h.to = m.to;
  h.from = m.from;
  h.subject = m.subject;
  h.topic = m.topic;
  h.blockCount = m.block_count >= 0 ? m.block_count
                                    : static_cast<std::int32_t>(1 + blocks.size() / kRecordSize);
  h.checkValue = m.check_value;
  if (m.check_from_last_block && !blocks.empty()) {
    h.checkValue = TextCheckValue(std::string_view(blocks).substr(blocks.size() - kRecordSize));
  }
  h.activeFlag = ' ';
  h.conference = m.conference;
  h.logicalNumber = 0x2020;
  h.netTag = ' ';
  return std::string(RecordBytes(FormatMessageHeader(h))) + blocks;
}

inline std::string PacketBytes(const std::string& title, const std::vector<TestMessage>& messages,
                               std::int32_t count = -1) {
  std::string bytes(RecordBytes(
      FormatPacketHeader(count >= 0 ? count : static_cast<std::int32_t>(messages.size()), title)));
  for (std::size_t i = 0; i < messages.size(); ++i) {
    bytes += MessageBytes(messages[i], static_cast<std::int32_t>(i + 1));
  }
  return bytes;
}

// Three messages under the title: "one" at records 2-3, two text blocks of "w" at 4-6, "three" at
// 7-8.
inline std::string ThreeMessages(const std::string& title) {
  return PacketBytes(title, {TestMessage{.stored = std::string("one") + kLE + kEnd},
                             TestMessage{.stored = std::string(200, 'w') + kLE + kEnd},
                             TestMessage{.stored = std::string("three") + kEnd}});
}

// A fresh packet store in a temporary working directory, with every message box recorded.
class PacketTest : public ::testing::Test {
 protected:
  struct Report {
    std::string text;
    bool fatal;
    bool operator==(const Report&) const = default;
  };

  PacketTest() {
    SetMessageBoxHandler([this](std::string_view text, bool fatal) {
      reports_.push_back({std::string(text), fatal});
    });
  }
  ~PacketTest() override {
    SetMessageBoxHandler({});
  }

  // The test's packet store and its parts.
  PacketStore& Store() { return store_; }
  WorkPacketReader& Reading() { return store_.Reading(); }
  WorkingCopies& Copies() { return store_.Copies(); }
  DuplicateCheck& Duplicates() { return store_.Duplicates(); }

  // Runs f, which must end the run with a fatal message box; returns its text.
  template <typename F>
  std::string FatalTextOf(F&& f) {
    const std::size_t before = reports_.size();
    try {
      f();
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.code, kFailureExitCode);
      if (reports_.size() == before + 1 && reports_.back().fatal) return reports_.back().text;
      ADD_FAILURE() << "ended without exactly one fatal report";
      return {};
    }
    ADD_FAILURE() << "did not end the run";
    return {};
  }

  TempDir dir_;
  std::vector<Report> reports_;
  PacketStore store_;  // ends before the directory goes
  // Started before the test and ended first, closing what a test left open before the store and
  // the directory go.
  ErrorReportingScope error_reporting_;
};

// The same with a screen, for the failures the error box reports (a checked open or create that
// fails): every key read answers Enter, and the box's text is kept from the screen while it waits.
class PacketErrorBoxTest : public PacketTest {
 protected:
  PacketErrorBoxTest() {
    SetConsole(&con_);
    SetClock(&clock_);
    StartUserInterface();
    SetFileFailureHandler(ShowFileFailure);  // as a program's run does at its start
    con_.SetKeyWhenEmpty(KeyWord{13});
  }
  ~PacketErrorBoxTest() override {
    SetFileFailureHandler({});
    SetConsole(nullptr);
    SetClock(nullptr);
  }

  // Runs f, which must end the run through the error box; returns the screen rows while it waited.
  template <typename F>
  std::string ErrorBoxOf(F&& f) {
    std::string screen;
    con_.PushAction([&] { screen = con_.GlyphPlane(); });
    try {
      f();
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.code, kFailureExitCode);
      EXPECT_TRUE(reports_.empty()) << "a message box instead of the error box";
      return screen;
    }
    ADD_FAILURE() << "did not end the run";
    return screen;
  }

  MemoryConsole con_;
  FakeClock clock_;
};

}  // namespace zemp::testing
