#pragma once
// The one round-trip check of the coder: encode, decode, and (when lhasa is installed) let
// another LZH tool test and extract the same stream inside an archive.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "../platform/temp_dir.h"
#include "../support/command.h"
#include "../support/host_files.h"
#include "lzh/crc16.h"
#include "lzh/decoder.h"
#include "lzh/encoder.h"
#include "lzh/header.h"
#include "memory_io.h"
#include "reference_lzhuf.h"

namespace zemp::testing {

inline bool LhasaInstalled() { return HaveCommand("lhasa"); }

// Whole host files as the coder's bytes.
inline Bytes ReadWholeFile(const std::filesystem::path& p) {
  const std::string bytes = ReadHostFile(p);
  return Bytes(bytes.begin(), bytes.end());
}

inline void WriteWholeFile(const std::filesystem::path& p, const Bytes& b) {
  WriteHostFile(p, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()));
}

// One member archive holding data coded with method ('0' or '1').
inline Bytes OneMemberArchive(const std::string& name, const Bytes& original, const Bytes& data,
                              char method) {
  LzhHeader h;
  h.method[3] = method;
  h.name = name;
  h.size = static_cast<std::uint8_t>(name.size() + 22);
  h.packed_size = static_cast<std::uint32_t>(data.size());
  h.original_size = static_cast<std::uint32_t>(original.size());
  h.time = 0x6000;  // 12:00:00
  h.date = 0x1D1B;  // 1994-08-27
  h.attribute = 0x20;
  h.crc = Crc16Update(0, original.data(), original.size());
  h.checksum = HeaderChecksum(h);
  Bytes archive(HeaderLength(h));
  EncodeHeader(h, archive.data());
  archive.insert(archive.end(), data.begin(), data.end());
  archive.push_back(0);
  return archive;
}

// A level-0 member as other LHA writers store it: the name field may hold a zero byte and a
// comment after the name, and extension bytes may stand between the CRC and the data (the size
// byte counts them, the checksum covers them). method "-lh1-" codes original, "-lh0-" stores it,
// anything else ("-lhd-", a directory) carries no data.
struct ForeignMember {
  std::string name_field;
  Bytes extension;
  std::string method;
  Bytes original;
};

