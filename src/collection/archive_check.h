#pragma once
// File steps behind the safe compress and expand of packets: a proof that a newly built
// compressed packet gives back exactly its plain packet, and the name a member is extracted
// under. None of them shows anything; the check answers with the archiver's status code
// (0 = good).
#include <cstdint>
#include <string>
#include <string_view>

#include "lzh/archive_status.h"
#include "packet/records.h"

namespace zemp {

// Proves that compressed is a complete compressed packet of plain: one member whose bare name is
// member_name (case ignored), whose data decodes to exactly the bytes of plain with the right
// CRC, the end byte 0, then the 128 bytes of header and nothing more. Returns 0, or the
// archiver's status of the failing step (9964 for a layout that is not right, 19962 for data that
// differs).
ArchiveStatus CheckCompressedPacket(std::string_view compressed, std::string_view plain,
                                    std::string_view member_name, const PacketRecord& header);

// The name a member is extracted under: its stored name with '/' read as '\', without its drive
// and directories.
std::string MemberOutputName(std::string_view stored_name);

}  // namespace zemp
