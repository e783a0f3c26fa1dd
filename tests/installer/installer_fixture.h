#pragma once
// Whole-program runs of the installer in a temporary directory that is drive C:, on the in-memory
// console and the fake clock: the program's own file is a small host program with a distribution
// packet appended, the collection is C:\ZEMP (named by the ZEMP variable), and the current
// directory, where the work packet and the closing note live, is C:\ZEMP as well.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../platform/temp_dir.h"
#include "../support/host_files.h"
#include "collection/compressed_packet.h"
#include "installer/installer_main.h"
#include "installer/payload.h"
#include "installer/update_run.h"
#include "packet/records.h"
#include "packet/store.h"
#include "packet/text_blocks.h"
#include "platform/clock.h"
#include "platform/console_keys.h"
#include "platform/dos_path.h"
#include "platform/memory_console.h"
#include "platform/process.h"
#include "platform/program_exit.h"
#include "publisher/demo_collection.h"
#include "publisher/distribution_packet.h"
#include "publisher/installer_payload.h"
#include "shell/program_run.h"

namespace zemp::testing {

// A topic packet's content as read from its plain bytes.
struct StoredMessage {
  MessageHeader header;
  std::string text;  // loaded form, ending with the end mark
};
struct TopicContent {
  PacketHeaderInfo info;
  std::vector<StoredMessage> messages;
  std::string fault;  // empty when the packet is whole
};

// Reads a plain packet and checks that it is whole: a recognised header record whose count is the
// number of messages, then valid messages back to back whose blocks all lie within the file, and
// nothing after the last one.
inline TopicContent ReadTopic(const std::string& bytes) {
  TopicContent t;
  auto record = [&](std::size_t n) {
    PacketRecord r{};
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>((n - 1) * kRecordSize), kRecordSize, r.begin());
    return r;
  };
  const std::size_t records = bytes.size() / kRecordSize;
  if (records < 1) {
    t.fault = "no header record";
    return t;
  }
  if (bytes.size() % kRecordSize != 0) t.fault = "partial record at the end";
  t.info = ParsePacketHeader(record(1));
  if (!t.info.recognised) t.fault = "header record not recognised";
  for (std::size_t r = 2; r <= records;) {
    const MessageHeader h = ParseMessageHeader(record(r));
    if (!IsValidMessage(h) || h.blockCount < 1 || r + static_cast<std::size_t>(h.blockCount) - 1 > records) {
      t.fault = "message at record " + std::to_string(r) + " is not whole";
      return t;
    }
    t.messages.push_back({h, DecodeText(std::string_view(bytes).substr(
                                 r * kRecordSize, static_cast<std::size_t>(h.blockCount - 1) * kRecordSize))});
    r += static_cast<std::size_t>(h.blockCount);
  }
  if (t.fault.empty() && t.info.count != static_cast<std::int32_t>(t.messages.size()))
    t.fault = "count " + std::to_string(t.info.count) + " for " + std::to_string(t.messages.size()) + " messages";
  return t;
}

inline bool LooksCompressed(const std::string& bytes) {
  return (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] == 'K') ||
         (bytes.size() >= 5 && bytes[3] == 'l' && bytes[4] == 'h');
}

class InstallerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDriveRoot(tmp.path());
    SetConsole(&console);
    SetClock(&clock);
    OverrideEnvironment({{"ZEMP", "C:\\ZEMP"}});
    OverrideOwnHostPath(tmp.Host("BIN/ZEMPUPD"));
    tmp.MakeDir("ZEMP");
    tmp.MakeDir("BIN");
    ASSERT_EQ(DosChangeDir("C:\\ZEMP"), 0);
  }
  void TearDown() override {
    SetConsole(nullptr);
    SetClock(nullptr);
  }

  static std::string Source(const std::string& rel) { return std::string(ZEMP_SOURCE_DIR) + "/" + rel; }

  // The distribution packet of a folder of topic folders.
  static std::string PacketOf(const std::string& host_dir, std::string_view title = "ZEMP FILES AFTER : 05/28/94") {
    std::vector<TopicSnippets> topics;
    std::string error;
    EXPECT_TRUE(ReadSnippetTree(host_dir, topics, error)) << error;
    return BuildDistributionPacket(topics, title);
  }
  static std::string SampleUpdate() { return PacketOf(Source("samples/update")); }

  // The program's own file: a small host program with the packet appended as a publisher does.
  void MakeInstaller(const std::string& packet) {
    tmp.WriteFile("BIN/UPDATE.ZMP", packet);
    ASSERT_EQ(AppendPayload("/bin/true", tmp.Host("BIN/UPDATE.ZMP"), tmp.Host("BIN/ZEMPUPD")), "");
  }

  // The demo collection of the samples in C:\ZEMP, with the closing note.
  void MakeDemo() {
    std::string error;
    ProgramRun program_run;
    const bool made = MakeDemoCollection(Source("samples/demo"), tmp.Host("ZEMP"), error);
    program_run.End();
    ASSERT_TRUE(made) << error;
  }

  // One snippet file's worth of text for a topic folder under the temporary directory.
  void WriteSnippet(const std::string& rel, const std::string& subject, const std::string& body) {
    tmp.WriteFile(rel, "From: Test Author\nSubject: " + subject + "\nDate: 08-24-94\nTime: 10:00\n\n" + body);
  }

  // Keys typed later than anything before (a prompt that discards waiting keys keeps them).
  void Type(KeyWord key) {
    console.PushPause();
    console.PushKey(key);
  }
  void TypeAll(std::initializer_list<KeyWord> keys) {
    for (KeyWord k : keys) Type(k);
  }
  // A look at the screen when the next key is read.
  void AtNextKey(std::function<void()> action) { console.PushAction(std::move(action)); }

  // A run with Enter in the path dialog and Esc for every key after, which ends with the exit code
  // given (by default that of a failure); gives the screen at the first key read after Enter (the
  // first message box, when the run shows one).
  std::string RunToFirstMessage(int expected_exit = kFailureExitCode) {
    std::string screen;
    Type(kKeyEnter);
    AtNextKey([&] { screen = console.GlyphPlane(); });
    console.SetKeyWhenEmpty(kKeyEscape);
    EXPECT_EQ(Run(), expected_exit);
    return screen;
  }

  // Makes the directory at the relative host path and names it in ZEMP.
  void UseCollectionDir(const std::string& rel) {
    tmp.MakeDir(rel);
    std::string dos = "C:\\" + rel;
    std::replace(dos.begin(), dos.end(), '/', '\\');
    OverrideEnvironment({{"ZEMP", dos}});
  }

  // A whole run of the program on a fresh packet store; what it did and the store stay for
  // looking at until the next run.
  int Run() {
    store_ = std::make_unique<PacketStore>();
    return RunInstaller(last_run, store_.get());
  }
  PacketStore& Store() { return *store_; }
  const UpdateState& UpdateRun() const { return last_run.update; }
  std::string UpdateSummary() const { return zemp::UpdateSummary(last_run.update); }

  std::string Collection(const std::string& name) const { return tmp.ReadFile("ZEMP/" + name); }

  // The plain bytes of a topic packet; a compressed one is expanded in a copy.
  std::string PlainBytes(const std::string& name) {
    const std::string bytes = Collection(name);
    if (!LooksCompressed(bytes)) return bytes;
    tmp.WriteFile("CHECK/" + name, bytes);
    std::string dos = "C:\\CHECK\\" + name;
    ProgramRun program_run;
    ExpandPacket(dos);
    program_run.End();
    const std::string plain = tmp.ReadFile("CHECK/" + name);
    std::filesystem::remove_all(tmp.Host("CHECK"));
    return plain;
  }
  TopicContent Topic(const std::string& name) { return ReadTopic(PlainBytes(name)); }

  // Every file of the collection directory with its bytes.
  std::map<std::string, std::string> CollectionFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(tmp.Host("ZEMP")))
      files[e.path().filename().string()] = e.is_directory() ? "<dir>" : ReadHostFile(e.path().string());
    return files;
  }

  InstallerRun last_run;
  TempDir tmp;
  ProcessOverrides process_overrides;
  MemoryConsole console;
  std::unique_ptr<PacketStore> store_;
  FakeClock clock;
};

}  // namespace zemp::testing
