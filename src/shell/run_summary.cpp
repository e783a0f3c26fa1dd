/*
 * Small text builders for the end-of-run summary: counts with the right noun, joined names, a DOS
 * directory shown as a host path, and lines prefixed with the program's name.
 */
#include "shell/run_summary.h"

#include "platform/dos_path.h"

namespace zemp {

std::string CountText(long long n, std::string_view singular, std::string_view plural) {
  return std::to_string(n) + " " + std::string(n == 1 ? singular : plural);
}

std::string NameList(const std::vector<std::string>& names) {
  std::string out;
  // A separator goes in front of every name except the first, so {"A", "B"} gives "A, B".
  for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
  return out;
}

std::string HostDirText(std::string_view dos_dir) {
  std::string host;
  DosToHostPath(dos_dir, host);
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  return host;
}

std::string SummaryLines(std::string_view program, const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += std::string(program) + ": " + line + "\n";
  return out;
}

}  // namespace zemp
