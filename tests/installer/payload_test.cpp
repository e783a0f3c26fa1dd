/*
 * Checks how the installer finds where a program image ends and its appended update packet begins,
 * using hand-built MZ headers, byte-built ELF files, the test binary and a small host program. The
 * size readers take a ReadAtFunction, so the ELF cases run over in-memory strings through Reader.
 * ReadImageSize, CopyPayload and AppendPayload work on files in a TempDir. CopyPayload is checked
 * for replacing an earlier work packet, copies that end on buffer boundaries, and failures,
 * including a full disk simulated in a forked child.
 */
#include "installer/payload.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "../platform/temp_dir.h"
#include "../support/host_files.h"
#include "packet/records.h"
#include "platform/dos_fs.h"
#include "publisher/installer_payload.h"

namespace zemp {
namespace {

using testing::TempDir;

// Only the signature and two little-endian fields are filled: the byte count of the last page at
// offset 2 and the page count at offset 4.
std::string MzHeader(std::uint16_t last_page, std::uint16_t pages) {
  std::string h(28, '\0');
  h[0] = 'M';
  h[1] = 'Z';
  h[2] = static_cast<char>(last_page & 0xFF);
  h[3] = static_cast<char>(last_page >> 8);
  h[4] = static_cast<char>(pages & 0xFF);
  h[5] = static_cast<char>(pages >> 8);
  return h;
}

// A small ELF program of the host.
const char* const kSmallProgram = "/bin/true";

struct MzCase {
  std::uint16_t last, pages;
  std::uint64_t image;
};

TEST(MzImageSizeTest, PagesAndLastPage) {
  // Each row is last-page bytes, page count and expected size. A nonzero last value replaces the
  // final 512-byte page, so 464 and 273 give 272*512+464 = 139728. A last value of 0 counts the
  // final page as full, giving 273*512 = 139776.
  const MzCase cases[] = {
      {464, 273, 139728}, {0, 273, 139776}, {1, 1, 1}, {0, 1, 512}, {511, 2, 1023}, {0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MzImageSize(MzHeader(c.last, c.pages)), c.image) << c.last << " " << c.pages;
  }
}

TEST(MzImageSizeTest, OtherSignatureIsZero) {
  std::string h = MzHeader(464, 273);
  h[0] = 'Z';
  EXPECT_EQ(MzImageSize(h), 0u);
  EXPECT_EQ(MzImageSize("MZ"), 0u);
}

// A reader over bytes in memory.
ReadAtFunction Reader(const std::string& bytes) {
  // The lambda holds a reference, so the string must outlive every call; here it lives until the
  // end of the full expression that uses the reader.
  return [&bytes](std::uint64_t off, std::size_t n, char* out) {
    // Comparing off first keeps bytes.size() - off from wrapping, and a read past the end fails
    // instead of coming back short.
    if (off > bytes.size() || n > bytes.size() - off) return false;
    std::memcpy(out, bytes.data() + off, n);
    return true;
  };
}

TEST(ElfImageSizeTest, OwnExecutableEndsWithItsImage) {
  const std::string self = testing::ReadHostFile("/proc/self/exe");
  ASSERT_GT(self.size(), 1000u);
  EXPECT_EQ(ElfImageSize(Reader(self)), self.size());
  // Bytes appended after the image do not change it.
  const std::string with_payload = self + std::string(1000, 'x');
  EXPECT_EQ(ElfImageSize(Reader(with_payload)), self.size());
}

// Writes the low n bytes of v at offset at, most significant first when big is set: for v = 0x0102
// and n = 2 that is 0x01 then 0x02.
void Put(std::string& s, std::size_t at, std::uint64_t v, int n, bool big) {
  for (int i = 0; i < n; ++i) {
    const int shift = big ? 8 * (n - 1 - i) : 8 * i;
    s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> shift) & 0xFF);
  }
}

// A 32-bit big-endian ELF file: header, one segment, a section table of three sections (the
// last takes no file space) placed before the end of a data section.
std::string SmallElf32BigEndian() {
  std::string f(1200, '\0');
  // Ident bytes 4 and 5 select a 32-bit class and big-endian data, so every field below is written
  // big-endian.
  f[0] = 0x7F, f[1] = 'E', f[2] = 'L', f[3] = 'F', f[4] = 1, f[5] = 2;
  Put(f, 0x1C, 52, 4, true);    // phoff
  Put(f, 0x20, 200, 4, true);   // shoff
  Put(f, 0x28, 52, 2, true);    // ehsize
  Put(f, 0x2A, 32, 2, true);    // phentsize
  Put(f, 0x2C, 1, 2, true);     // phnum
  Put(f, 0x2E, 40, 2, true);    // shentsize
  Put(f, 0x30, 3, 2, true);     // shnum
  Put(f, 52 + 4, 100, 4, true);  // segment offset
  Put(f, 52 + 16, 50, 4, true);  // segment file size: ends at 150
  // Section 1: PROGBITS at 400, 600 bytes: ends at 1000. Section 2: NOBITS at 900, 5000 bytes.
  Put(f, 240 + 4, 1, 4, true);
  // Section headers are 40 bytes each from offset 200, so section 1 starts at 240 and section 2 at
  // 280. Within a header, +4 is the type (1 is PROGBITS, 8 is NOBITS), +16 the offset and +20 the
  // size.
  Put(f, 240 + 16, 400, 4, true);
  Put(f, 240 + 20, 600, 4, true);
  Put(f, 280 + 4, 8, 4, true);
  Put(f, 280 + 16, 900, 4, true);
  Put(f, 280 + 20, 5000, 4, true);
  return f;
}

