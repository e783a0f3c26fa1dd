/*
 * Implements show, grep and export of zemptool, the commands that read topic packets. PacketsOf
 * turns an argument into packets, each with its host path, DOS path and name: the file itself, or
 * each packet ListTopics finds in a directory. OpenPacket opens one and warns about damage found
 * in it. Each command then walks topic.Messages(). Misuse exits with 2 through Usage, failures
 * with 1 through Fail, and grep also exits with 1 when nothing matched.
 */
#include "read_commands.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

#include "command_errors.h"
#include "packet/topic_name.h"
#include "platform/cp437.h"
#include "platform/dos_path.h"
#include "reader/collection_search.h"
#include "reader/message_text.h"
#include "reader/topic_packet.h"
#include "util/paths.h"
#include "util/strings.h"
#include "viewer/search_match.h"

namespace zemp {

const char* const kReadCommandsUsage =
    "  show PACKET NUMBER                  a message as a snippet file\n"
    "  grep [-i] TEXT DIR-OR-PACKET...     packet:number:subject:line of each match\n"
    "  export PACKET-OR-DIR OUTDIR         snippet files, a folder per topic packet\n";

namespace {

namespace fs = std::filesystem;

using tool::Fail;
using tool::Usage;

// A packet given on the command line: its host path checked, its DOS path for the readers.
struct NamedPacket {
  std::string host;
  std::string dos;
  std::string name;  // file name as given
};

// The packets an argument names: the file itself, or every *.ZMP of a directory. An empty list
// and a message in error when the argument names neither.
std::vector<NamedPacket> PacketsOf(const std::string& arg, std::string& error) {
  std::vector<NamedPacket> packets;
  std::error_code ec;
  // A name with no DOS path lies outside the drive and cannot be opened by the packet readers, so
  // it is refused before its kind is checked.
  const std::string dos = HostToDosPath(fs::absolute(arg, ec).string());
  if (dos.empty()) {
    error = arg + ": cannot be read";
  } else if (fs::is_directory(arg, ec)) {
    for (const TopicInfo& t : ListTopics(dos)) {
      // The host path joins the argument with the packet's name; the DOS path comes from
      // ListTopics.
      packets.push_back({(fs::path(arg) / t.name).string(), t.path, t.name});
    }
    if (packets.empty()) error = arg + ": no packet files (*.ZMP)";
  } else if (fs::is_regular_file(arg, ec)) {
    packets.push_back({arg, dos, fs::path(arg).filename().string()});
  } else {
    error = arg + ": no such file or directory";
  }
  return packets;
}

// Opens a packet; a damaged one is reported on standard error and read as far as it goes.
bool OpenPacket(const NamedPacket& p, TopicPacket& topic) {
  if (!topic.Open(p.dos)) {
    Fail(p.host + ": " + topic.Fault());
    return false;
  }
  if (!topic.Fault().empty()) std::cerr << "zemptool: " << p.host << ": " << topic.Fault() << "\n";
  return true;
}

bool WriteNewFile(const fs::path& path, const std::string& bytes) {
  std::error_code ec;
  // An existing file is never overwritten; both that case and a failed write give false.
  if (fs::exists(path, ec)) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace

int ShowCommand(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage("show PACKET NUMBER");
  std::int32_t number = 0;
  // The number must parse and be positive; anything else is misuse, not a failure.
  if (!TextToLong(args[1], number) || number <= 0) return Usage("show PACKET NUMBER");
  std::string error;
  const auto packets = PacketsOf(args[0], error);
  // A directory holding exactly one packet also yields one entry, so it is refused here by its own
  // check.
  if (packets.size() != 1 || fs::is_directory(args[0])) {
    return Fail(error.empty() ? args[0] + ": not a packet file" : error);
  }
  TopicPacket topic;
  if (!OpenPacket(packets[0], topic)) return 1;
  for (const MessageEntry& m : topic.Messages()) {
    if (m.header.number != number) continue;
    std::cout << SnippetFileText(m.header, topic.StoredBlocks(m));
    return 0;
  }
  return Fail(args[0] + ": no message " + args[1]);
}

int GrepCommand(const std::vector<std::string>& args) {
  std::size_t at = 0;
  bool ignore_case = false;
  // -i is recognised only as the first argument; later ones are taken as text or packet names.
  if (at < args.size() && args[at] == "-i") {
    ignore_case = true;
    ++at;
  }
  if (args.size() < at + 2) return Usage("grep [-i] TEXT DIR-OR-PACKET...");
  const std::string text = Utf8ToCp437(args[at]);
  if (text.empty()) return Usage("grep [-i] TEXT DIR-OR-PACKET...");
  // The flag given is whether case matters, so -i turns it off both here and in SearchTopic.
  const std::string search = PrepareSearchText(text, !ignore_case);
  // Stays 1 until a match is printed: 0 means something matched, 1 means nothing did.
  int status = 1;
  bool failed = false;
  for (std::size_t i = at + 1; i < args.size(); ++i) {
    std::string error;
    const auto packets = PacketsOf(args[i], error);
    if (!error.empty()) {
      Fail(error);
      failed = true;
    }
    for (const NamedPacket& p : packets) {
      TopicPacket topic;
      if (!OpenPacket(p, topic)) {
        failed = true;
        continue;
      }
      SearchTopic(topic, p.name, search, !ignore_case, true, [&](const SearchHit& hit) {
        std::cout << p.host << ":" << hit.number << ":" << TextToUtf8(hit.subject) << ":"
                  << TextToUtf8(hit.line) << "\n";
        status = 0;
        return true;
      });
    }
  }
  // A name that could not be read or a packet that did not open gives 1 even when other packets
  // matched.
  return failed ? 1 : status;
}

int ExportCommand(const std::vector<std::string>& args) {
  if (args.size() != 2) return Usage("export PACKET-OR-DIR OUTDIR");
  std::string error;
  const auto packets = PacketsOf(args[0], error);
  if (!error.empty()) return Fail(error);
  const fs::path out_dir(args[1]);
  std::error_code ec;
  fs::create_directories(out_dir, ec);
  if (ec || !fs::is_directory(out_dir)) return Fail(args[1] + ": cannot make the directory");

  // Each topic folder numbers its files from 1, so names stay unique within a folder while
  // messages of several packets share it.
  std::map<std::string, int> per_folder;  // files written into each topic folder
  int written = 0;
  for (const NamedPacket& p : packets) {
    TopicPacket topic;
    // One packet that does not open stops the whole export, unlike grep, which goes on with the
    // next.
    if (!OpenPacket(p, topic)) return 1;
    for (const MessageEntry& m : topic.Messages()) {
      // A distribution packet names each message's topic packet; a topic packet's messages
      // carry an update tag or nothing there and go into the folder of the packet itself.
      std::string folder = SafeTopicName(m.header.topic);
      // Without a topic name the folder is the packet's own file name in upper case, for example
      // SCIENCE.ZMP.
      if (folder.empty()) folder = UpperCaseStr(p.name);
      const fs::path dir = out_dir / folder;
      fs::create_directories(dir, ec);
      const int n = ++per_folder[folder];
      const std::string file =
          NumberText(n, 5, true) + "-" + SafeFileStem(m.header.subject) + ".txt";
      // Stops at the first file that exists or cannot be written; files already written stay in
      // place.
      if (!WriteNewFile(dir / file, SnippetFileText(m.header, topic.StoredBlocks(m)))) {
        return Fail((dir / file).string() + ": exists already or cannot be written");
      }
      ++written;
    }
    // The per-packet summary with its title is printed only when a single packet was given.
    if (packets.size() == 1) {
      std::cout << p.host << ": " << topic.Messages().size() << " messages, title \""
                << TextToUtf8(topic.Header().title) << "\"\n";
    }
  }
  std::cout << args[1] << ": " << written << " snippet files in " << per_folder.size()
            << " topic folders\n";
  return 0;
}

}  // namespace zemp
