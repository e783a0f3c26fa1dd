/*
 * Implements the publisher commands of zemptool: pack, list, append-payload and demo-collection.
 * Each checks its argument count first and answers misuse through Usage with exit code 2, and
 * failures through Fail with exit code 1. pack builds the whole packet in memory and writes it
 * through a .tmp file that is renamed into place. list works on a copy in a scratch directory, so
 * a compressed packet can be expanded without changing the given file. list and demo-collection
 * route message box text to standard error and turn a ProgramExit or FileFailureError thrown by
 * the packet code into an exit code.
 */
#include "packet_commands.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iostream>

#include "collection/compressed_packet.h"
#include "command_errors.h"
#include "errors/file_failure.h"
#include "packet/message_box.h"
#include "packet/reading.h"
#include "packet/store.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "platform/program_exit.h"
#include "publisher/demo_collection.h"
#include "publisher/distribution_packet.h"
#include "publisher/installer_payload.h"
#include "util/strings.h"

namespace zemp {

const char* const kPacketCommandsUsage =
    "  pack SNIPPETS-DIR OUT.ZMP [TITLE]   distribution packet from snippet files\n"
    "  list PACKET                         a packet's messages (plain or compressed)\n"
    "  append-payload INSTALLER PACKET OUT installer OUT carrying PACKET\n"
    "  demo-collection SAMPLES-DIR OUT-DIR topic packets to try the installer on\n";

namespace {

using tool::Fail;
using tool::Usage;

// Reports of the packet and collection code go to standard error.
void ReportToStandardError() {
  // The handler stays installed for the rest of the process; its second argument is ignored, so
  // every report is printed the same way.
  SetMessageBoxHandler([](std::string_view text, bool) { std::cerr << "zemptool: " << text << "\n"; });
}

// A temporary host directory, removed with its content at the end.
class ScratchDir {
 public:
  ScratchDir() {
    // mkdtemp replaces the X's in the array with a unique name and creates the directory; on
    // failure path_ stays empty and callers must check path() before use.
    char templ[] = "/tmp/zemptool_XXXXXX";
    if (mkdtemp(templ) != nullptr) path_ = templ;
  }
  ~ScratchDir() {
    std::error_code ec;
    // The error_code overload reports failures instead of throwing, so the destructor never
    // throws.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  // Not copyable, so exactly one object removes the directory.
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

}  // namespace

int PackCommand(const std::vector<std::string>& args) {
  if (args.size() < 2 || args.size() > 3) return Usage("pack SNIPPETS-DIR OUT.ZMP [TITLE]");
  const std::string title = args.size() == 3 ? args[2] : std::string(kDefaultPacketTitle);
  // Titles over 64 characters are refused before any snippet file is read.
  if (title.size() > 64) return Fail("the title has more than 64 characters");
  std::vector<TopicSnippets> topics;
  std::string error;
  if (!ReadSnippetTree(args[0], topics, error)) return Fail(error);
  std::size_t count = 0;
  for (const auto& t : topics) count += t.snippets.size();
  if (count > 99999) return Fail("more than 99999 snippets");

  const std::string packet = BuildDistributionPacket(topics, title);
  // Writing NAME.tmp first and renaming it keeps an existing OUT.ZMP untouched unless the new
  // packet was written in full.
  const std::string temp = args[1] + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(packet.data(), static_cast<std::streamsize>(packet.size()));
    // flush returns the stream, which tests false after any failed write; the partial temporary
    // file is then removed.
    if (!out.flush()) {
      std::filesystem::remove(temp);
      return Fail("cannot write " + temp);
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, args[1], ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return Fail("cannot write " + args[1]);
  }
  std::cout << args[1] << ": " << count << " messages in " << topics.size() << " topics\n";
  return 0;
}

int ListCommand(const std::vector<std::string>& args) {
  if (args.size() != 1) return Usage("list PACKET");
  namespace fs = std::filesystem;
  std::error_code ec;
  // Missing names and directories both end here, before any scratch directory is made.
  if (!fs::is_regular_file(args[0], ec)) return Fail(args[0] + ": no such file");
  PacketStore store;
  ReportToStandardError();
  try {
    // A compressed packet is expanded in a scratch copy under its own name (its archive member
    // is named after it); the file itself is never changed.
    ScratchDir scratch;
    // Returning from inside the try still runs the ScratchDir destructor, which removes the
    // directory and the copy.
    if (scratch.path().empty()) return Fail("cannot make a temporary directory");
    // The copy is named by the given file name in upper case, so the archive member named after it
    // is found on expansion.
    const fs::path copy = fs::path(scratch.path()) / UpperCaseStr(fs::path(args[0]).filename().string());
    fs::copy_file(args[0], copy, ec);
    if (ec) return Fail(args[0] + ": cannot be read");
    std::string name = HostToDosPath(copy.string());
    // The readers take only DOS paths, so a scratch directory outside the drive root cannot be
    // used.
    if (name.empty()) return Fail("the temporary directory lies outside the drive");
    if (IsCompressedPacket(name)) {
      ExpandPacket(name);
      // A packet still compressed after ExpandPacket means the expansion did not succeed.
      if (IsCompressedPacket(name)) return Fail(args[0] + ": cannot be expanded");
    }
    store.Reading().BuildMessageIndex(name);
    for (const IndexEntry& entry : store.Reading().CurrentMessageIndex()) {
      std::cout << Cp437ToUtf8(entry.line) << "\n";
    }
    // Closed before the ScratchDir destructor removes the copy it read.
    store.Reading().CloseWorkPacket();
  } catch (const ProgramExit&) {
    return 1;
  } catch (const FileFailureError& e) {
    return Fail(e.what());
  }
  return 0;
}

int AppendPayloadCommand(const std::vector<std::string>& args) {
  if (args.size() != 3) return Usage("append-payload INSTALLER PACKET OUT");
  const std::string error = AppendPayload(args[0], args[1], args[2]);
  if (!error.empty()) return Fail(error);
  return 0;
}

int DemoCollectionCommand(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage("demo-collection SAMPLES-DIR OUT-DIR");
  ReportToStandardError();
  std::string error;
  try {
    if (!MakeDemoCollection(args[0], args[1], error)) return Fail(error);
  } catch (const ProgramExit&) {
    return 1;
  } catch (const FileFailureError& e) {
    return Fail(e.what());
  }
  return 0;
}

}  // namespace zemp
