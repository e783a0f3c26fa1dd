#pragma once
// Message text between its stored form (128-byte blocks, lines ended by byte 227, the end mark 26
// inside the last block, spaces after it) and its loaded form (CR LF line ends, tabs expanded to
// eight spaces, ending with the end mark).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "packet/records.h"

namespace zemp {

// Appends the loaded form of one stored block: 227 becomes CR LF, a tab eight spaces, every other
// byte (padding and end mark included) stays.
void DecodeTextBlock(std::string_view block, std::string& out);

// The loaded text of a message's stored blocks (any number of whole blocks, possibly none): the
// decoded bytes up to and including the first end mark; an end mark is added when none is there.
std::string DecodeText(std::string_view blocks);

// The stored blocks of a loaded text: its bytes up to and including the first end mark (one is
// added when there is none), CR written as 227 with an LF right after it dropped, cut into blocks
// and the last one filled up with spaces. Never empty.
std::vector<PacketRecord> EncodeText(std::string_view text);

// The text check value the blocks of EncodeText(text) end with.
std::uint32_t StoredTextCheckValue(std::string_view text);

}  // namespace zemp
