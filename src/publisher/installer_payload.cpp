/*
 * Makes a copy of an installer that carries a packet. It reads the installer, finds where its load
 * image ends from the MZ header or else from the ELF image, and checks that the packet has at
 * least two records and a maker word in its first. It writes image plus packet to out + ".tmp",
 * gives that file the installer's permissions and renames it over out. Each failure returns a
 * message, and failures during the write or rename remove the temporary file.
 */
#include "publisher/installer_payload.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "packet/records.h"
#include "platform/executable_image.h"

namespace zemp {

namespace {

// The whole content of a host file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& content) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return false;
  content.resize(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  return static_cast<bool>(in.read(content.data(), static_cast<std::streamsize>(content.size())));
}

}  // namespace

std::string AppendPayload(const std::string& installer, const std::string& packet,
                          const std::string& out) {
  std::string program, payload;
  if (!ReadWholeFile(installer, program)) return "cannot read " + installer;
  const ReadAtFunction read_at = [&](std::uint64_t offset, std::size_t n, char* dest) {
    // Compares n with the bytes left after offset rather than adding offset and n, so a huge
    // offset cannot wrap around.
    if (offset > program.size() || n > program.size() - offset) return false;
    std::copy_n(program.data() + offset, n, dest);
    return true;
  };
  // A zero size means the header is not MZ, so the ELF size is tried next. Any bytes past the
  // image, such as an earlier payload, are left out of the output.
  std::uint64_t image = MzImageSize(std::string_view(program).substr(0, 28));
  if (image == 0) image = ElfImageSize(read_at);
  if (image == 0 || image > program.size()) return installer + " is not an MZ or ELF executable";

  if (!ReadWholeFile(packet, payload)) return "cannot read " + packet;
  PacketRecord first{};
  if (payload.size() >= kRecordSize) std::copy_n(payload.data(), kRecordSize, first.begin());
  if (payload.size() < 2 * kRecordSize || !HasMakerWord(first))
    return packet + " is not a plain packet file";

  // Writing to a temporary name and renaming it means out is never left half written.
  const std::string temp = out + ".tmp";
  {
    std::ofstream o(temp, std::ios::binary | std::ios::trunc);
    o.write(program.data(), static_cast<std::streamsize>(image));
    o.write(payload.data(), static_cast<std::streamsize>(payload.size()));
    o.close();
    if (!o) {
      std::remove(temp.c_str());
      return "cannot write " + temp;
    }
  }
  std::error_code ec;
  // Copying the installer's permissions keeps it executable. If the installer's status cannot be
  // read, ec is set and the write counts as failed.
  std::filesystem::permissions(temp, std::filesystem::status(installer, ec).permissions(), ec);
  if (ec || std::rename(temp.c_str(), out.c_str()) != 0) {
    std::remove(temp.c_str());
    return "cannot write " + out;
  }
  return {};
}

}  // namespace zemp
