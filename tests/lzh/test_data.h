/*
 * Builds deterministic test inputs from a seed: incompressible random bytes, and repetitive
 * program-like text with CRLF line ends. mt19937 is fully specified, so the same seed gives the
 * same bytes on every platform.
 */
#pragma once
// Seeded inputs for the archiver's tests.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "memory_io.h"

namespace zemp::testing {

inline Bytes RandomBytes(std::size_t n, std::uint32_t seed) {
  std::mt19937 rng(seed);
  Bytes b(n);
  // Each byte is the low 8 bits of one 32-bit draw.
  for (auto& x : b) x = static_cast<std::uint8_t>(rng());
  return b;
}

// Program-like text: words from a small vocabulary, indentation and line ends.
inline Bytes TextBytes(std::size_t n, std::uint32_t seed) {
  static const char* const kWords[] = {
      "begin", "end;", "procedure", "function", "var", "integer", "while", "do", "if", "then",
      "else", "WriteLn(", "'Hello'", ");", ":=", "+", "1", "Count", "Index", "Buffer", "Result",
      "{ comment }", "for", "to", "repeat", "until", "x", "y", "(*", "*)", "record", "string"};
  std::mt19937 rng(seed);
  Bytes b;
  // The slack allows for the last line running past n before the final resize.
  b.reserve(n + 32);
  while (b.size() < n) {
    // Zero to three indent levels of two spaces each.
    const unsigned indent = rng() % 4;
    for (unsigned i = 0; i < indent * 2; ++i) b.push_back(' ');
    const unsigned words = 1 + rng() % 8;
    for (unsigned w = 0; w < words; ++w) {
      const std::string word = kWords[rng() % (sizeof kWords / sizeof kWords[0])];
      b.insert(b.end(), word.begin(), word.end());
      b.push_back(' ');
    }
    b.push_back('\r');
    b.push_back('\n');
  }
  // Cuts the last line to exactly n bytes, so the text may end mid-word; n of 0 gives an empty
  // vector.
  b.resize(n);
  return b;
}

}  // namespace zemp::testing
