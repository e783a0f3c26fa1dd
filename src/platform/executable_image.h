#pragma once
// The size of an executable's load image, from its own header: a DOS "MZ" header, or an ELF header,
// whose image ends with the last of its header tables, segments and sections. Bytes after the image
// are data appended to the program (the installer's payload).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace zemp {

// The load image of a DOS executable header: (pages - 1) * 512 + bytes in the last page, or
// pages * 512 when the last page is full (its count is 0). 0 when the signature is not "MZ".
std::uint64_t MzImageSize(std::string_view header);
// Reads n bytes at offset into out; false when the file has fewer.
using ReadAtFunction = std::function<bool(std::uint64_t offset, std::size_t n, char* out)>;
// The end of an ELF file's image: the furthest end of the section header table, the program header
// table, every segment and every section that occupies file space. 0 when the file is not ELF or
// its tables cannot be read.
std::uint64_t ElfImageSize(const ReadAtFunction& read_at);

}  // namespace zemp