TEST(ElfImageSizeTest, BigEndian32BitTakesLastSectionAndSkipsNoBits) {
  const std::string f = SmallElf32BigEndian();
  // The ends are 150 for the segment, 320 for the section table and 1000 for section 1. The NOBITS
  // section would reach 5900 but takes no file space, so the image ends at 1000.
  EXPECT_EQ(ElfImageSize(Reader(f)), 1000u);
}

TEST(ElfImageSizeTest, SectionTableAtTheEndCounts) {
  std::string f = SmallElf32BigEndian();
  // The table's end is now 1080 + 3*40 = 1200, past section 1's 1000; the old copy at 200 is left
  // unused.
  Put(f, 0x20, 1080, 4, true);  // section table now at 1080: ends at 1200
  std::string table = f.substr(200, 120);
  f.replace(1080, 120, table);
  EXPECT_EQ(ElfImageSize(Reader(f)), 1200u);
}

TEST(ElfImageSizeTest, TruncatedOrForeignIsZero) {
  std::string f = SmallElf32BigEndian();
  // The table needs bytes up to 320, so the reader's bounds check fails.
  EXPECT_EQ(ElfImageSize(Reader(f.substr(0, 250))), 0u);  // section table cut off
  f[1] = 'X';
  EXPECT_EQ(ElfImageSize(Reader(f)), 0u);
  EXPECT_EQ(ElfImageSize(Reader("")), 0u);
}

class PayloadFileTest : public ::testing::Test {
 protected:
  TempDir dir;
};

TEST_F(PayloadFileTest, ReadImageSizeOfMzFileWithPayload) {
  // The 139728-byte image from the MZ case, then 7 payload bytes, making 139735.
  dir.WriteFile("UPD.EXE", MzHeader(464, 273) + std::string(139728 - 28, 'i') + "PAYLOAD");
  const ImageSizes s = ReadImageSize("UPD.EXE");
  EXPECT_EQ(s.file_size, 139735u);
  EXPECT_EQ(s.image_size, 139728u);
  EXPECT_TRUE(s.has_payload);
}

TEST_F(PayloadFileTest, ReadImageSizeOfElfAndOfMissingAndForeignFiles) {
  dir.WriteFile("ELF", SmallElf32BigEndian());
  EXPECT_EQ(ReadImageSize("ELF").image_size, 1000u);
  EXPECT_EQ(ReadImageSize("ELF").file_size, 1200u);

  const ImageSizes missing = ReadImageSize("NOPE.EXE");
  EXPECT_EQ(missing.file_size, 0u);
  EXPECT_EQ(missing.image_size, 0u);
  EXPECT_FALSE(missing.has_payload);

  dir.WriteFile("TEXT.TXT", "just text");
  const ImageSizes text = ReadImageSize("TEXT.TXT");
  EXPECT_EQ(text.image_size, 0u);
  EXPECT_EQ(text.file_size, 9u);
  EXPECT_TRUE(text.has_payload);  // the whole file counts as payload
}

TEST_F(PayloadFileTest, CopyPayloadCopiesFromImageToEnd) {
  std::string payload;
  for (int i = 0; i < 3000; ++i) payload += static_cast<char>(i * 7);
  dir.WriteFile("UPD.EXE", MzHeader(100, 1) + std::string(72, 'i') + payload);
  dir.WriteFile("ZEMP9408.DDD", std::string(100000, 'o'));  // an earlier run's packet is replaced
  // The header gives a 100-byte image (28 header bytes plus 72 filler), and the i*7 pattern makes
  // a copy from a wrong offset show.
  ASSERT_TRUE(CopyPayload("UPD.EXE", kWorkPacketName, 100));
  // An exact match means the older 100000-byte packet was truncated, not overwritten in place.
  EXPECT_EQ(dir.ReadFile("ZEMP9408.DDD"), payload);
}

TEST_F(PayloadFileTest, CopyPayloadOfExactBufferMultiples) {
  for (std::size_t blocks : {1u, 2u}) {
    std::string payload(kPayloadCopyBuffer * blocks, 'p');
    // A distinct last byte shows a lost final byte of a full buffer. The second pass also replaces
    // the first pass's packet.
    payload.back() = 'e';
    dir.WriteFile("UPD.EXE", std::string(512, 'i') + payload);
    ASSERT_TRUE(CopyPayload("UPD.EXE", kWorkPacketName, 512));
    EXPECT_EQ(dir.ReadFile("ZEMP9408.DDD"), payload);
  }
}

