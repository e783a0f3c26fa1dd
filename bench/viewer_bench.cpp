// The text reader and the viewer on a 50 MB text file: opening (one pass over the file that
// counts the lines and builds the block index), End, and line 1 after the last line. Counters
// give the reader's memory (buffer plus index) and the growth of the process's peak resident set
// while opening. Run:
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DZEMP_BENCH=ON -DZEMP_TESTS=OFF
//   cmake --build build/bench --target viewer_bench && build/bench/bench/viewer_bench
// The file is written once to a temporary directory (ZEMP_BENCH_DIR, else /tmp) and removed at
// the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dos_path.h"
#include "platform/memory_console.h"
#include "ui/keyboard.h"
#include "ui/startup.h"
#include "ui/screen.h"
#include "ui/windows.h"
#include "viewer/file_viewer.h"
#include "viewer/text_reader.h"

namespace zemp {
namespace {

constexpr std::uint64_t kFileBytes = 50ull * 1000 * 1000;

// Peak resident set of the process in KiB (VmHWM).
long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// The 50 MB file: numbered lines of 40 to 100 characters ended by CR LF.
class BigFile {
 public:
  BigFile() {
    const char* base = std::getenv("ZEMP_BENCH_DIR");
    dir_ = std::filesystem::path(base != nullptr ? base : "/tmp") /
           ("zemp_viewer_bench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    const auto path = dir_ / "big.txt";
    std::ofstream out(path, std::ios::binary);
    std::uint64_t written = 0;
    char head[32];
    for (std::uint64_t n = 1; written < kFileBytes; ++n) {
      const int len = std::snprintf(head, sizeof head, "%08llu ", static_cast<unsigned long long>(n));
      std::string line(head, static_cast<std::size_t>(len));
      line.append(31 + n % 61, static_cast<char>('a' + n % 26));
      line += "\r\n";
      out << line;
      written += line.size();
      ++lines_;
    }
    dos_name_ = HostToDosPath(path.string());
  }
  ~BigFile() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  const std::string& DosName() const { return dos_name_; }
  std::int32_t Lines() const { return lines_; }

 private:
  std::filesystem::path dir_;
  std::string dos_name_;
  std::int32_t lines_ = 0;
};

BigFile& File() {
  static BigFile file;
  return file;
}

// OpenReader and End (the last line) on the 50 MB file.
void BM_OpenFiftyMegabytesAndGoToLastLine(benchmark::State& state) {
  BigFile& file = File();
  const long rss_before = PeakResidentKiB();
  std::size_t memory = 0, entries = 0;
  for (auto _ : state) {
    auto reader = OpenReader(file.DosName(), kViewerBufferSize);
    if (!reader || ReaderStatus(*reader) != kReaderOk) {
      state.SkipWithError("the reader did not open the file");
      return;
    }
    ReaderGotoLine(*reader, ReaderLineCount(*reader));
    if (ReaderStatus(*reader) != kReaderOk || ReaderLineCount(*reader) != file.Lines()) {
      state.SkipWithError("the last line was not reached");
      return;
    }
    entries = reader->index.capacity();
    memory = reader->file.buffer.capacity() + entries * sizeof(ReaderIndexEntry);
    CloseReader(reader);
  }
  state.counters["lines"] = file.Lines();
  state.counters["index_entries"] = static_cast<double>(entries);
  state.counters["reader_bytes"] = static_cast<double>(memory);
  state.counters["peak_rss_growth_KiB"] = static_cast<double>(PeakResidentKiB() - rss_before);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileBytes));
}
BENCHMARK(BM_OpenFiftyMegabytesAndGoToLastLine)->Unit(benchmark::kMillisecond);

// Line 1 right after the last line: one block read.
void BM_FirstLineAfterLastLine(benchmark::State& state) {
  BigFile& file = File();
  auto reader = OpenReader(file.DosName(), kViewerBufferSize);
  if (!reader) {
    state.SkipWithError("the reader did not open the file");
    return;
  }
  std::uint64_t reads = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ReaderGotoLine(*reader, ReaderLineCount(*reader));
    const std::uint64_t before = reader->file.blockReads;
    state.ResumeTiming();
    ReaderGotoLine(*reader, 1);
    reads = reader->file.blockReads - before;
  }
  state.counters["block_reads"] = static_cast<double>(reads);
}
BENCHMARK(BM_FirstLineAfterLastLine)->Unit(benchmark::kMicrosecond);

// The whole viewer on the in-memory console: open the file and press End.
void BM_ViewerOpenAndEnd(benchmark::State& state) {
  BigFile& file = File();
  MemoryConsole console;
  SetConsole(&console);
  StartUserInterface();
  for (auto _ : state) {
    BrowserMemory memory;
    FileViewer viewer({}, memory);
    if (viewer.Open(file.DosName(), "BIG") != FileViewer::OpenResult::kReady) {
      state.SkipWithError("the viewer did not open the file");
      break;
    }
    viewer.GoEnd();
    benchmark::DoNotOptimize(console.GetCell(24, 1));
  }
  SetConsole(nullptr);
}
BENCHMARK(BM_ViewerOpenAndEnd)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zemp

BENCHMARK_MAIN();
