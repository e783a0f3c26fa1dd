#include "util/temp_names.h"

#include <array>

#include "platform/dos_fs.h"
#include "platform/text_case.h"
#include "util/paths.h"

namespace zemp {
namespace {

constexpr std::string_view kWorkingCopySuffix = ".NEW";
constexpr std::array<std::string_view, 5> kTempExtensions = {"___", ")0(", ")1(", ")2(", ")3("};

// The name with its extension replaced, cut to the longest path the archiver keeps.
std::string WithExtension(std::string_view name, std::string_view ext) {
  return ForceExtension(name, ext).substr(0, kMaxPathLength);
}

// The packet's name up to its extension, with its twin mark.
std::string MarkedStem(std::string_view packet) {
  std::size_t dot = 0;
  const std::string stem(HasExtension(packet, dot) ? packet.substr(0, dot) : packet);
  return stem + TwinMark(packet);
}

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

std::string TwinMark(std::string_view packet) {
  const std::string name = JustFileName(packet);
  DosSearch search;
  int entries = 0;
  for (int code = DosFindFirst(packet, kAttrAll, search); code == 0; code = DosFindNext(search)) {
    ++entries;
  }
  if (entries < 2) return {};
  // Bit i stands for character i of the name, written most significant digit first.
  std::string digits;
  unsigned nibble = 0;
  for (std::size_t i = name.size(); i-- > 0;) {
    const std::size_t bit = name.size() - 1 - i;
    if (name[i] != UpperCaseChar(name[i])) nibble |= 1u << (bit % 4);
    if (bit % 4 == 3 || i == 0) {
      digits.insert(digits.begin(), "0123456789ABCDEF"[nibble]);
      nibble = 0;
    }
  }
  const auto first = digits.find_first_not_of('0');
  if (first == std::string::npos) return {};  // the all upper-case twin keeps the plain names
  return "~" + digits.substr(first);
}

// The names beside a packet are never cut: a cut name would name another file, and a name too
// long is refused where it is opened.
std::string WorkingCopyName(std::string_view packet) {
  return std::string(packet) + TwinMark(packet) + std::string(kWorkingCopySuffix);
}

std::string PlainTempName(std::string_view packet) { return MarkedStem(packet) + ".___"; }

std::string ArchiveWorkName(std::string_view packet) { return MarkedStem(packet) + ".)0("; }

std::string ArchiveOldName(std::string_view archive) { return WithExtension(archive, ")1("); }
std::string ArchiveNewName(std::string_view archive) { return WithExtension(archive, ")2("); }
std::string ExtractTempName(std::string_view output) { return WithExtension(output, ")3("); }

bool IsTemporaryName(std::string_view file_name) {
  const std::string name = UpperCaseStr(JustFileName(file_name));
  for (const std::string_view ext : kTempExtensions) {
    if (name.size() > ext.size() + 1 && EndsWith(name, "." + std::string(ext))) return true;
  }
  if (!EndsWith(name, kWorkingCopySuffix)) return false;
  // A working copy: a packet's name, perhaps with a twin mark, then ".NEW".
  std::string_view packet =
      std::string_view(name).substr(0, name.size() - kWorkingCopySuffix.size());
  const auto tilde = packet.rfind('~');
  if (tilde != std::string_view::npos &&
      packet.find_first_not_of("0123456789ABCDEF", tilde + 1) == std::string_view::npos &&
      tilde + 1 < packet.size()) {
    packet = packet.substr(0, tilde);
  }
  return packet.size() > 4 && EndsWith(packet, ".ZMP");
}

}  // namespace zemp
