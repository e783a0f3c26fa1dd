#pragma once
// Whole-program runs of the reader in a temporary directory that is drive C:, on the in-memory
// console and the fake clock: the collection is C:\ZEMP (named by ZEMP), the current directory
// C:\WORK, the private temporary directories go under C:\TMP and the settings fallback is
// C:\CFG\zemp\READER.INI. After every run the fixture checks that every packet is byte for byte as
// before, that the reader left no file in the collection, and that its temporary directory is gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../golden/golden.h"
#include "../platform/temp_dir.h"
#include "../support/host_files.h"
#include "collection/compressed_packet.h"
#include "platform/clock.h"
#include "platform/console_keys.h"
#include "platform/dos_path.h"
#include "platform/memory_console.h"
#include "platform/process.h"
#include "publisher/demo_collection.h"
#include "publisher/distribution_packet.h"
#include "reader/reader_main.h"
#include "reader/topic_packet.h"
#include "shell/program_run.h"

namespace zemp::testing {

class ReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDriveRoot(tmp.path());
    SetConsole(&console);
    SetClock(&clock);
    for (const char* dir : {"ZEMP", "BIN", "WORK", "TMP", "CFG"}) tmp.MakeDir(dir);
    OverrideEnvironment({{"ZEMP", "C:\\ZEMP"}, {"TMPDIR", tmp.Host("TMP")}, {"XDG_CONFIG_HOME", tmp.Host("CFG")}});
    OverrideOwnHostPath(tmp.Host("BIN/ZEMPREAD"));
    ASSERT_EQ(DosChangeDir("C:\\WORK"), 0);
  }
  void TearDown() override {
    SetConsole(nullptr);
    SetClock(nullptr);
  }

  static std::string Source(const std::string& rel) { return std::string(ZEMP_SOURCE_DIR) + "/" + rel; }

  // The demo collection of the samples in C:\ZEMP (DOS.ZMP compressed), without its closing note.
  void MakeDemo() {
    std::string error;
    ProgramRun program_run;
    const bool made = MakeDemoCollection(Source("samples/demo"), tmp.Host("ZEMP"), error);
    program_run.End();
    ASSERT_TRUE(made) << error;
    std::filesystem::remove(tmp.Host("ZEMP/NEWFOR.290"));
  }

  // A topic packet in C:\ZEMP from snippet files written under SRC/<name>/.
  void MakeTopic(const std::string& name, const std::vector<std::string>& snippets,
                 const std::string& title = "TEST TOPIC", bool compress = false) {
    for (std::size_t i = 0; i < snippets.size(); ++i) {
      tmp.WriteFile("SRC/" + name + "/" + std::to_string(100 + i) + ".txt", snippets[i]);
    }
    TopicSnippets topic;
    std::string error;
    ASSERT_TRUE(ReadTopicFolder(tmp.Host("SRC/" + name), topic, error)) << error;
    tmp.WriteFile("ZEMP/" + name, BuildDistributionPacket({topic}, title));
    if (compress) {
      std::string dos = "C:\\ZEMP\\" + name;
      ProgramRun program_run;
      CompressPacket(dos, false);
      program_run.End();
    }
  }

  // Every file of the collection directory with its bytes.
  std::map<std::string, std::string> CollectionFiles() const {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(tmp.Host("ZEMP")))
      files[e.path().filename().string()] = e.is_directory() ? "<dir>" : ReadHostFile(e.path().string());
    return files;
  }

  void Type(KeyWord key) {
    console.PushPause();
    console.PushKey(key);
  }
  void TypeAll(std::initializer_list<KeyWord> keys) {
    for (KeyWord k : keys) Type(k);
  }
  void TypeText(std::string_view text) {
    for (char c : text) Type(static_cast<KeyWord>(static_cast<unsigned char>(c)));
  }
  // A look at the screen when the next key is read.
  void AtNextKey(std::function<void()> action) { console.PushAction(std::move(action)); }
  void GoldenAtNextKey(const std::string& name) {
    AtNextKey([this, name] { EXPECT_TRUE(ScreenMatchesGolden(name, console)); });
  }
  // The glyph plane at the next key, into out.
  void ScreenAtNextKey(std::string& out) {
    AtNextKey([this, &out] { out = console.GlyphPlane(); });
  }

  // Runs the reader with the keys typed so far, Esc for every read after them; checks that the
  // collection is untouched and nothing of the reader is left behind. Gives the exit code.
  int Run() {
    const auto before = CollectionFiles();
    console.SetKeyWhenEmpty(kKeyEscape);
    const int code = RunReader(last_run);
    console.SetKeyWhenEmpty(std::nullopt);
    EXPECT_EQ(CollectionFiles(), before) << "the collection changed";
    EXPECT_TRUE(std::filesystem::is_empty(tmp.Host("TMP"))) << "temporary files left behind";
    return code;
  }

  std::string Snippet(const std::string& from, const std::string& subject, const std::string& date,
                      const std::string& body, const std::string& to = "All") {
    return "From: " + from + "\nTo: " + to + "\nSubject: " + subject + "\nDate: " + date + "\n\n" + body;
  }

  // What the last run did.
  const ReaderRunInfo& LastReaderRun() const { return last_run; }

  ReaderRunInfo last_run;
  TempDir tmp;
  ProcessOverrides process_overrides;
  MemoryConsole console;
  FakeClock clock;
};

}  // namespace zemp::testing
