/*
 * Takes a packet file's size and modification time from the host file system, and uses that stamp
 * either to hand back the session's last opened topic as it is or to open it again.
 */
#include "reader/reader_session.h"

#include <sys/stat.h>

#include "packet/message_box.h"
#include "platform/dos_path.h"
#include "util/paths.h"

namespace zemp {

bool FileStamp(std::string_view path, std::int64_t& size, std::int64_t& time_ns) {
  std::string host;
  struct stat st;
  // If either step fails, size and time_ns keep the values they had.
  if (DosToHostPath(path, host) != 0 || ::stat(host.c_str(), &st) != 0) return false;
  size = st.st_size;
  time_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  return true;
}

TopicPacket& ReaderSession::Topic(std::string_view path, bool fresh) {
  std::int64_t size = -1;
  std::int64_t time = 0;
  const bool stamped = FileStamp(path, size, time);
  if (!fresh && stamped && topic_.Path() == path && size == topic_size_ && time == topic_time_) {
    return topic_;
  }
  // A large compressed topic is expanded into the private directory instead of memory.
  const bool opened = topic_.Open(path, temp_.DosFile(kSpillFileName));
  // -1 marks a missing stamp, which a later stamped call never matches, so the topic is then
  // opened again.
  topic_size_ = stamped ? size : -1;
  topic_time_ = time;
  ++counts_.topics_opened;
  if (!topic_.Fault().empty()) {
    ShowMessageBox(NameExtPart(path) + " : " + topic_.Fault(), false);
  }
  if (!opened) topic_size_ = -1;
  return topic_;
}

}  // namespace zemp
