// Speed of the installer's merge, without any screen: a generated update of 5,000 messages (half
// of them already in the collection) installed into a generated collection of 50 topic packets of
// 1,000 messages each (argument 1) or of 10,000 each (argument 10). Next to it, the time of `cat`
// over all the collection's files, and the merge with the whole topic packet walked again for
// every message (how the duplicate test would cost without the headers kept per topic). Run:
//   cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release -DZEMP_BENCH=ON -DZEMP_TESTS=OFF
//   cmake --build build/bench --target packet_bench && build/bench/bench/packet_bench
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "packet/append.h"
#include "packet/check_value.h"
#include "packet/duplicates.h"
#include "packet/reading.h"
#include "packet/records.h"
#include "packet/store.h"
#include "packet/text_blocks.h"
#include "platform/dos_path.h"
#include "util/strings.h"

namespace zemp {
namespace {

constexpr int kTopics = 50;
constexpr int kUpdateMessages = 5000;

std::string TopicName(int t) {
  char name[16];
  std::snprintf(name, sizeof name, "T%02d.ZMP", t);
  return name;
}

// A loaded text of 3 to 15 lines of 20 to 79 characters.
std::string RandomText(std::mt19937& rng, const std::string& first_line) {
  std::string text = first_line + "\r\n";
  const int lines = 3 + static_cast<int>(rng() % 13);
  for (int i = 0; i < lines; ++i) {
    const int n = 20 + static_cast<int>(rng() % 60);
    for (int k = 0; k < n; ++k) text += static_cast<char>('a' + rng() % 26);
    text += "\r\n";
  }
  return text + '\x1a';
}

std::string MessageBytes(const std::string& text, std::int32_t number, const std::string& topic) {
  const std::vector<PacketRecord> blocks = EncodeText(text);
  MessageHeader h;
  h.status = ' ';
  h.number = number;
  h.date = "08-24-94";
  h.time = "12:00";
  h.to = "ALL";
  h.from = "Generated";
  h.subject = "Snippet " + std::to_string(number);
  h.topic = topic;
  h.checkValue = TextCheckValue(RecordBytes(blocks.back()));
  h.blockCount = static_cast<std::int32_t>(blocks.size()) + 1;
  h.activeFlag = ' ';
  h.conference = 0x2020;
  h.logicalNumber = 0x2020;
  h.netTag = ' ';
  std::string out(RecordBytes(FormatMessageHeader(h)));
  for (const PacketRecord& b : blocks) out += RecordBytes(b);
  return out;
}

// A collection and an update, generated once per scale in a temporary directory, which is the
// working directory while the benchmarks run.
struct Setup {
  std::string dir;                   // host directory
  std::vector<std::string> packets;  // DOS paths of the topic packets
  std::vector<std::string> host_packets;
  std::vector<std::string> heads;  // each packet's first record, to put back
  std::vector<off_t> sizes;
  std::int64_t bytes = 0;

