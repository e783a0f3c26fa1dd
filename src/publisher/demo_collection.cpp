/*
 * Turns a folder of sample topics into a ready collection. Each subfolder whose name does not
 * start with a dot is read as one topic, in sorted path order, and written to out_dir as a
 * distribution packet named after the topic. A ".title" file in the folder gives the packet title
 * from its first line, and a ".compress" file asks for the written packet to be compressed. The
 * closing note beside the topic folders, when present, is copied over. The first failure stops the
 * run with a one-line message in error, and packets already written stay.
 */
#include "publisher/demo_collection.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <vector>

#include "collection/closing_note.h"
#include "collection/compressed_packet.h"
#include "platform/dos_path.h"
#include "publisher/distribution_packet.h"

namespace zemp {

namespace {

std::string FirstLine(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

bool WriteHostFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  // This reports the stream state after the write, so a file that could not be opened or fully
  // written counts as failed.
  return static_cast<bool>(out);
}

}  // namespace

bool MakeDemoCollection(const std::string& samples_dir, const std::string& out_dir,
                        std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(out_dir, ec);
  // An out_dir that already exists passes this check, so a run may write into a directory left by
  // an earlier run.
  if (!fs::is_directory(out_dir, ec)) {
    error = out_dir + ": cannot make the directory";
    return false;
  }
  std::vector<fs::path> folders;
  for (const auto& e : fs::directory_iterator(samples_dir, ec)) {
    // Plain files in samples_dir are ignored, and so is any folder whose name starts with a dot.
    if (e.is_directory() && e.path().filename().string()[0] != '.') folders.push_back(e.path());
  }
  if (ec || folders.empty()) {
    error = samples_dir + ": no topic folders";
    return false;
  }
  // Sorting makes the packet order independent of the order in which the file system lists
  // entries.
  std::sort(folders.begin(), folders.end());
  for (const fs::path& folder : folders) {
    TopicSnippets topic;
    if (!ReadTopicFolder(folder.string(), topic, error)) return false;
    const std::string title =
        fs::exists(folder / ".title") ? FirstLine(folder / ".title") : std::string(kDefaultPacketTitle);
    const fs::path packet = fs::path(out_dir) / topic.topic;
    if (!WriteHostFile(packet, BuildDistributionPacket({topic}, title))) {
      error = packet.string() + ": cannot be written";
      return false;
    }
    if (fs::exists(folder / ".compress")) {
      // The packet is handed to the compressor by its DOS form of the absolute host path.
      // Afterwards, an empty name or a file that is not a compressed packet counts as failure.
      std::string name = HostToDosPath(fs::absolute(packet).string());
      CompressPacket(name, false);
      if (name.empty() || !IsCompressedPacket(name)) {
        error = packet.string() + ": cannot be compressed";
        return false;
      }
    }
  }
  const fs::path note = fs::path(samples_dir) / std::string(kClosingNote);
  if (fs::exists(note)) {
    // overwrite_existing lets a rerun into the same out_dir replace an earlier copy of the note.
    fs::copy_file(note, fs::path(out_dir) / std::string(kClosingNote),
                  fs::copy_options::overwrite_existing, ec);
    if (ec) {
      error = note.string() + ": cannot be copied";
      return false;
    }
  }
  return true;
}

}  // namespace zemp
