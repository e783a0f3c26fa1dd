#pragma once
// The distribution packet carried by the installer: it is appended to the installer's executable
// right after the load image. The image size comes from the executable's own header (a DOS "MZ"
// header, or an ELF header, whose image ends with the last of its header tables, segments and
// sections). Everything from there to the end of the file is the payload.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/executable_image.h"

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

}  // namespace zemp
