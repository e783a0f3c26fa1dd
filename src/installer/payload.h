#pragma once
// The distribution packet carried by the installer: it is appended to the installer's executable
// right after the load image. The image size comes from the executable's own header (a DOS "MZ"
// header, or an ELF header, whose image ends with the last of its header tables, segments and
// sections). Everything from there to the end of the file is the payload.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace zemp {

// The work packet the payload is copied to, in the current directory.
inline constexpr std::string_view kWorkPacketName = "ZEMP9408.DDD";

// Bytes copied at a time.
inline constexpr std::size_t kPayloadCopyBuffer = 65521;

struct ImageSizes {
  std::uint64_t file_size = 0;   // the whole file (0 when it cannot be opened)
  std::uint64_t image_size = 0;  // the load image (0 when the header is not recognised)
  bool has_payload = false;      // the two differ
};

// The load image of a DOS executable header: (pages - 1) * 512 + bytes in the last page, or
// pages * 512 when the last page is full (its count is 0). 0 when the signature is not "MZ".
std::uint64_t MzImageSize(std::string_view header);
// Reads n bytes at offset into out; false when the file has fewer.
using ReadAtFunction = std::function<bool(std::uint64_t offset, std::size_t n, char* out)>;
// The end of an ELF file's image: the furthest end of the section header table, the program header
// table, every segment and every section that occupies file space. 0 when the file is not ELF or
// its tables cannot be read.
std::uint64_t ElfImageSize(const ReadAtFunction& read_at);

// Reads the header of the DOS file path and gives its sizes. An unreadable file gives all 0; a
// file of neither format has image size 0 (the whole file counts as payload).
ImageSizes ReadImageSize(std::string_view path);

// Copies every byte of own_path from image_size to its end into work_name (made afresh, see
// DosFile::Create).
// False on any open, read or write failure or short write; the partial work packet is then erased.
bool CopyPayload(std::string_view own_path, std::string_view work_name, std::uint64_t image_size);

// The free space the installer needs: twice the payload.
std::uint64_t RequiredFreeSpace(std::uint64_t file_size, std::uint64_t image_size);
// "We Need AT LEAST <required> bytes of FREE disk space".
std::string FreeSpaceMessage(std::uint64_t required);

// Appends the packet file to a copy of the installer: out = installer image + packet. The
// installer's own payload, if any, is left out, so an installer can be re-packed. Gives an empty
// text on success, else what went wrong. Host paths (a publishing step, not a program screen).
std::string AppendPayload(const std::string& installer, const std::string& packet,
                          const std::string& out);

}  // namespace zemp