  explicit Setup(int scale) {
    char templ[] = "/tmp/zemp_bench_XXXXXX";
    dir = mkdtemp(templ);
    std::filesystem::create_directory(dir + "/COLL");
    if (chdir(dir.c_str()) != 0) std::abort();
    std::mt19937 rng(1994);
    std::vector<std::vector<std::string>> texts(kTopics);
    const int per_topic = 1000 * scale;
    for (int t = 0; t < kTopics; ++t) {
      std::string packet(RecordBytes(FormatPacketHeader(per_topic, "Topic " + std::to_string(t))));
      for (int m = 0; m < per_topic; ++m) {
        texts[t].push_back(
            RandomText(rng, "Topic " + std::to_string(t) + " snippet " + std::to_string(m)));
        packet += MessageBytes(texts[t].back(), m + 1, "ZEMP9400");
      }
      const std::string host = dir + "/COLL/" + TopicName(t);
      std::ofstream(host, std::ios::binary) << packet;
      host_packets.push_back(host);
      packets.push_back(HostToDosPath(dir) + "\\COLL\\" + TopicName(t));
      heads.push_back(packet.substr(0, kRecordSize));
      sizes.push_back(static_cast<off_t>(packet.size()));
      bytes += static_cast<std::int64_t>(packet.size());
    }
    // The update: every other message a copy of a stored one, the others new.
    std::string work(RecordBytes(FormatPacketHeader(kUpdateMessages, "Update")));
    for (int i = 0; i < kUpdateMessages; ++i) {
      const int t = static_cast<int>(rng() % kTopics);
      const std::string text = i % 2 == 0 ? texts[t][rng() % texts[t].size()]
                                          : RandomText(rng, "Update snippet " + std::to_string(i));
      work += MessageBytes(text, i + 1, TopicName(t));
    }
    std::ofstream(dir + "/ZEMP9408.DDD", std::ios::binary) << work;
  }
  ~Setup() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Puts every topic packet back as generated (the merge only appended and rewrote record 1).
  void Restore() const {
    for (std::size_t i = 0; i < host_packets.size(); ++i) {
      const int fd = open(host_packets[i].c_str(), O_WRONLY);
      if (fd < 0 || ftruncate(fd, sizes[i]) != 0 ||
          pwrite(fd, heads[i].data(), heads[i].size(), 0) !=
              static_cast<ssize_t>(heads[i].size())) {
        std::abort();
      }
      close(fd);
    }
  }
};

Setup& SetupFor(int scale) {
  static std::map<int, std::unique_ptr<Setup>> setups;
  auto& s = setups[scale];
  if (!s) {
    setups.clear();  // one collection on disk at a time
    s = std::make_unique<Setup>(scale);
  }
  return *s;
}

// The duplicate test as a walk over the whole packet for every message (check value and text).
bool PresentByRescan(PacketStore& store, const std::string& path) {
  const WorkPacketReader& reading = store.Reading();
  PacketFile packet;
  OpenPacketFile(store.Copies().CurrentPacketPath(path), packet);
  const bool present = [&] {
    if (packet.records < 1 || !HasMakerWord(ReadPacketRecord(packet, 1))) return false;
    const std::string& text = reading.LoadedText().bytes;
    const std::uint32_t stored = StoredTextCheckValue(text);
    for (std::int32_t r = 2; r <= packet.records;) {
      const MessageHeader h = ReadMessageHeader(packet, r, nullptr, true);
      if (IsValidMessage(h) &&
          (h.checkValue == reading.CurrentTextCheckValue() || h.checkValue == stored)) {
        std::string blocks;
        if (ReadPacketRecords(packet, r + 1, h.blockCount - 1, blocks) &&
            DecodeText(blocks) == text) {
          return true;
        }
      }
      r += std::max<std::int32_t>(1, h.blockCount);
    }
    return false;
  }();
  ClosePacketFile(packet);
  return present;
}

template <bool kRescan>
void Merge(benchmark::State& state) {
  Setup& setup = SetupFor(static_cast<int>(state.range(0)));
  const std::string coll = HostToDosPath(setup.dir) + "\\COLL\\";
  int appended = 0;
  for (auto _ : state) {
    state.PauseTiming();
    setup.Restore();
    state.ResumeTiming();
    PacketStore store;
    WorkPacketReader& reading = store.Reading();
    reading.BuildMessageIndex("ZEMP9408.DDD");
    appended = 0;
    for (const IndexEntry& e : reading.CurrentMessageIndex()) {
      const MessageHeader h = reading.ReadMessageHeader(e.record);
      reading.LoadMessageText(e.record, h.blockCount);
      const std::string path = coll + TrimTrailing(h.topic);
      if (!(kRescan ? PresentByRescan(store, path) : store.IsAlreadyPresent(path))) {
        store.AppendMessage(path, h, reading.LoadedText());
        ++appended;
      }
    }
    store.Copies().CommitAllPackets();
    reading.CloseWorkPacket();
  }
  if (appended != kUpdateMessages / 2) state.SkipWithError("not half of the update was appended");
  state.counters["appended"] = appended;
  state.counters["collection_MB"] = static_cast<double>(setup.bytes) / 1e6;
}

void BM_Merge(benchmark::State& state) { Merge<false>(state); }
BENCHMARK(BM_Merge)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MergeRescanningPerMessage(benchmark::State& state) { Merge<true>(state); }
BENCHMARK(BM_MergeRescanningPerMessage)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// `cat` over the collection's files to /dev/null, for comparison.
void BM_CatCollection(benchmark::State& state) {
  Setup& setup = SetupFor(static_cast<int>(state.range(0)));
  const std::string command = "cat " + setup.dir + "/COLL/*.ZMP > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("cat failed");
  }
  state.counters["collection_MB"] = static_cast<double>(setup.bytes) / 1e6;
}
BENCHMARK(BM_CatCollection)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace zemp

BENCHMARK_MAIN();
