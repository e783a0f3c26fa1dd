// The collection reader's figures: the topic list of a 200-packet, 100 MB collection (half of the
// packets compressed), the message list of a 10,000-message topic (plain and compressed), and a
// search of the whole collection (a word that is nowhere, so every text is read, and one that is
// in many messages). The search's counter gives the process's peak resident set, which stays near
// one topic's plain size (a compressed topic is expanded in memory), not the collection's; run it
// alone (--benchmark_filter=Search) for its own figure.
//   cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DZEMP_BENCH=ON
//   cmake --build build/release --target reader_bench && build/release/bench/reader_bench
// The collection is made once under ZEMP_BENCH_DIR (else /tmp) in zemp_reader_bench/ and kept for
// later runs (remove it to make it again); making it compresses 50 MB and takes a while.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "collection/compressed_packet.h"
#include "packet/message_box.h"
#include "packet/records.h"
#include "packet/text_blocks.h"
#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/memory_console.h"
#include "reader/collection_search.h"
#include "reader/message_order.h"
#include "reader/topic_packet.h"
#include "shell/program_run.h"
#include "viewer/search_match.h"

namespace zemp {
namespace {

namespace fs = std::filesystem;

constexpr int kPackets = 200;
constexpr std::size_t kPacketBytes = 500 * 1000;  // 200 x 500 KB = 100 MB of packets
constexpr int kBigTopicMessages = 10000;

long PeakResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return 0;
}

// A packet of snippet-like messages (texts of 300 to 3000 bytes) of about size bytes, or of
// exactly count messages when count is given.
std::string MakePacket(std::mt19937& rng, std::size_t size, int count = 0) {
  static const char* const kWords[] = {"procedure", "begin",   "end;",    "var",     "integer",
                                       "WriteLn",   "repeat",  "until",   "KeyPressed", "Port[$3DA]",
                                       "mov ax,",   "int 21h", "string",  "record",  "Inc(I);"};
  static const char* const kNames[] = {"Dana Whitfield", "Paul Anders", "Ira Quandt", "Greta Olsen"};
  std::string messages;
  int n = 0;
  while (count > 0 ? n < count : messages.size() < size) {
    std::string text;
    const std::size_t length = 300 + rng() % 2700;
    while (text.size() < length) {
      text += kWords[rng() % 15];
      text += rng() % 8 == 0 ? "\r\n" : " ";
    }
    const std::vector<PacketRecord> blocks = EncodeText(text);
    MessageHeader h;
    h.status = ' ';
    h.number = ++n;
    h.date = "0" + std::to_string(1 + rng() % 9) + "-1" + std::to_string(rng() % 10) + "-94";
    h.time = "12:00";
    h.to = "All";
    h.from = kNames[rng() % 4];
    h.subject = std::string(kWords[rng() % 15]) + " " + std::to_string(rng() % 1000);
    h.blockCount = static_cast<std::int32_t>(blocks.size()) + 1;
    h.activeFlag = ' ';
    messages += RecordBytes(FormatMessageHeader(h));
    for (const PacketRecord& b : blocks) messages += RecordBytes(b);
  }
  return std::string(RecordBytes(FormatPacketHeader(n, "BENCH TOPIC"))) + messages;
}

// The bench collection, made on first use: C:\...\COLL holds the 200 packets, BIG.ZMP and
// BIGPACK.ZMP the 10,000-message topic plain and compressed.
class BenchCollection {
 public:
  BenchCollection() {
    const char* base = std::getenv("ZEMP_BENCH_DIR");
    root_ = fs::path(base != nullptr ? base : "/tmp") / "zemp_reader_bench";
    SetConsole(&console_);
    SetClock(&clock_);
    if (!fs::exists(root_ / "DONE")) Make();
    coll_ = HostToDosPath((root_ / "COLL").string());
    big_ = HostToDosPath((root_ / "BIG" / "BIG.ZMP").string());
    big_packed_ = HostToDosPath((root_ / "BIG" / "BIGPACK.ZMP").string());
    spill_ = HostToDosPath((root_ / "SPILL.ZMP").string());
    for (const auto& e : fs::directory_iterator(root_ / "COLL")) bytes_ += fs::file_size(e.path());
  }
  ~BenchCollection() {
    SetConsole(nullptr);
    SetClock(nullptr);
  }
  const std::string& Collection() const { return coll_; }
  const std::string& Big() const { return big_; }
  const std::string& BigPacked() const { return big_packed_; }
  const std::string& Spill() const { return spill_; }
  std::uintmax_t Bytes() const { return bytes_; }