TEST_F(PayloadFileTest, CopyPayloadFailuresLeaveNoWorkPacket) {
  EXPECT_FALSE(CopyPayload("MISSING.EXE", kWorkPacketName, 0));
  EXPECT_FALSE(dir.Exists("ZEMP9408.DDD"));

  dir.WriteFile("UPD.EXE", std::string(600, 'x'));
  dir.MakeDir("ZEMP9408.DDD");  // the work packet's name is taken by a directory
  EXPECT_FALSE(CopyPayload("UPD.EXE", kWorkPacketName, 512));
}

// A full disk, simulated by a file size limit in a child process: the copy fails and erases the
// partial work packet.
TEST_F(PayloadFileTest, CopyPayloadOnFullDiskFailsAndErasesThePartialCopy) {
  dir.WriteFile("UPD.EXE", std::string(512, 'i') + std::string(200000, 'p'));
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Ignoring SIGXFSZ means a write past RLIMIT_FSIZE fails with an error instead of killing the
    // child.
    signal(SIGXFSZ, SIG_IGN);
    // The limit of 70000 bytes falls well short of the 200000-byte payload, and setting it only in
    // the child keeps it out of the test process.
    rlimit limit{70000, 70000};
    setrlimit(RLIMIT_FSIZE, &limit);
    const bool ok = CopyPayload("UPD.EXE", kWorkPacketName, 512);
    _exit(ok ? 1 : (std::filesystem::exists("ZEMP9408.DDD") ? 2 : 0));
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: copy reported success, 2: partial packet left";
}

TEST(FreeSpaceTest, RequirementIsTwiceThePayload) {
  // The arguments are file size and image size. The 1872256-byte payload is needed twice, giving
  // 3744512; a file no larger than its image needs nothing.
  EXPECT_EQ(RequiredFreeSpace(1872256 + 139728, 139728), 3744512u);
  EXPECT_EQ(RequiredFreeSpace(100, 100), 0u);
  EXPECT_EQ(RequiredFreeSpace(50, 100), 0u);
  EXPECT_EQ(FreeSpaceMessage(3744512), "We Need AT LEAST 3744512 bytes of FREE disk space");
}

std::string SmallPacket() {
  // A packet header record, one message header with block count 2, then 128 spaces: enough for
  // AppendPayload to accept.
  PacketRecord header = FormatPacketHeader(1, "TEST");
  MessageHeader h;
  h.status = ' ';
  h.number = 1;
  h.blockCount = 2;
  const PacketRecord m = FormatMessageHeader(h);
  return std::string(RecordBytes(header)) + std::string(RecordBytes(m)) + std::string(128, ' ');
}

TEST_F(PayloadFileTest, AppendPayloadPutsThePacketRightAfterTheImage) {
  const std::string exe = testing::ReadHostFile(kSmallProgram);
  // The program must end at its image, or exe + SmallPacket() would not be the expected output.
  ASSERT_EQ(ElfImageSize(Reader(exe)), exe.size());
  dir.WriteFile("plain", exe);
  std::filesystem::permissions(dir.Host("plain"), std::filesystem::perms::owner_all);
  dir.WriteFile("p1.zmp", SmallPacket());
  ASSERT_EQ(AppendPayload(dir.Host("plain"), dir.Host("p1.zmp"), dir.Host("with1")), "");
  EXPECT_EQ(testing::ReadHostFile(dir.Host("with1")), exe + SmallPacket());
  EXPECT_NE(std::filesystem::status(dir.Host("with1")).permissions() &
                std::filesystem::perms::owner_exec,
            std::filesystem::perms::none);

  // Re-packing an installer that already carries a packet replaces its packet.
  const std::string other = SmallPacket() + std::string(256, ' ');
  dir.WriteFile("p2.zmp", other);
  // Only with1's image is kept, so its first packet is dropped.
  ASSERT_EQ(AppendPayload(dir.Host("with1"), dir.Host("p2.zmp"), dir.Host("with2")), "");
  EXPECT_EQ(testing::ReadHostFile(dir.Host("with2")), exe + other);
  // The name WITH2 finds the host file with2, so this lookup ignores case.
  const ImageSizes s = ReadImageSize("WITH2");
  EXPECT_EQ(s.image_size, exe.size());
  EXPECT_EQ(s.file_size, exe.size() + other.size());
}

TEST_F(PayloadFileTest, AppendPayloadRefusesWhatIsNotAPacketOrNotAProgram) {
  dir.WriteFile("plain", testing::ReadHostFile(kSmallProgram));
  dir.WriteFile("text.zmp", std::string(300, 't'));
  dir.WriteFile("p.zmp", SmallPacket());
  EXPECT_NE(AppendPayload(dir.Host("plain"), dir.Host("text.zmp"), dir.Host("out")), "");
  EXPECT_NE(AppendPayload(dir.Host("p.zmp"), dir.Host("p.zmp"), dir.Host("out")), "");
  EXPECT_NE(AppendPayload(dir.Host("missing"), dir.Host("p.zmp"), dir.Host("out")), "");
  // No refused call leaves the output or an out.tmp file.
  EXPECT_FALSE(dir.Exists("out"));
  EXPECT_FALSE(dir.Exists("out.tmp"));
}

}  // namespace
}  // namespace zemp
