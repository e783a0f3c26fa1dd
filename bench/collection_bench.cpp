// The cost of the safe compression of a packet (a whole copy, the archive, a full check by
// decoding, one atomic rename) against the bare archive operations on the same packet.
//   cmake -S . -B build/rel -DCMAKE_BUILD_TYPE=Release -DZEMP_BENCH=ON -DZEMP_TESTS=OFF
//   cmake --build build/rel --target collection_bench && build/rel/bench/collection_bench
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "collection/collection_module.h"
#include "collection/compressed_packet.h"
#include "lzh/archive.h"
#include "packet/message_box.h"
#include "packet/records.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "platform/dos_path.h"
#include "platform/memory_console.h"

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
    StartProgramModules();
    SetMessageBoxHandler([](std::string_view, bool) {});
  }
  ~BenchCollection() {
    CollectionExit();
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
  for (auto _ : state) {
    state.PauseTiming();
    DosErase("CRT.ZMP");
    state.ResumeTiming();
    CreateArchive("CRT.ZMP");
    AddFiles("CRT.___");
    CloseArchive();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * plain.size()));
}
BENCHMARK(BM_ArchiveOperationsOnly)->Arg(256 << 10)->Arg(4 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zemp

BENCHMARK_MAIN();
