// The cost of the safe compression of a packet (a whole copy, the archive, a full check by
// decoding, one atomic rename) against the bare archive operations on the same packet; and the
// time to a proposal of the collection directory on a drive of 20,000 directories, with the
// collection three levels under the home directory, with and without the home tree searched first.
//   cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZEMP_BENCH=ON
//   cmake --build build/release --target collection_bench && build/release/bench/collection_bench
//   build/release/bench/collection_bench --benchmark_filter=FindCollectionDir
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

#include "collection/compressed_packet.h"
#include "lzh/archive.h"
#include "packet/message_box.h"
#include "packet/records.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "platform/dos_path.h"
#include "platform/memory_console.h"
#include "platform/process.h"
#include "shell/path_dialog.h"
#include "shell/program_run.h"

namespace zemp {
namespace {

// A plain packet of about size bytes of snippet-like text.
std::string MakePlainPacket(std::size_t size) {
  const PacketRecord head = FormatPacketHeader(1, "BENCH");
  std::string bytes(head.data(), head.size());
  static const char* const kWords[] = {"procedure", "begin", "end;", "var", "integer",
                                       "WriteLn", "repeat", "until", "KeyPressed", "Port[$3DA]"};
  std::mt19937 rng(7);
  while (bytes.size() < size) {
    bytes += kWords[rng() % 10];
    bytes += rng() % 7 == 0 ? kLineEndByte : ' ';
  }
  return bytes;
}

class BenchCollection {
 public:
  BenchCollection() {
    char templ[] = "/tmp/zemp_bench_XXXXXX";
    dir_ = mkdtemp(templ);
    if (chdir(dir_.c_str()) != 0) std::abort();
    SetDriveRoot(dir_);
    SetConsole(&console_);
    SetClock(&clock_);
    run_.emplace();
    SetMessageBoxHandler([](std::string_view, bool) {});
  }
  ~BenchCollection() {
    run_.reset();
    SetConsole(nullptr);
    SetClock(nullptr);
    SetDriveRoot("");
    std::filesystem::remove_all(dir_);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }

 private:
  std::string dir_;
  MemoryConsole console_;
  FakeClock clock_;
  std::optional<ProgramRun> run_;
};

void BM_CompressPacketSafely(benchmark::State& state) {
  BenchCollection collection;
  const std::string plain = MakePlainPacket(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    collection.Write("CRT.ZMP", plain);
    state.ResumeTiming();
    std::string name = "CRT.ZMP";
    CompressPacket(name, false);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(BM_CompressPacketSafely)->Arg(256 << 10)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

void BM_ArchiveOperationsOnly(benchmark::State& state) {
  BenchCollection collection;
  const std::string plain = MakePlainPacket(static_cast<std::size_t>(state.range(0)));
  collection.Write("CRT.___", plain);
  Archiver archiver;
  archiver.SetArchiveProgress([](std::uint32_t done, std::uint32_t total) {
    return ArchiveBar({}, done, total);
  });
  for (auto _ : state) {
    state.PauseTiming();
    DosErase("CRT.ZMP");
    state.ResumeTiming();
    archiver.CreateArchive("CRT.ZMP");
    archiver.AddFiles("CRT.___");
    archiver.CloseArchive();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(BM_ArchiveOperationsOnly)->Arg(256 << 10)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

// A drive root of its own: 20,000 directories under usr/share (200 groups of 99 and the groups),
// and a home directory home/user with 100 directories of its own and the collection three levels
// down in docs/snippets/zemp.
class DiscoveryDrive {
 public:
  DiscoveryDrive() {
    char templ[] = "/tmp/zemp_discovery_XXXXXX";
    root_ = mkdtemp(templ);
    namespace fs = std::filesystem;
    for (int g = 0; g < 200; ++g) {
      const fs::path group = fs::path(root_) / "usr/share" / ("g" + std::to_string(g));
      for (int d = 0; d < 99; ++d) fs::create_directories(group / ("d" + std::to_string(d)));
    }
    for (int d = 0; d < 100; ++d) fs::create_directories(fs::path(root_) / "home/user/projects" / ("p" + std::to_string(d)));
    fs::create_directories(fs::path(root_) / "home/user/docs/snippets/zemp");
    std::ofstream(root_ + "/home/user/docs/snippets/zemp/CRT.ZMP") << "x";
    if (chdir(root_.c_str()) != 0) std::abort();
    SetDriveRoot(root_);
    SetConsole(&console_);
    SetClock(&clock_);
  }
  ~DiscoveryDrive() {
    SetConsole(nullptr);
    SetClock(nullptr);
    SetDriveRoot("");
    std::filesystem::remove_all(root_);
  }
  const std::string& root() const { return root_; }

 private:
  std::string root_;
  ProcessOverrides process_overrides_;
  MemoryConsole console_;
  FakeClock clock_;
};

// Argument 1: HOME set (the home tree first); 0: HOME not set (the whole drive in byte order).
void BM_FindCollectionDir(benchmark::State& state) {
  DiscoveryDrive drive;
  const bool home = state.range(0) != 0;
  if (home) {
    OverrideEnvironment({{"HOME", drive.root() + "/home/user"}});
  } else {
    OverrideEnvironment({});
  }
  for (auto _ : state) {
    std::string dir;
    FindCollectionDir(dir);
    if (dir != "C:\\HOME\\USER\\DOCS\\SNIPPETS\\ZEMP\\") state.SkipWithError(dir.c_str());
    benchmark::DoNotOptimize(dir);
  }
}
BENCHMARK(BM_FindCollectionDir)->ArgName("home")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zemp

BENCHMARK_MAIN();
