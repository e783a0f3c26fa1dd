/*
 * Builds two 256-entry case tables at compile time and converts characters and strings by a single
 * lookup. Each table starts as the identity, so every byte that is not listed keeps its value. The
 * tables are not inverses of each other: some accented small letters upper-case to a plain
 * capital, and lower-casing that capital gives the plain small letter, not the accented one.
 */
#include "platform/text_case.h"

#include <array>

namespace zemp {
namespace {

constexpr std::array<unsigned char, 256> MakeUpperTable() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<unsigned char>(c - 'a' + 'A');
  // Accented small letters 0x81..0xA7.
  constexpr unsigned char accented[][2] = {
      {0x81, 0x9A}, {0x82, 0x90}, {0x83, 'A'}, {0x84, 0x8E}, {0x85, 'A'}, {0x86, 0x8F},
      {0x87, 0x80}, {0x88, 'E'},  {0x89, 'E'}, {0x8A, 'E'},  {0x8B, 'I'}, {0x8C, 'I'},
      {0x8D, 'I'},  {0x91, 0x92}, {0x93, 'O'}, {0x94, 0x99}, {0x95, 'O'}, {0x96, 'U'},
      {0x97, 'U'},  {0x98, 'Y'},  {0xA0, 'A'}, {0xA1, 'I'},  {0xA2, 'O'}, {0xA3, 'U'},
      {0xA4, 0xA5}, {0xA6, 'A'},  {0xA7, 'O'}};
  // This loop runs after the a..z loop. Every listed byte is above 0x7F, so it overwrites only
  // identity entries.
  for (const auto& p : accented) t[p[0]] = p[1];
  return t;
}

constexpr std::array<unsigned char, 256> MakeLowerTable() {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c - 'A' + 'a');
  constexpr unsigned char capitals[][2] = {{0x80, 0x87}, {0x8E, 0x84}, {0x8F, 0x86},
                                           {0x90, 0x82}, {0x92, 0x91}, {0x99, 0x94},
                                           {0x9A, 0x81}, {0xA5, 0xA4}};
  for (const auto& p : capitals) t[p[0]] = p[1];
  return t;
}

constexpr auto kUpper = MakeUpperTable();
constexpr auto kLower = MakeLowerTable();

}  // namespace

// The cast through unsigned char keeps bytes 0x80..0xFF from indexing with a negative value where
// char is signed.
char UpperCaseChar(char c) { return static_cast<char>(kUpper[static_cast<unsigned char>(c)]); }

char LowerCaseChar(char c) { return static_cast<char>(kLower[static_cast<unsigned char>(c)]); }

// The function works on a copy, so the argument is never changed; an empty view gives an empty
// string.
std::string UpperCaseStr(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = UpperCaseChar(c);
  return r;
}

}  // namespace zemp
