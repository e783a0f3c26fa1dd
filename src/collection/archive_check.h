#pragma once
// File steps behind the safe compress and expand of packets: a whole copy of a file, a proof that
// a newly built compressed packet gives back exactly its plain packet, and the name a member is
// extracted under. None of them shows anything; each answers with a status code (0 = good) and
// leaves ArchiveStatus as it found it.
#include <cstdint>
#include <string>
#include <string_view>

#include "packet/records.h"

namespace zemp {

// Copies the file from into a new file to (an existing to is replaced), keeping the date and time,
// with the data written through to the disk. On failure the partial copy is erased and the DOS
// code of the failing step is returned.
int CopyWholeFile(std::string_view from, std::string_view to);

// Proves that compressed is a complete compressed packet of plain: one member whose bare name is
// member_name (case ignored), whose data decodes to exactly the bytes of plain with the right
// CRC, the end byte 0, then the 128 bytes of header and nothing more. Returns 0, or the
// archiver's status of the failing step (9964 for a layout that is not right, 19962 for data that
// differs).
std::uint16_t CheckCompressedPacket(std::string_view compressed, std::string_view plain,
                                    std::string_view member_name, const PacketRecord& header);

// The name a member is extracted under: its stored name with '/' read as '\', without its drive
// and directories.
std::string MemberOutputName(std::string_view stored_name);

}  // namespace zemp
