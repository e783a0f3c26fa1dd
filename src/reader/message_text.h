#pragma once
// A message's text in the forms the reader hands out: its lines as stored (tabs kept), converted
// from code page 437 to UTF-8, as a snippet file (the header lines, an empty line and the text, the
// form `zemptool pack` reads), and the file name a message is saved under.
#include <string>
#include <string_view>
#include <vector>

#include "packet/records.h"

namespace zemp {

// The lines of stored text blocks up to the end mark: split at the line end byte 227, other bytes
// (tabs included) kept. A last line without a line end counts when it holds anything.
std::vector<std::string> StoredTextLines(std::string_view blocks);

// Code page 437 text as UTF-8: ASCII bytes (control bytes included) stay, every other byte becomes
// its glyph.
std::string TextToUtf8(std::string_view cp437);

// A header field as shown and written: its padding removed.
std::string FieldText(std::string_view field);

// The snippet file of a message in UTF-8 with LF line ends: "From:", "To:", "Subject:", "Date:"
// and "Time:" lines, an empty line, then every text line.
std::string SnippetFileText(const MessageHeader& header, std::string_view blocks);

// The text alone: UTF-8 with LF line ends, or the original bytes with CR LF line ends.
std::string ExtractText(std::string_view blocks, bool original_bytes);

// A file name stem from a subject: letters, digits, "-" and "_" kept, every other run of
// characters one "_", none at either end, at most 40 characters; "MESSAGE" when nothing is left.
std::string SafeFileStem(std::string_view subject);

}  // namespace zemp
