#pragma once
// Pieces of the plain summary lines both programs write on standard output once the terminal is
// restored ("ZEMPPACK: 3 packets compressed, ...").
#include <string>
#include <string_view>
#include <vector>

namespace zemp {

// n and the noun: "1 packet", "3 packets".
std::string CountText(long long n, std::string_view singular, std::string_view plural);

// The names joined by ", " ("" for none).
std::string NameList(const std::vector<std::string>& names);

// A DOS directory as the Linux user knows it: its host path, each existing component in its
// host case, without a final "/" (except the root).
std::string HostDirText(std::string_view dos_dir);

// The summary's lines, each as "<program>: <line>" and ended by "\n".
std::string SummaryLines(std::string_view program, const std::vector<std::string>& lines);

}  // namespace zemp
