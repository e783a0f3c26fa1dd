#pragma once
// One-line English texts of archiver status codes (looked up by the code modulo 10000).
#include <cstdint>
#include <string>

namespace zemp {

// "Ok" for 0 (and 10000); the row's text for a known code; otherwise "Unknown error code "
// followed by the full code in decimal.
std::string StatusText(std::uint16_t code);

}  // namespace zemp
