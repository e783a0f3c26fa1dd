// Writes a plain packet of snippet-like messages of about the size asked for, for the benchmarks
// that time whole program runs on a large collection:
//   make_packet OUT.ZMP MEGABYTES [TITLE] [SEED]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "packet/records.h"

int main(int argc, char** argv) {
  using namespace zemp;
  // Accepts two to four arguments; a wrong count prints the usage and exits with 2.
  if (argc < 3 || argc > 5) {
    std::cerr << "usage: make_packet OUT.ZMP MEGABYTES [TITLE] [SEED]\n";
    return 2;
  }
  // The size is whole mebibytes: "3" gives 3 × 1024 × 1024 = 3,145,728 bytes, and text that is not
  // a number gives 0, which writes a header-only packet.
  const std::uint64_t wanted = std::strtoull(argv[2], nullptr, 10) * 1024 * 1024;
  const std::string title = argc > 3 ? argv[3] : "BENCH";
  // Without a seed the generator starts from 1, so repeated runs write the same packet.
  std::mt19937 rng(argc > 4 ? static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)) : 1u);
  static const char* const kWords[] = {
      "procedure", "function", "begin", "end;", "var", "integer", "WriteLn", "repeat", "until",
      "KeyPressed", "Port[$3DA]", "{ CRT }", "if", "then", "else", "while", "do", "for", "to",
      "Inc(I);", "ReadKey", "string[80]", "GotoXY(1,", "Mem[$B800:", "asm", "mov ax,", "int $10"};
  constexpr std::size_t kWordCount = sizeof kWords / sizeof kWords[0];

  // Rewrites the packet header at offset 0; it runs once with a count of 0 to reserve the record,
  // then again after the loop, when the real message count is known.
  const auto count_at = [](std::ofstream& out, std::int32_t count, const std::string& t) {
    const PacketRecord head = FormatPacketHeader(count, t);
    out.seekp(0);
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
  };
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  if (!out) {
    std::cerr << "make_packet: cannot create " << argv[1] << "\n";
    return 1;
  }
  count_at(out, 0, title);
  // Starts at one record, for the header already written.
  std::uint64_t size = kRecordSize;
  std::int32_t count = 0;
  // The test runs before each message, so the file can overrun the wanted size by up to one
  // message.
  while (size < wanted) {
    ++count;
    std::string text;
    const int lines = 3 + static_cast<int>(rng() % 30);
    for (int l = 0; l < lines; ++l) {
      text.append(static_cast<std::size_t>(rng() % 4) * 2, ' ');
      const int words = 1 + static_cast<int>(rng() % 9);
      for (int w = 0; w < words; ++w) {
        text += kWords[rng() % kWordCount];
        if (rng() % 5 == 0) text += std::to_string(rng() % 1000);
        text += ' ';
      }
      text += kLineEndByte;
    }
    // Rounds the text up to whole records, padding with spaces.
    const std::size_t blocks = (text.size() + kRecordSize - 1) / kRecordSize;
    text.resize(blocks * kRecordSize, ' ');
    MessageHeader h;
    h.status = ' ';
    h.number = count;
    h.date = "08-27-94";
    h.time = "12:00";
    h.to = "ALL";
    h.from = "AUTHOR " + std::to_string(count % 97);
    h.subject = "SNIPPET " + std::to_string(count);
    h.topic = title.substr(0, 12);
    // The block count includes the message's own header record.
    h.blockCount = static_cast<std::int32_t>(blocks + 1);
    h.activeFlag = 0xE1;
    const PacketRecord rec = FormatMessageHeader(h);
    out.write(rec.data(), static_cast<std::streamsize>(rec.size()));
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    size += rec.size() + text.size();
  }
  count_at(out, count, title);
  // Returns 1 if any write or the final seek failed.
  return out.good() ? 0 : 1;
}
