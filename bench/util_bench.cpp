// Speed of the whole-drive search: FindFile of a name that exists nowhere walks every directory of
// the drive (drive C: is the host root "/") and then looks into each one. Run:
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DZEMP_BENCH=ON -DZEMP_TESTS=OFF
//   cmake --build build/bench --target util_bench && build/bench/bench/util_bench
// ZEMP_BENCH_ROOT=<host dir> walks that directory as drive C: instead of "/".
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/dos_path.h"
#include "util/dir_walk.h"
#include "util/files.h"

namespace zemp {
namespace {

void UseBenchRoot() {
  const char* root = std::getenv("ZEMP_BENCH_ROOT");
  SetDriveRoot(root != nullptr ? root : "/");
}

// FindFile of a missing name: PATH search plus the full walk and a look into every directory.
void BM_FindFileMissingName(benchmark::State& state) {
  UseBenchRoot();
  for (auto _ : state) {
    const std::string found = FindFile("ZEMP_NO_SUCH_FILE.XYZ");
    if (!found.empty()) state.SkipWithError("the missing name was found");
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(BM_FindFileMissingName)->Unit(benchmark::kSecond)->Iterations(1);

// The walk alone (listing and sorting every directory), with the number of directories.
void BM_WalkWholeDrive(benchmark::State& state) {
  UseBenchRoot();
  std::uint32_t count = 0;
  for (auto _ : state) {
    DirWalker walker;
    EndDirWalk(walker);
    StartDirWalk(walker);
    count = walker.count;
    EndDirWalk(walker);
  }
  state.counters["directories"] = count;
}
BENCHMARK(BM_WalkWholeDrive)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
}  // namespace zemp

BENCHMARK_MAIN();
