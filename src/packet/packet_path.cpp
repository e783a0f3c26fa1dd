/*
 * Qualifies a given path once with DosFullPath. InDirectory keeps the joined path as both forms
 * without qualifying it again.
 */
#include "packet/packet_path.h"

#include "platform/dos_path.h"
#include "util/paths.h"

namespace zemp {

PacketPath::PacketPath(std::string_view path) : given_(path), full_(DosFullPath(path)) {}

PacketPath PacketPath::InDirectory(std::string_view dir, std::string_view name) {
  std::string full = JoinPath(dir, name);
  return PacketPath(full, full);
}

}  // namespace zemp
