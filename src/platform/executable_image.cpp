/*
 * Works out where an executable's load image ends, so that bytes after it can be told apart.
 * MzImageSize reads the two page counts of a DOS header. ElfImageSize first reads the ELF
 * identification to pick the 32- or 64-bit layout and the byte order. It then walks the program
 * and section header tables through the caller's read_at, moving the end past every table, segment
 * and occupying section. Any failed read, too-small entry size or overflowing offset makes the
 * result 0.
 */
#include "platform/executable_image.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zemp {

namespace {

std::uint64_t Little(const char* p, int n) {
  std::uint64_t v = 0;
  // Bytes are folded from the last to the first, so the bytes 0x34, 0x12 give 0x1234.
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

std::uint64_t Big(const char* p, int n) {
  std::uint64_t v = 0;
  for (int i = 0; i < n; ++i) v = (v << 8) | static_cast<unsigned char>(p[i]);
  return v;
}

// Field reader for one ELF file's byte order.
struct ElfFields {
  bool big_endian = false;
  std::uint64_t operator()(const char* p, int n) const { return big_endian ? Big(p, n) : Little(p, n); }
};

// end = max(end, offset + size), false when the sum overflows.
bool Extend(std::uint64_t& end, std::uint64_t offset, std::uint64_t size) {
  if (offset > UINT64_MAX - size) return false;
  end = std::max(end, offset + size);
  return true;
}

}  // namespace

std::uint64_t MzImageSize(std::string_view header) {
  if (header.size() < 6 || header[0] != 'M' || header[1] != 'Z') return 0;
  const std::uint64_t last = Little(header.data() + 2, 2);
  const std::uint64_t pages = Little(header.data() + 4, 2);
  // With 3 pages, a last-page count of 0 gives 1536, and a count of 100 gives 2 * 512 + 100 =
  // 1124.
  if (last == 0) return pages * 512;
  return pages == 0 ? last : (pages - 1) * 512 + last;
}

std::uint64_t ElfImageSize(const ReadAtFunction& read_at) {
  // 64 bytes hold the larger, 64-bit header; the first read takes only the 16-byte identification.
  char id[64];
  if (!read_at(0, 16, id) || id[0] != 0x7F || id[1] != 'E' || id[2] != 'L' || id[3] != 'F') return 0;
  const bool wide = id[4] == 2;
  // Only class 1 or 2 (32- or 64-bit) and data encoding 1 or 2 (little- or big-endian) are
  // accepted.
  if ((id[4] != 1 && id[4] != 2) || (id[5] != 1 && id[5] != 2)) return 0;
  const ElfFields field{id[5] == 2};
  const std::size_t header_size = wide ? 64 : 52;
  if (!read_at(0, header_size, id)) return 0;

  const int word = wide ? 8 : 4;
  const std::uint64_t phoff = field(id + (wide ? 0x20 : 0x1C), word);
  const std::uint64_t shoff = field(id + (wide ? 0x28 : 0x20), word);
  const std::uint64_t ehsize = field(id + (wide ? 0x34 : 0x28), 2);
  const std::uint64_t phentsize = field(id + (wide ? 0x36 : 0x2A), 2);
  std::uint64_t phnum = field(id + (wide ? 0x38 : 0x2C), 2);
  const std::uint64_t shentsize = field(id + (wide ? 0x3A : 0x2E), 2);
  std::uint64_t shnum = field(id + (wide ? 0x3C : 0x30), 2);

  const std::size_t ph_min = wide ? 56 : 32;
  const std::size_t sh_min = wide ? 64 : 40;
  // The buffer holds the largest of the minimum and declared entry sizes, so reading phentsize or
  // shentsize bytes into it stays inside it.
  std::vector<char> entry(std::max<std::size_t>({ph_min, sh_min, phentsize, shentsize}));

  // Very many sections or segments are counted in section 0 (extended numbering).
  if (shoff != 0 && (shnum == 0 || phnum == 0xFFFF)) {
    if (shentsize < sh_min || !read_at(shoff, shentsize, entry.data())) return 0;
    // Section 0's size field holds the real section count, and its info field holds the real
    // segment count.
    if (shnum == 0) shnum = field(entry.data() + (wide ? 32 : 20), word);
    if (phnum == 0xFFFF) phnum = field(entry.data() + (wide ? 44 : 28), 4);
  }

  // The end starts past the ELF header itself, whichever of its stated and fixed sizes is larger.
  std::uint64_t end = std::max<std::uint64_t>(ehsize, header_size);
  if (phnum > 0) {
    // The table's own extent counts before its entries, so a table placed after every segment
    // still ends the image.
    if (phentsize < ph_min || !Extend(end, phoff, phnum * phentsize)) return 0;
    for (std::uint64_t i = 0; i < phnum; ++i) {
      if (!read_at(phoff + i * phentsize, phentsize, entry.data())) return 0;
      const char* p = entry.data();
      const std::uint64_t offset = wide ? field(p + 8, 8) : field(p + 4, 4);
      const std::uint64_t filesz = wide ? field(p + 32, 8) : field(p + 16, 4);
      // A segment without file bytes is skipped, so its offset alone cannot stretch the end.
      if (filesz > 0 && !Extend(end, offset, filesz)) return 0;
    }
  }
  if (shoff != 0 && shnum > 0) {
    if (shentsize < sh_min || !Extend(end, shoff, shnum * shentsize)) return 0;
    constexpr std::uint64_t kNoBits = 8;  // a section that takes no file space
    for (std::uint64_t i = 0; i < shnum; ++i) {
      if (!read_at(shoff + i * shentsize, shentsize, entry.data())) return 0;
      const char* p = entry.data();
      const std::uint64_t type = field(p + 4, 4);
      const std::uint64_t offset = wide ? field(p + 24, 8) : field(p + 16, 4);
      const std::uint64_t size = wide ? field(p + 32, 8) : field(p + 20, 4);
      // A no-bits section has an offset but no bytes in the file, so it is skipped, as are empty
      // sections.
      if (type != kNoBits && size > 0 && !Extend(end, offset, size)) return 0;
    }
  }
  return end;
}

}  // namespace zemp
