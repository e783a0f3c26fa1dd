#pragma once
// Shared set-up of the collection, shell and compressor tests: a temporary directory that is
// drive C: and the current directory, the in-memory console, the fake clock, an empty
// environment, every module started as a program starts them (a run of the program shell), and
// plain packets made to order.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "../platform/temp_dir.h"
#include "packet/records.h"
#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/memory_console.h"
#include "platform/process.h"
#include "shell/program_run.h"

namespace zemp::testing {

// A plain packet of count messages with a few lines of text each; seed varies the words.
inline std::string MakePacket(std::string_view title, int count, unsigned seed = 1) {
  std::string bytes;
  const PacketRecord head = FormatPacketHeader(count, title);
  bytes.append(head.data(), head.size());
  std::mt19937 rng(seed);
  static const char* const kWords[] = {"procedure", "begin", "end;", "var", "integer", "WriteLn",
                                       "repeat", "until", "KeyPressed", "Port[$3DA]", "{ CRT }"};
  for (int m = 1; m <= count; ++m) {
    std::string text;
    const int lines = 3 + static_cast<int>(rng() % 20);
    for (int l = 0; l < lines; ++l) {
      const int words = 1 + static_cast<int>(rng() % 8);
      for (int w = 0; w < words; ++w) {
        text += kWords[rng() % (sizeof kWords / sizeof kWords[0])];
        text += ' ';
      }
      text += kLineEndByte;
    }
    const std::size_t blocks = (text.size() + kRecordSize - 1) / kRecordSize;
    text.resize(blocks * kRecordSize, ' ');
    MessageHeader h;
    h.status = ' ';
    h.number = m;
    h.date = "08-27-94";
    h.time = "12:00";
    h.to = "ALL";
    h.from = "AUTHOR " + std::to_string(m);
    h.subject = "SNIPPET " + std::to_string(m);
    h.topic = std::string(title.substr(0, 12));
    h.blockCount = static_cast<std::int32_t>(blocks + 1);
    h.activeFlag = 0xE1;
    const PacketRecord rec = FormatMessageHeader(h);
    bytes.append(rec.data(), rec.size());
    bytes += text;
  }
  return bytes;
}

class CollectionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDriveRoot(tmp.path());
    SetConsole(&console);
    SetClock(&clock);
    OverrideEnvironment({});
    OverrideOwnHostPath(tmp.Host("BIN/ZEMPPACK"));
  }
  void TearDown() override {
    program.reset();
    SetConsole(nullptr);
    SetClock(nullptr);
  }

  // Starts every module as a program does (the current directory is the temporary one), in a
  // fresh run.
  void StartModules() { program.emplace(); }
  // The run's exit processing.
  void EndRun() {
    if (program) program->End();
  }

  // Host files of the temporary directory, relative names with "/".
  void Write(const std::string& rel, const std::string& content) { tmp.WriteFile(rel, content); }
  std::string Read(const std::string& rel) const { return tmp.ReadFile(rel); }
  bool Exists(const std::string& rel) const { return tmp.Exists(rel); }
  // The names in a directory of the temporary tree, sorted.
  std::vector<std::string> Names(const std::string& rel = "") const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(rel.empty() ? tmp.path() : tmp.Host(rel))) {
      names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  // Every file of a directory of the temporary tree with its bytes.
  std::map<std::string, std::string> Files(const std::string& rel) const {
    std::map<std::string, std::string> files;
    for (const std::string& n : Names(rel)) files[n] = Read(rel + "/" + n);
    return files;
  }

  TempDir tmp;
  ProcessOverrides process_overrides;
  MemoryConsole console;
  FakeClock clock;
  std::optional<ProgramRun> program;  // the run StartModules made
};

}  // namespace zemp::testing
