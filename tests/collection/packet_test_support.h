#pragma once
// Support of the compressed-packet tests: a message box that records what it is asked to show,
// the lhasa command as an outside judge of our archives, and a look at a packet file's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "../support/command.h"
#include "../support/host_files.h"
#include "collection/archive_check.h"
#include "collection_fixture.h"
#include "lzh/archive.h"
#include "lzh/archive_status.h"
#include "packet/message_box.h"
#include "platform/program_exit.h"

namespace zemp::testing {

// n bytes of noise, which do not compress.
inline std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// Records every message; a fatal one ends the run as the real box does.
class MessageRecorder {
 public:
  void Install() {
    SetMessageBoxHandler([this](std::string_view text, bool fatal) {
      messages.push_back(std::string(text) + (fatal ? " [fatal]" : ""));
      if (fatal) throw ProgramExit{kFailureExitCode};
    });
  }
  std::vector<std::string> messages;
};

// True when the host file begins like a compressed packet.
inline bool IsCompressedFile(const std::string& host_path) {
  char b[5] = {};
  std::FILE* f = std::fopen(host_path.c_str(), "rb");
  if (f == nullptr) return false;
  const std::size_t n = std::fread(b, 1, sizeof b, f);
  std::fclose(f);
  return n == sizeof b && ((b[0] == 'P' && b[1] == 'K') || (b[3] == 'l' && b[4] == 'h'));
}

// The stored member names of an archive (empty when it cannot be read).
inline std::vector<std::string> MemberNamesOf(std::string_view archive) {
  std::vector<std::string> names;
  Archiver archiver;
  if (archiver.OpenArchive(archive) == 0) {
    for (const HeaderRead& member : archiver.ListMembers()) names.push_back(member.header.name);
  }
  archiver.CloseArchive();
  return names;
}

// The only file lhasa extracted into a directory (it may lower-case MS-DOS names), as bytes.
inline std::string OnlyFileIn(const std::string& host_dir) {
  std::string content;
  int count = 0;
  for (const auto& e : std::filesystem::directory_iterator(host_dir)) {
    ++count;
    content += ReadHostFile(e.path());
  }
  return count == 1 ? content : "<" + std::to_string(count) + " files>";
}

inline bool HaveLhasa() { return HaveCommand("lhasa"); }

// The state of a packet file compared with its plain bytes: the same plain bytes, a compressed
// packet that gives them back, or neither.
enum class PacketState { kPlain, kCompressed, kDamaged, kMissing };

inline const char* StateName(PacketState s) {
  switch (s) {
    case PacketState::kPlain: return "plain";
    case PacketState::kCompressed: return "compressed";
    case PacketState::kDamaged: return "damaged";
    case PacketState::kMissing: return "missing";
  }
  return "?";
}

// dos_name: the packet; plain_dos_name: a file holding the packet's plain bytes; member: the bare
// member name a compressed form must carry.
inline PacketState StateOf(const std::string& host_path, const std::string& plain_bytes,
                           const std::string& dos_name, const std::string& plain_dos_name,
                           const std::string& member) {
  std::error_code ec;
  if (!std::filesystem::exists(host_path, ec)) return PacketState::kMissing;
  const std::string bytes = ReadHostFile(host_path);
  if (bytes == plain_bytes) return PacketState::kPlain;
  PacketRecord header{};
  if (plain_bytes.size() < header.size()) return PacketState::kDamaged;
  std::copy_n(plain_bytes.begin(), header.size(), header.begin());
  return CheckCompressedPacket(dos_name, plain_dos_name, member, header) == 0
             ? PacketState::kCompressed
             : PacketState::kDamaged;
}

// The state of the packet at rel in the temporary tree ("/" between names) against its plain
// bytes, which are put in a reference file at the root for the comparison. A compressed form must
// carry member, by default the packet's name with extension "___".
inline PacketState StateIn(const TempDir& tmp, const std::string& rel, const std::string& plain,
                           std::string member = {}) {
  std::string dos = "C:\\" + rel;
  std::replace(dos.begin(), dos.end(), '/', '\\');
  if (member.empty()) {
    member = rel.substr(rel.find_last_of('/') + 1);
    member = member.substr(0, member.find('.')) + ".___";
  }
  tmp.WriteFile("PLAIN.REF", plain);
  const PacketState s = StateOf(tmp.Host(rel), plain, dos, "C:\\PLAIN.REF", member);
  std::filesystem::remove(tmp.Host("PLAIN.REF"));
  return s;
}

}  // namespace zemp::testing
