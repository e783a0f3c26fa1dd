/*
 * Reads a folder of topic sub-folders of snippet files and turns them into one packet held as a
 * byte string. ReadSnippetTree walks the sub-folders in sorted order and calls ReadTopicFolder on
 * each, which reads that folder's files in sorted order and passes each one to ParseSnippet.
 * ParseSnippet checks the small header, converts UTF-8 to code page 437 and normalises line ends
 * to CR LF. BuildDistributionPacket then numbers the snippets in that same order and writes a
 * packet header record followed by each message's header record and text blocks. Every reader
 * stops at the first fault and puts its text in error.
 */
#include "publisher/distribution_packet.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "packet/check_value.h"
#include "packet/records.h"
#include "packet/text_blocks.h"
#include "packet/topic_name.h"
#include "platform/cp437.h"
#include "util/strings.h"

namespace zemp {
namespace {

// True when the bytes are well-formed UTF-8 (lead byte and continuation bytes).
bool IsUtf8(std::string_view s) {
  // The lead byte sets extra, the number of continuation bytes: 0 for ASCII, 1 for 110xxxxx, 2 for
  // 1110xxxx and 3 for 11110xxx. 9 marks any other lead byte (a stray 10xxxxxx, or 0xF8 and up) as
  // not UTF-8.
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    const std::size_t extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : 9;
    // For a multi-byte lead this rejects continuation bytes that would run past the end: "\xC3"
    // alone gives 0+1 >= 1, so false. For ASCII the added 1 makes the test i >= size+1, which
    // never holds.
    if (extra == 9 || i + extra >= s.size() + (extra == 0 ? 1 : 0)) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) >> 6) != 2) return false;
    }
    i += extra + 1;
  }
  return true;
}

// UTF-8 text as code page 437: ASCII bytes (control bytes included) stay, every other character
// becomes its code page 437 byte ('?' when it has none).
std::string FromUtf8(std::string_view s) {
  // Called only on text that passed IsUtf8. A lead byte and the continuation bytes after it go to
  // Utf8ToCp437 as one character.
  std::string out;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t j = i + 1;
    if (static_cast<unsigned char>(s[i]) >= 0x80) {
      while (j < s.size() && (static_cast<unsigned char>(s[j]) >> 6) == 2) ++j;
      out += Utf8ToCp437(s.substr(i, j - i));
    } else {
      out += s[i];
    }
    i = j;
  }
  return out;
}

// The caller must ensure that at and at+1 are in range. Both must be digits, and their two-digit
// value must be at most max: "13" with max 12 fails.
bool Digits(std::string_view s, std::size_t at, int max) {
  if (!std::isdigit(static_cast<unsigned char>(s[at])) || !std::isdigit(static_cast<unsigned char>(s[at + 1])))
    return false;
  const int v = (s[at] - '0') * 10 + (s[at + 1] - '0');
  return v <= max;
}

// MM-DD-YY with month 01-12, day 01-31 and year 00-99. The size and dash checks come first, so
// Digits never reads past the end.
bool ValidDate(std::string_view d) {
  return d.size() == 8 && d[2] == '-' && d[5] == '-' && Digits(d, 0, 12) && Digits(d, 3, 31) &&
         Digits(d, 6, 99) && d.substr(0, 2) != "00" && d.substr(3, 2) != "00";
}

// HH:MM with hours 00-23 and minutes 00-59.
bool ValidTime(std::string_view t) {
  return t.size() == 5 && t[2] == ':' && Digits(t, 0, 23) && Digits(t, 3, 59);
}

std::string LowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// Content that is not valid UTF-8 is kept byte for byte as code page 437. The snippet is reset
// first so no field of an earlier parse remains, then To and Time get their defaults.
bool ParseSnippet(std::string_view content, Snippet& snippet, std::string& error) {
  const std::string bytes = IsUtf8(content) ? FromUtf8(content) : std::string(content);
  snippet = Snippet{};
  snippet.to = "All";
  snippet.time = "00:00";
  bool have_from = false, have_subject = false, have_date = false;

  std::size_t pos = 0;
  int line_no = 0;
  // Header lines are read until a line of only blanks. Reaching the end of the content first is an
  // error, even when every field was given.
  for (;;) {
    if (pos >= bytes.size()) {
      error = "the header does not end with an empty line";
      return false;
    }
    const std::size_t eol = bytes.find('\n', pos);
    std::string line = bytes.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
    pos = eol == std::string::npos ? bytes.size() : eol + 1;
    ++line_no;
    // Stripping the CR lets CR LF files parse like LF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (TrimBoth(line).empty()) break;

    const std::size_t colon = line.find(':');
    const std::string where = "line " + std::to_string(line_no) + ": ";
    if (colon == std::string::npos) {
      error = where + "expected \"Name: value\"";
      return false;
    }
    // Names are matched in lower case. A repeated name simply replaces the earlier value.
    const std::string key = LowerAscii(TrimBoth(line.substr(0, colon)));
    const std::string value = TrimBoth(line.substr(colon + 1));
    if (key == "from" || key == "to" || key == "subject") {
      // The limit counts bytes after conversion, so each non-ASCII character counts as one code
      // page 437 byte.
      if (value.size() > kNameWidth) {
        error = where + key + " is longer than 25 characters";
        return false;
      }
      if (key == "from") {
        snippet.from = value;
        have_from = true;
      } else if (key == "subject") {
        snippet.subject = value;
        have_subject = true;
      } else {
        snippet.to = value;
      }
    } else if (key == "date") {
      if (!ValidDate(value)) {
        error = where + "date \"" + value + "\" is not MM-DD-YY";
        return false;
      }
      snippet.date = value;
      have_date = true;
    } else if (key == "time") {
      if (!ValidTime(value)) {
        error = where + "time \"" + value + "\" is not HH:MM";
        return false;
      }
      snippet.time = value;
    } else {
      error = where + "unknown header \"" + line.substr(0, colon) + "\"";
      return false;
    }
  }
  // Only the first missing field is named, checked in the order From, Subject, Date.
  if (!have_from || !have_subject || !have_date) {
    error = std::string("missing ") + (!have_from ? "From" : !have_subject ? "Subject" : "Date") +
            " in the header";
    return false;
  }
  // The text: every line ends with CR LF, whether the file's last line had a line end or not.
  for (std::size_t start = pos; start < bytes.size();) {
    const std::size_t eol = bytes.find('\n', start);
    std::string line = bytes.substr(start, eol == std::string::npos ? std::string::npos : eol - start);
    start = eol == std::string::npos ? bytes.size() : eol + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    snippet.text += line + "\r\n";
  }
  return true;
}

