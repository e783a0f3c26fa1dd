// Speed of the archiver, end to end through the programs a user runs, on the same inputs:
//   - about 8 MB of C headers from /usr/include (sorted, concatenated) and 1 MB of random bytes,
//     made in a temporary directory when the benchmark starts;
//   - encoding: "zemptool lzh a" against lzhuf_reference, a plain -O2 C build of the same coder
//     (the coded streams must be identical, checked first);
//   - decoding: "zemptool lzh x" against "lhasa x" on the same archive.
// Run:
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DZEMP_BENCH=ON -DZEMP_TESTS=OFF
//   cmake --build build/bench --target lzh_bench && build/bench/bench/lzh_bench
// Each iteration is one process run; bytes_per_second is the input size over the wall time.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kTextSize = 8u << 20;
constexpr std::size_t kRandomSize = 1u << 20;

struct Corpus {
  fs::path dir;
  bool ok = false;
  std::string error;
};

std::string Quote(const fs::path& p) {
  std::string q(1, '\'');
  q += p.string();
  q += '\'';
  return q;
}

bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::vector<char> ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The member data of a one-member archive (header length from its first byte).
std::vector<char> MemberData(const std::vector<char>& archive) {
  if (archive.size() < 24) return {};
  const std::size_t header = static_cast<unsigned char>(archive[0]) + 2u;
  const std::size_t packed = static_cast<unsigned char>(archive[7]) | static_cast<unsigned char>(archive[8]) << 8 |
                             static_cast<unsigned char>(archive[9]) << 16 |
                             static_cast<std::size_t>(static_cast<unsigned char>(archive[10])) << 24;
  if (header + packed > archive.size()) return {};
  return std::vector<char>(archive.begin() + static_cast<long>(header),
                           archive.begin() + static_cast<long>(header + packed));
}

const Corpus& GetCorpus() {
  static const Corpus corpus = [] {
    Corpus c;
    char tmpl[] = "/tmp/zemp_lzh_bench_XXXXXX";
    if (mkdtemp(tmpl) == nullptr) {
      c.error = "no temporary directory";
      return c;
    }
    c.dir = tmpl;
    // Text: C headers in path order until 8 MB.
    std::vector<fs::path> headers;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator("/usr/include", fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
      if (it->is_regular_file(ec) && it->path().extension() == ".h") headers.push_back(it->path());
    }
    std::sort(headers.begin(), headers.end());
    std::string text;
    for (const auto& h : headers) {
      const auto bytes = ReadAll(h);
      text.append(bytes.begin(), bytes.end());
      if (text.size() >= kTextSize) break;
    }
    if (text.size() < kTextSize) {
      c.error = "not 8 MB of headers under /usr/include";
      return c;
    }
    text.resize(kTextSize);
    std::ofstream(c.dir / "TEXT.BIN", std::ios::binary).write(text.data(), static_cast<long>(text.size()));
    std::mt19937 rng(1994);
    std::string random(kRandomSize, '\0');
    for (auto& ch : random) ch = static_cast<char>(rng());
    std::ofstream(c.dir / "RANDOM.BIN", std::ios::binary).write(random.data(), static_cast<long>(random.size()));
    // Archives for the decoders, and the identity check of the coded text stream.
    const std::string cd = "cd " + Quote(c.dir) + " && ";
    if (!Run(cd + ZEMPTOOL " lzh a TEXT.LZH TEXT.BIN") || !Run(cd + ZEMPTOOL " lzh a RANDOM.LZH RANDOM.BIN") ||
        !Run(cd + REFERENCE_LZHUF " e TEXT.BIN TEXT.REF")) {
      c.error = "could not make the archives";
      return c;
    }
    if (MemberData(ReadAll(c.dir / "TEXT.LZH")) != ReadAll(c.dir / "TEXT.REF")) {
      c.error = "zemptool and the plain C coder wrote different streams";
      return c;
    }
    c.ok = true;
    return c;
  }();
  return corpus;
}

// Runs the command (in the corpus directory) once per iteration; before each, the cleanup command
// runs outside the timing.
void RunTimed(benchmark::State& state, const std::string& command, const std::string& cleanup, std::size_t bytes) {
  const Corpus& c = GetCorpus();
  if (!c.ok) {
    state.SkipWithError(c.error.c_str());
    return;
  }
  const std::string cd = "cd " + Quote(c.dir) + " && ";
  for (auto _ : state) {
    state.PauseTiming();
    Run(cd + cleanup);
    state.ResumeTiming();
    if (!Run(cd + command)) {
      state.SkipWithError(("failed: " + command).c_str());
      return;
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_EncodeText_Zemptool(benchmark::State& s) {
  RunTimed(s, ZEMPTOOL " lzh a OUT.LZH TEXT.BIN", "rm -f OUT.LZH", kTextSize);
}
void BM_EncodeText_PlainC(benchmark::State& s) {
  RunTimed(s, REFERENCE_LZHUF " e TEXT.BIN OUT.REF", "rm -f OUT.REF", kTextSize);
}
void BM_EncodeRandom_Zemptool(benchmark::State& s) {
  RunTimed(s, ZEMPTOOL " lzh a OUT.LZH RANDOM.BIN", "rm -f OUT.LZH", kRandomSize);
}
void BM_EncodeRandom_PlainC(benchmark::State& s) {
  RunTimed(s, REFERENCE_LZHUF " e RANDOM.BIN OUT.REF", "rm -f OUT.REF", kRandomSize);
}
void BM_DecodeText_Zemptool(benchmark::State& s) {
  RunTimed(s, "cd z && " ZEMPTOOL " lzh x ../TEXT.LZH", "rm -rf z && mkdir z", kTextSize);
}
void BM_DecodeText_Lhasa(benchmark::State& s) {
  RunTimed(s, "cd l && lhasa xq ../TEXT.LZH", "rm -rf l && mkdir l", kTextSize);
}
void BM_DecodeRandom_Zemptool(benchmark::State& s) {
  RunTimed(s, "cd z && " ZEMPTOOL " lzh x ../RANDOM.LZH", "rm -rf z && mkdir z", kRandomSize);
}
void BM_DecodeRandom_Lhasa(benchmark::State& s) {
  RunTimed(s, "cd l && lhasa xq ../RANDOM.LZH", "rm -rf l && mkdir l", kRandomSize);
}

BENCHMARK(BM_EncodeText_Zemptool)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_EncodeText_PlainC)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);
BENCHMARK(BM_EncodeRandom_Zemptool)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_EncodeRandom_PlainC)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_DecodeText_Zemptool)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_DecodeText_Lhasa)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_DecodeRandom_Zemptool)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_DecodeRandom_Lhasa)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace

BENCHMARK_MAIN();
