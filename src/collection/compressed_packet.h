#pragma once
// Compressed topic packets: a packet file may hold an LZH archive of its plain packet followed by a
// copy of the packet's 128-byte header record. Recognising them, expanding them for the merge,
// compressing plain packets, and the archive progress bar. Each compress or expand holds its own
// archiver for the work and shows its progress as the caller's PacketProgress says. Failures are
// shown with ShowMessageBox as "ERROR : ZEMP file. " and the archiver's status text.
//
// Neither operation ever leaves a packet lost or half-written: the packet keeps its own name in
// its old form until the new form is complete and checked, and then takes its place with one
// atomic rename. Both work on the host file the packet's name leads to (DosRealName): a packet
// that is a symbolic link is replaced where its target lives and the link stays; a packet beside a
// case twin ("crt.zmp" beside "CRT.ZMP") is compressed and expanded into itself, never into its
// twin. The replacing file keeps the packet's permission bits, owner and group (DosReplace).
// Temporary files beside the packet (util/temp_names.h):
//   X.___   the plain packet extracted from the archive while expanding;
//   X.)0(   the compressed packet being built; X.)1( and X.)2( are the archiver's own.
// The packet's archive member is named X.___ (upper case; with the directory when the name given
// carries one), read straight from the packet. Any of them left behind by a killed run is
// redundant and is replaced by the next run.
#include <cstdint>
#include <string>
#include <string_view>

#include "lzh/archive_status.h"

namespace zemp {

// Extension of the plain packet's name in its archive and after it was extracted.
inline constexpr std::string_view kPacketTempExtension = "___";

// True when the file begins like an archive ("PK" at offset 0, or "lh" at offset 3). A file that
// cannot be opened ends the program with "Error Extracting ZEMP pack".
bool IsCompressedPacket(std::string_view name);

// The place of the archive progress bar: row and column of its first cell.
struct BarPlace {
  int row = 16;
  int col = 10;
};

// Draws the archive progress bar, 61 columns wide, at place in the text colour. Always answers
// true.
bool ArchiveBar(BarPlace place, std::uint32_t done, std::uint32_t total);

// How a compress or expand shows its progress: the place of the bar (the window around the work
// stands one row above it and two columns left of it; the bar is drawn full when the work ends)
// and the routine the archiver calls as it works, the bar at that place when none is given.
struct PacketProgress {
  BarPlace bar;
  ArchiveProgress routine;
};

// When the packet is compressed: extracts its plain packet beside it under the temporary name and
// sets name to that name. A plain packet is left as it is. A compressed packet that cannot be
// expanded (damaged, not an LZH archive, no room) is reported once, not fatally, as
// "ERROR : ZEMP file. <status text> : <packet name>"; the packet stays as it was, nothing is left
// beside it, and name is unchanged.
void DecompressPacket(std::string& name, const PacketProgress& progress = {});

// When the packet is compressed: puts its plain packet in its place under the same name (extension
// "ZMP") and sets name to that name. A failure is reported as by DecompressPacket and leaves the
// packet and name as they were.
void ExpandPacket(std::string& name, const PacketProgress& progress = {});

// Replaces a plain packet by its compressed form under its name with extension "ZMP" (name is set
// to it). With show_window, a window titled " Compress ZEMP File " is shown around the work. On
// failure the message is shown, not fatally, and the packet stays plain under its name.
void CompressPacket(std::string& name, bool show_window, const PacketProgress& progress = {});

}  // namespace zemp