// The upper-cased folder name is the topic. It must pass SafeTopicName unchanged and fit
// kTopicWidth, so "crt.zmp" is accepted as "CRT.ZMP".
bool ReadTopicFolder(const std::string& host_folder, TopicSnippets& topic, std::string& error) {
  namespace fs = std::filesystem;
  const fs::path folder(host_folder);
  const std::string name = UpperCaseStr(folder.filename().string());
  if (SafeTopicName(name) != name || name.size() > kTopicWidth) {
    error = host_folder + ": a topic folder is named like its packet file, at most 12 characters (\"CRT.ZMP\")";
    return false;
  }
  topic = TopicSnippets{name, {}};
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder, ec)) {
    // Only regular files count, and names beginning with "." are skipped.
    if (e.is_regular_file() && e.path().filename().string()[0] != '.') files.push_back(e.path());
  }
  if (ec) {
    error = host_folder + ": " + ec.message();
    return false;
  }
  // All paths share the folder, so sorting them sorts the file names byte by byte, which fixes the
  // message order.
  std::sort(files.begin(), files.end());
  for (const fs::path& file : files) {
    std::ifstream in(file, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Snippet snippet;
    std::string why = in.bad() ? "cannot be read" : "";
    // The return value is not needed: ParseSnippet sets error on every false path, so a non-empty
    // why means failure.
    if (why.empty()) ParseSnippet(content, snippet, why);
    if (!why.empty()) {
      error = file.string() + ": " + why;
      return false;
    }
    topic.snippets.push_back(std::move(snippet));
  }
  return true;
}

// On failure topics keeps the topics read before the fault. Folders without snippet files are
// dropped, and at least one topic must remain.
bool ReadSnippetTree(const std::string& host_dir, std::vector<TopicSnippets>& topics,
                     std::string& error) {
  namespace fs = std::filesystem;
  topics.clear();
  std::error_code ec;
  if (!fs::is_directory(host_dir, ec)) {
    error = host_dir + ": not a directory";
    return false;
  }
  std::vector<fs::path> folders;
  for (const auto& e : fs::directory_iterator(host_dir, ec)) {
    if (e.is_directory() && e.path().filename().string()[0] != '.') folders.push_back(e.path());
  }
  std::sort(folders.begin(), folders.end());
  for (const fs::path& folder : folders) {
    TopicSnippets topic;
    if (!ReadTopicFolder(folder.string(), topic, error)) return false;
    if (!topic.snippets.empty()) topics.push_back(std::move(topic));
  }
  if (topics.empty()) {
    error = host_dir + ": no snippet files in topic folders";
    return false;
  }
  return true;
}

// count runs across all topics, so topics of 3 and 2 snippets give messages 1 to 5. The packet
// header comes first in the output but is formatted last, because it needs the final count.
std::string BuildDistributionPacket(const std::vector<TopicSnippets>& topics, std::string_view title) {
  std::int32_t count = 0;
  std::string messages;
  for (const TopicSnippets& topic : topics) {
    for (const Snippet& s : topic.snippets) {
      const std::vector<PacketRecord> blocks = EncodeText(s.text);
      MessageHeader h;
      h.status = ' ';
      h.number = ++count;
      h.date = s.date;
      h.time = s.time;
      h.to = s.to;
      h.from = s.from;
      h.subject = s.subject;
      h.topic = topic.topic;
      // The check value is taken from the bytes of the last text block only.
      h.checkValue = TextCheckValue(RecordBytes(blocks.back()));
      // The count includes the message header record itself, hence the added 1.
      h.blockCount = static_cast<std::int32_t>(blocks.size()) + 1;
      h.activeFlag = ' ';
      h.conference = 0x2020;  // spaces: a distribution packet has no conference numbers
      h.logicalNumber = 0x2020;
      h.netTag = ' ';
      messages += RecordBytes(FormatMessageHeader(h));
      for (const PacketRecord& b : blocks) messages += RecordBytes(b);
    }
  }
  return std::string(RecordBytes(FormatPacketHeader(count, title))) + messages;
}

}  // namespace zemp