inline Bytes ForeignMemberBytes(const ForeignMember& m) {
  Bytes data;
  if (m.method == "-lh1-" && !m.original.empty()) {
    auto enc = NewEncoderBuffers();
    ArchiveStatus status = kStatusOk;
    MemoryReader in(m.original);
    MemoryWriter out;
    LzhEncode(*enc, in, static_cast<std::uint32_t>(m.original.size()), out, nullptr, status);
    data = out.data;
  } else if (m.method == "-lh0-") {
    data = m.original;
  }
  const std::size_t n = m.name_field.size();
  Bytes b(24 + n);
  b[0] = static_cast<std::uint8_t>(22 + n + m.extension.size());
  std::copy(m.method.begin(), m.method.begin() + 5, b.begin() + 2);
  auto put = [&b](std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  put(7, static_cast<std::uint32_t>(data.size()), 4);
  put(11, static_cast<std::uint32_t>(m.original.size()), 4);
  put(15, 0x6000, 2);  // 12:00:00
  put(17, 0x1D1B, 2);  // 1994-08-27
  put(19, 0x20, 2);    // archive attribute, level 0
  b[21] = static_cast<std::uint8_t>(n);
  std::copy(m.name_field.begin(), m.name_field.end(), b.begin() + 22);
  put(22 + n, Crc16Update(0, m.original.data(), m.original.size()), 2);
  b.insert(b.end(), m.extension.begin(), m.extension.end());
  unsigned sum = 0;
  for (std::size_t i = 2; i < b.size(); ++i) sum += b[i];
  b[1] = static_cast<std::uint8_t>(sum);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// The members one after the other and the end byte.
inline Bytes ForeignArchive(const std::vector<ForeignMember>& members) {
  Bytes a;
  for (const ForeignMember& m : members) {
    const Bytes b = ForeignMemberBytes(m);
    a.insert(a.end(), b.begin(), b.end());
  }
  a.push_back(0);
  return a;
}

// Runs lhasa t and lhasa x on the archive; expects success and the original bytes back.
inline void CheckWithLhasa(const Bytes& archive, const std::string& name, const Bytes& original) {
  TempDir dir;
  WriteWholeFile(dir.Host("T.LZH"), archive);
  const std::string cd = "cd '" + dir.path() + "' && ";
  EXPECT_EQ(std::system((cd + "lhasa t T.LZH >/dev/null 2>&1").c_str()), 0) << "lhasa t failed";
  EXPECT_EQ(std::system((cd + "mkdir out && cd out && lhasa xq ../T.LZH >/dev/null 2>&1").c_str()), 0)
      << "lhasa x failed";
  std::filesystem::path extracted;
  for (const auto& e : std::filesystem::directory_iterator(dir.Host("out"))) extracted = e.path();
  ASSERT_FALSE(extracted.empty()) << "lhasa extracted nothing";
  EXPECT_EQ(ReadWholeFile(extracted), original) << "lhasa gave other bytes for " << name;
}

// Codes the stream the plain C coder writes for input.
inline Bytes ReferenceEncode(const Bytes& input) {
  FILE* in = fmemopen(const_cast<std::uint8_t*>(input.data()), input.size(), "rb");
  char* buf = nullptr;
  std::size_t len = 0;
  FILE* out = open_memstream(&buf, &len);
  unsigned short crc = 0;
  if (input.empty()) {
    fclose(out);
    free(buf);
    return {};
  }
  reference_lzhuf_encode(in, out, &crc);
  fclose(in);
  fclose(out);
  Bytes result(reinterpret_cast<std::uint8_t*>(buf), reinterpret_cast<std::uint8_t*>(buf) + len);
  free(buf);
  return result;
}

struct RoundTripResult {
  Bytes packed;
  EncodeResult encode;
};

// Encodes input, checks every invariant of the coder, decodes, and checks the bytes and the CRC.
// with_reference compares the stream with the plain C coder; with_lhasa lets lhasa test it.
inline RoundTripResult RoundTrip(const Bytes& input, bool with_reference = true,
                                 bool with_lhasa = true) {
  RoundTripResult r;
  const std::uint16_t crc = Crc16Update(0, input.data(), input.size());
  ArchiveStatus status = kStatusOk;
  auto enc = NewEncoderBuffers();
  MemoryReader source(input);
  MemoryWriter sink;
  r.encode =
      LzhEncode(*enc, source, static_cast<std::uint32_t>(input.size()), sink, nullptr, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(r.encode.read_count, input.size());
  EXPECT_EQ(r.encode.crc, crc);
  EXPECT_EQ(r.encode.packed_count, sink.data.size());
  EXPECT_EQ(source.position(), input.size());
  r.packed = sink.data;
  if (!input.empty()) {
    EXPECT_FALSE(r.packed.empty());
  }

  auto dec = NewDecoderBuffers();
  MemoryReader packed(r.packed);
  MemoryWriter out;
  const DecodeResult d = LzhDecode(*dec, packed, static_cast<std::uint32_t>(r.packed.size()),
                                   static_cast<std::uint32_t>(input.size()), out, nullptr, status);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(d.written, input.size());
  EXPECT_EQ(d.crc, crc);
  EXPECT_TRUE(out.data == input) << "decoded bytes differ";
  EXPECT_LE(packed.position(), r.packed.size());

  if (with_reference) {
    EXPECT_TRUE(ReferenceEncode(input) == r.packed) << "stream differs from the plain C coder";
  }
  if (with_lhasa && LhasaInstalled() && !input.empty()) {
    CheckWithLhasa(OneMemberArchive("DATA.BIN", input, r.packed, '1'), "DATA.BIN", input);
  }
  return r;
}

}  // namespace zemp::testing
