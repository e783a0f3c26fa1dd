#include "lzh/archive_status.h"

namespace zemp {

std::uint16_t ArchiveStatus = 0;

}  // namespace zemp
