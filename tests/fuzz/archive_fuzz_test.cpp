// Seeded archive files through the archive reader and the expansion of compressed topic packets
// (see archive_inputs.h): archives of one to three members made by our coder, under ordinary and
// hostile member names, behind other bytes or followed by a packet header record, then damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "../lzh/memory_io.h"
#include "../packet/packet_test_util.h"
#include "archive_inputs.h"
#include "fuzz_support.h"
#include "lzh/crc16.h"
#include "lzh/encoder.h"
#include "lzh/header.h"

namespace zemp {
namespace {

using testing::kEnd;
using testing::kLE;

std::string RandomBytes(std::mt19937& rng, std::size_t n) {
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

std::string RandomContent(std::mt19937& rng) {
  if (rng() % 3 == 0) return RandomBytes(rng, rng() % 400);
  static const char* const kWords[] = {"begin ", "end; ", "WriteLn(", "'x'", ");", "\r\n", "  "};
  std::string s;
  for (std::size_t n = rng() % 3000; s.size() < n;) s += kWords[rng() % 7];
  return s;
}

// One member as stored: header, then data coded with -lh1- (or stored with -lh0-).
std::string Member(const std::string& name, const std::string& content, bool stored) {
  std::string data = content;
  LzhHeader h;
  if (!stored && !content.empty()) {
    auto work = NewEncoderBuffers();
    ArchiveStatus status = kStatusOk;
    const testing::Bytes source(content.begin(), content.end());
    testing::MemoryReader in(source);
    testing::MemoryWriter out;
    LzhEncode(*work, in, static_cast<std::uint32_t>(content.size()), out, nullptr, status);
    data.assign(out.data.begin(), out.data.end());
  } else {
    h.method[3] = '0';
  }
  h.name = name.substr(0, kMaxMemberName);
  h.size = static_cast<std::uint8_t>(h.name.size() + kHeaderFixedPart);
  h.packed_size = static_cast<std::uint32_t>(data.size());
  h.original_size = static_cast<std::uint32_t>(content.size());
  h.time = 0x6000;
  h.date = 0x1D1B;
  h.attribute = 0x20;
  h.crc = Crc16Update(0, reinterpret_cast<const std::uint8_t*>(content.data()), content.size());
  h.checksum = HeaderChecksum(h);
  std::string header(HeaderLength(h), '\0');
  EncodeHeader(h, reinterpret_cast<std::uint8_t*>(header.data()));
  return header + data;
}

std::string MemberName(std::mt19937& rng) {
  static const char* const kNames[] = {
      "CRT.___", "CRT.ZMP", "DOS.ZMP", "C:\\ZEMP\\CRT.___", "..\\..\\CRT.___", "/etc/CRT.___",
      "..", ".", "", "DIR\\", "C:", "A.Z\x01", "SIDE\\KEEP.TXT", "..\\SIDE\\KEEP.TXT", "crt.___"};
  if (rng() % 6 == 0) return RandomBytes(rng, rng() % 20);
  return kNames[rng() % (sizeof kNames / sizeof kNames[0])];
}

std::string Damaged(std::string b, std::mt19937& rng) {
  if (b.empty()) return b;
  switch (rng() % 5) {
    case 0:  // cut
      b.resize(rng() % b.size());
      break;
    case 1:  // flipped bits
      for (int k = 0, n = 1 + static_cast<int>(rng() % 8); k < n; ++k) {
        b[rng() % b.size()] ^= static_cast<char>(1u << (rng() % 8));
      }
      break;
    case 2:  // a size, length or method byte of the first header set to an extreme
      b[rng() % std::min<std::size_t>(b.size(), 24)] = (rng() & 1) ? '\xFF' : '\0';
      break;
    case 3:  // random bytes in the middle
      for (std::size_t i = rng() % b.size(), end = std::min(b.size(), i + 16); i < end; ++i) {
        b[i] = static_cast<char>(rng());
      }
      break;
    default:  // another archive format's signature
      b.replace(0, std::min<std::size_t>(4, b.size()), "PK\x03\x04");
      break;
  }
  return b;
}

std::string GeneratedArchive(std::mt19937& rng) {
  if (rng() % 12 == 0) return RandomBytes(rng, rng() % 3000);
  std::string a = rng() % 6 == 0 ? RandomBytes(rng, rng() % 40) : "";  // behind other bytes
  for (int m = 0, n = 1 + static_cast<int>(rng() % 3); m < n; ++m) {
    a += Member(MemberName(rng), RandomContent(rng), rng() % 4 == 0);
  }
  a += '\0';
  if (rng() % 3 == 0) a += RandomBytes(rng, 128);  // as a compressed packet's header record
  for (int k = 0, n = static_cast<int>(rng() % 3); k < n; ++k) a = Damaged(a, rng);
  return a;
}

TEST(ArchiveFuzz, ArchiveReaderSurvivesGeneratedArchives) {
  const std::string keep_dir = std::filesystem::current_path().string();
  testing::FuzzEnvironment env;
  const std::uint32_t seed = testing::FuzzSeed(20240916);
  const long n = testing::FuzzIterations(400);
  for (long i = 0; i < n; ++i) {
    std::mt19937 rng(seed + static_cast<std::uint32_t>(i));
    const std::string input = GeneratedArchive(rng);
    ASSERT_EQ(testing::RunArchiveInput(input), "")
        << "seed " << seed << " input " << i << ", kept in "
        << testing::KeepFailingInput("archive", i, input, keep_dir);
  }
}

// A compressed topic packet as the compressor writes it: the archive of the plain packet under
// its temporary name, the end byte, and a copy of the packet header record.
std::string CompressedPacket(const std::string& plain, const std::string& member) {
  return Member(member, plain, false) + '\0' + plain.substr(0, kRecordSize);
}

TEST(ArchiveFuzz, ExpansionOfGeneratedCompressedPacketsLosesNothing) {
  const std::string keep_dir = std::filesystem::current_path().string();
  testing::FuzzEnvironment env;
  const std::uint32_t seed = testing::FuzzSeed(20240917);
  const long n = testing::FuzzIterations(250);
  for (long i = 0; i < n; ++i) {
    std::mt19937 rng(seed + static_cast<std::uint32_t>(i));
    std::vector<testing::TestMessage> messages;
    for (int m = 0, count = 1 + static_cast<int>(rng() % 4); m < count; ++m) {
      messages.push_back({.stored = RandomContent(rng) + kLE + kEnd});
    }
    const std::string plain = testing::PacketBytes("Crt", messages);
    std::string input = CompressedPacket(plain, rng() % 3 ? "CRT.___" : MemberName(rng));
    const bool damaged = rng() % 2 == 0;
    if (damaged) input = Damaged(input, rng);
    const std::optional<std::string> expected =
        damaged ? std::nullopt : std::optional<std::string>(plain);
    ASSERT_EQ(testing::RunCompressedPacketInput(input, expected), "")
        << "seed " << seed << " input " << i << ", kept in "
        << testing::KeepFailingInput("compressed", i, input, keep_dir);
  }
}

}  // namespace
}  // namespace zemp
