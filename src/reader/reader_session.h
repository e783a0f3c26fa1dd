#pragma once
// What one run of the reader works with: the collection directory, the run's settings, its
// private temporary directory, the topic opened last (kept while its file stays as it was), and counts for the
// summary printed at the end.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "collection/reader_settings.h"
#include "reader/private_temp.h"
#include "reader/topic_packet.h"
#include "viewer/text_browser.h"

namespace zemp {

struct ReaderCounts {
  int topics_opened = 0;
  int messages_viewed = 0;
  int messages_extracted = 0;
  int messages_printed = 0;
  int searches = 0;
};

// The file in the private directory that holds a large compressed topic while it is open.
inline constexpr std::string_view kSpillFileName = "TOPIC.ZMP";

class ReaderSession {
 public:
  ReaderSession(std::string dir, ReaderSettings& settings)
      : dir_(std::move(dir)), settings_(settings) {}

  const std::string& Dir() const { return dir_; }
  void SetDir(std::string dir) { dir_ = std::move(dir); }
  ReaderSettings& Settings() { return settings_; }
  const PrivateTempDir& Temp() const { return temp_; }
  ReaderCounts& Counts() { return counts_; }
  // What the message viewer keeps from one message to the next.
  BrowserMemory& ViewerMemory() { return viewer_memory_; }
  // The text the search dialog offers: the last one asked for in this session.
  std::string& SearchText() { return search_text_; }

  // The topic packet at path, opened afresh when fresh is set or unless the one opened last is
  // that file unchanged (same size and modification time). A damaged packet is shown in a message
  // naming it, once per opening.
  TopicPacket& Topic(std::string_view path, bool fresh = false);

 private:
  std::string dir_;
  ReaderSettings& settings_;  // the program run's
  PrivateTempDir temp_;
  ReaderCounts counts_;
  BrowserMemory viewer_memory_;
  std::string search_text_;
  TopicPacket topic_;
  std::int64_t topic_size_ = -1;
  std::int64_t topic_time_ = 0;
};

// The file's size and modification time in nanoseconds; false when they cannot be had.
bool FileStamp(std::string_view path, std::int64_t& size, std::int64_t& time_ns);

}  // namespace zemp
