/*
 * Turns a message's stored text blocks into the reader's outputs. The text is cut at the end mark
 * and split into lines, and that split is shared by the extract, the snippet file and the viewer's
 * temporary file. Code page 437 bytes are turned into UTF-8, and a subject is made into a file
 * name stem.
 */
#include "reader/message_text.h"

#include "platform/cp437.h"
#include "util/strings.h"

namespace zemp {
namespace {
constexpr std::size_t kMaxStem = 40;

bool IsStemChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}
}  // namespace

std::vector<std::string> StoredTextLines(std::string_view blocks) {
  std::vector<std::string> lines;
  // Without an end mark find gives npos, and substr(0, npos) keeps the whole block.
  const std::size_t end = blocks.find(kTextEndMark);
  const std::string_view text = blocks.substr(0, end);
  std::size_t start = 0;
  // The loop stops once start reaches the end, so a final line end adds no empty line. Example:
  // "ab", end byte, end byte gives "ab" and "".
  while (start < text.size()) {
    const std::size_t eol = text.find(kLineEndByte, start);
    if (eol == std::string_view::npos) {
      lines.emplace_back(text.substr(start));
      break;
    }
    lines.emplace_back(text.substr(start, eol - start));
    start = eol + 1;
  }
  return lines;
}

std::string TextToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    const auto b = static_cast<std::uint8_t>(c);
    // Bytes below 0x80, controls and tabs included, are copied unchanged.
    if (b < 0x80) {
      out += c;
    } else {
      AppendUtf8(out, Cp437Glyph(b));
    }
  }
  return out;
}

std::string FieldText(std::string_view field) { return TrimBoth(field); }

std::string SnippetFileText(const MessageHeader& h, std::string_view blocks) {
  std::string head;
  head += "From: " + FieldText(h.from) + "\n";
  head += "To: " + FieldText(h.to) + "\n";
  head += "Subject: " + FieldText(h.subject) + "\n";
  head += "Date: " + FieldText(h.date) + "\n";
  head += "Time: " + FieldText(h.time) + "\n\n";
  // The header is converted too, because its fields are code page 437 like the text.
  return TextToUtf8(head) + ExtractText(blocks, false);
}

std::string ExtractText(std::string_view blocks, bool original_bytes) {
  std::string out;
  for (const std::string& line : StoredTextLines(blocks)) {
    out += original_bytes ? line : TextToUtf8(line);
    out += original_bytes ? "\r\n" : "\n";
  }
  return out;
}

std::string SafeFileStem(std::string_view subject) {
  std::string stem;
  // An underscore is added only after some kept character and never after another one. Example:
  // "Re: Hello, world!" becomes "Re_Hello_world_", and the trailing underscore is then removed.
  for (char c : subject) {
    if (IsStemChar(c)) {
      stem += c;
    } else if (!stem.empty() && stem.back() != '_') {
      stem += '_';
    }
  }
  // Trailing underscores are removed after the cut, because the cut at 40 can end on one.
  if (stem.size() > kMaxStem) stem.resize(kMaxStem);
  while (!stem.empty() && stem.back() == '_') stem.pop_back();
  return stem.empty() ? std::string("MESSAGE") : stem;
}

}  // namespace zemp
