#pragma once
// Case conversion of code page 437 text, the one upper-casing used everywhere: by the text helpers
// and by the file system when it matches DOS names against host names.
#include <string>
#include <string_view>

namespace zemp {

// Upper case by the code page 437 table: a..z onto A..Z and the accented letters 0x81..0xA7, some
// of them onto plain A..Z (0x83 a-circumflex gives 'A'); other bytes keep their value.
char UpperCaseChar(char c);
// Lower case: A..Z onto a..z and only the eight accented capitals that have a small form.
char LowerCaseChar(char c);
// UpperCaseChar on every character.
std::string UpperCaseStr(std::string_view s);

}  // namespace zemp