 private:
  void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  void Compress(const fs::path& path) {
    std::string name = HostToDosPath(path.string());
    CompressPacket(name, false);
  }
  void Make() {
    fs::remove_all(root_);
    ProgramRun program_run;
    SetMessageBoxHandler([](std::string_view, bool) {});
    std::mt19937 rng(42);
    for (int i = 0; i < kPackets; ++i) {
      const fs::path p = root_ / "COLL" / ("T" + std::to_string(1000 + i) + ".ZMP");
      Write(p, MakePacket(rng, kPacketBytes));
      if (i % 2 == 1) Compress(p);
    }
    const std::string big = MakePacket(rng, 0, kBigTopicMessages);
    Write(root_ / "BIG" / "BIG.ZMP", big);
    Write(root_ / "BIG" / "BIGPACK.ZMP", big);
    Compress(root_ / "BIG" / "BIGPACK.ZMP");
    program_run.End();
    Write(root_ / "DONE", "");
  }

  fs::path root_;
  std::string coll_, big_, big_packed_, spill_;
  std::uintmax_t bytes_ = 0;
  MemoryConsole console_;
  FakeClock clock_;
};

BenchCollection& Bench() {
  static BenchCollection bench;
  return bench;
}

void BM_TopicList(benchmark::State& state) {
  BenchCollection& b = Bench();
  std::size_t topics = 0;
  for (auto _ : state) {
    const auto list = ListTopics(b.Collection());
    topics = list.size();
    benchmark::DoNotOptimize(list.data());
  }
  state.counters["topics"] = static_cast<double>(topics);
  state.counters["collection_MB"] = static_cast<double>(b.Bytes()) / 1e6;
}
BENCHMARK(BM_TopicList)->Unit(benchmark::kMillisecond);

// Opening the topic (the walk over its message headers) and ordering it by subject: plain,
// compressed and expanded in memory, compressed and expanded into a private file (what the reader
// does with a topic of more than 4 MB).
void BM_MessageList10000(benchmark::State& state) {
  BenchCollection& b = Bench();
  const std::string& path = state.range(0) == 0 ? b.Big() : b.BigPacked();
  const std::string spill = state.range(0) == 2 ? b.Spill() : std::string();
  std::size_t messages = 0;
  for (auto _ : state) {
    TopicPacket topic;
    topic.Open(path, spill);
    const std::vector<int> order = SortedOrder(topic.Messages(), 's');
    messages = order.size();
    benchmark::DoNotOptimize(order.data());
  }
  state.counters["messages"] = static_cast<double>(messages);
  state.SetLabel(state.range(0) == 0 ? "plain" : state.range(0) == 1 ? "compressed, memory" : "compressed, file");
}
BENCHMARK(BM_MessageList10000)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Every packet opened and every subject and text searched, ignoring case.
void BM_CollectionSearch(benchmark::State& state) {
  BenchCollection& b = Bench();
  const std::string text = state.range(0) == 0 ? "NOWHERE TO BE FOUND" : "KEYPRESSED";
  const std::string search = PrepareSearchText(text, false);
  std::size_t hits = 0;
  for (auto _ : state) {
    hits = 0;
    for (const TopicInfo& t : ListTopics(b.Collection())) {
      TopicPacket topic;
      topic.Open(t.path);
      SearchTopic(topic, t.name, search, false, false, [&](const SearchHit&) {
        ++hits;
        return true;
      });
    }
  }
  state.counters["hits"] = static_cast<double>(hits);
  state.counters["peak_rss_MB"] = static_cast<double>(PeakResidentKiB()) / 1024.0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * b.Bytes()));
  state.SetLabel(state.range(0) == 0 ? "no match" : "many matches");
}
BENCHMARK(BM_CollectionSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zemp

BENCHMARK_MAIN();
