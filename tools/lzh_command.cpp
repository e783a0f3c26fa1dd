/*
 * Runs "zemptool lzh". RunLzhCommand picks a subcommand by its letter and argument count and hands
 * it to Add, Extract or List. Each of these drives one Archiver through create or open, then the
 * work, then CloseArchive. A nonzero ArchiveStatus is printed on standard error with its text and
 * number and gives exit code 1; wrong arguments print the usage lines and give 2.
 */
#include "lzh_command.h"

#include <cstdio>

#include "lzh/archive.h"
#include "lzh/status_text.h"
#include "util/paths.h"

namespace zemp {

const char* const kLzhCommandUsage =
    "  lzh a ARCHIVE FILE-OR-MASK          new ARCHIVE of the files the mask finds\n"
    "  lzh x ARCHIVE [MASK]                extract members (all: *.*) here\n"
    "  lzh l ARCHIVE                       list members: name, method, sizes, CRC\n";

namespace {


// Prints "zemptool: what: status text" and gives exit code 1 when the operation failed.
bool Failed(ArchiveStatus status, const char* what, const std::string& name) {
  // Zero is success and prints nothing; any other status is printed and reported as failure.
  if (status == 0) return false;
  std::fprintf(stderr, "zemptool: %s %s: %s (%u)\n", what, name.c_str(), StatusText(status).c_str(),
               static_cast<unsigned>(status));
  return true;
}

int Add(const std::string& archive, const std::string& mask) {
  Archiver archiver;
  const ArchiveStatus created = archiver.CreateArchive(archive);
  // A cannot-create status is reported as the target already existing, naming the file as
  // CreateArchive tried it, rather than by its status text.
  if (created == kStatusCannotCreate) {
    // The name as CreateArchive tried it (".LZH" added to a name without extension).
    const std::string tried = DefaultExtension(archive, "LZH");
    std::fprintf(stderr, "zemptool: %s exists; the archive is always made new\n", tried.c_str());
    return 1;
  }
  if (Failed(created, "cannot create", archive)) return 1;
  const bool failed = Failed(archiver.AddFiles(mask), "cannot add", mask);
  // CloseArchive runs even when adding failed, so the archive is closed on every path past a
  // successful create.
  archiver.CloseArchive();
  return failed ? 1 : 0;
}

int Extract(const std::string& archive, const std::string& mask) {
  Archiver archiver;
  if (Failed(archiver.OpenArchive(archive), "cannot open", archive)) return 1;
  const bool failed = Failed(archiver.ExtractFiles(mask), "cannot extract from", archive);
  archiver.CloseArchive();
  return failed ? 1 : 0;
}

int List(const std::string& archive) {
  Archiver archiver;
  if (Failed(archiver.OpenArchive(archive), "cannot open", archive)) return 1;
  // The status is read after ListMembers: a read error sets exit code 1, but the members read
  // before it are still listed with their totals.
  const std::vector<HeaderRead> members = archiver.ListMembers();
  const bool failed = Failed(archiver.status(), "cannot read", archive);
  std::printf("%-40s %-6s %10s %10s %s\n", "member", "method", "packed", "original", "crc");
  // Sums are kept in unsigned long long so that many large members do not overflow the totals.
  unsigned long long packed = 0, original = 0;
  for (const HeaderRead& m : members) {
    const LzhHeader& h = m.header;
    std::printf("%-40s %.5s  %10u %10u %04X\n", h.name.c_str(), h.method, h.packed_size, h.original_size, h.crc);
    packed += h.packed_size;
    original += h.original_size;
  }
  std::printf("%zu member(s), %llu bytes packed, %llu bytes original\n", members.size(), packed, original);
  archiver.CloseArchive();
  return failed ? 1 : 0;
}

}  // namespace

int RunLzhCommand(const std::vector<std::string>& args) {
  const std::string cmd = args.empty() ? "" : args[0];
  if (cmd == "a" && args.size() == 3) return Add(args[1], args[2]);
  // More than one argument after the archive usually means the shell expanded an unquoted mask,
  // which gets its own hint instead of the usage text.
  if (cmd == "a" && args.size() > 3) {
    std::fputs("zemptool: give one file or mask (quote a mask so the shell leaves it alone)\n", stderr);
    return 2;
  }
  if (cmd == "x" && (args.size() == 2 || args.size() == 3)) return Extract(args[1], args.size() == 3 ? args[2] : "*.*");
  if (cmd == "l" && args.size() == 2) return List(args[1]);
  std::fputs("usage: zemptool COMMAND ARGUMENT...\n", stderr);
  std::fputs(kLzhCommandUsage, stderr);
  return 2;
}

}  // namespace zemp
