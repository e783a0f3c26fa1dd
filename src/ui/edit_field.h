#pragma once
// The masked one-line field editor of the input dialog.
#include <cstdint>
#include <string>
#include <string_view>

#include "util/strings.h"

namespace zemp {

// Conversion types of typed characters.
enum ConversionType : int {
  kConvertNone = 0,
  kConvertAboveAt = 1,     // only characters above '@'
  kConvertUpper = 2,       // upper-cased
  kConvertLower = 3,       // 'A'..'Z' lower-cased
  kConvertInteger = 4,     // '-' and digits
  kConvertDecimal = 5,     // '-', '.' and digits
  kConvertDate = 6,        // '-' and '/'..'9'
  kConvertTime = 7,        // '0'..':' and A M P a m p
};

// Placeholders of a mask ("!", "#", "*", "@"); every other mask character is a literal.
bool IsMaskPlaceholder(char c);
// 250 characters "#".
const std::string& MaskTemplate();

// The sets of the input dialog: characters 32-127, and the keys that end it (Ctrl-E, Tab, Enter,
// Ctrl-X, Escape, F2, Up, Down).
const CharSet& DialogAllowedChars();
const CharSet& DialogExitKeys();

// Edits text in a field at row, col in attr. Typed characters must be in allowed and pass the
// conversion type; a key whose upper-case form is in exits ends the editing and is returned in
// exit_key (upper-cased). The first character typed replaces the whole text; Ctrl-R brings the
// starting text back. A mask of placeholders and literals shapes the field (an empty mask gives
// one placeholder per character of the text); a "~" in it puts the cursor at the end of the text.
void EditField(std::string& text, int row, int col, const CharSet& allowed, const CharSet& exits,
               std::uint8_t attr, std::string_view mask, int conversion, std::uint8_t& exit_key);

}  // namespace zemp
