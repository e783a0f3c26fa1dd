#pragma once
// Building a distribution packet from snippet files, for publishers: a folder holds one sub-folder
// per topic packet (named like the packet, "CRT.ZMP"), and each sub-folder one text file per
// snippet. A snippet file starts with a small header, then a blank line, then the snippet text:
//
//   From: Dana Whitfield
//   To: All                  (optional, "All" when left out)
//   Subject: Hide the text cursor
//   Date: 06-02-94           (month-day-year)
//   Time: 12:00              (optional, "00:00" when left out)
//
// Names are read case-insensitively; From, To and Subject hold at most 25 characters. Files are
// UTF-8 (or plain code page 437 bytes); the text is stored in code page 437. Messages are numbered
// 1, 2, 3 ... in the byte order of the topic folder names and, within a topic, of the file names.
#include <string>
#include <string_view>
#include <vector>

namespace zemp {

struct Snippet {
  std::string from, to, subject, date, time;
  std::string text;  // code page 437, CR LF line ends, no end mark
};

struct TopicSnippets {
  std::string topic;  // the packet's file name, upper case ("CRT.ZMP")
  std::vector<Snippet> snippets;
};

inline constexpr std::string_view kDefaultPacketTitle = "ZEMP UPDATE";

// Parses the content of one snippet file. On failure error says what is wrong (with the line).
bool ParseSnippet(std::string_view content, Snippet& snippet, std::string& error);

// Reads one topic folder (host path): every file in it not starting with "." is a snippet; the
// topic is the folder's name, upper-cased.
bool ReadTopicFolder(const std::string& host_folder, TopicSnippets& topic, std::string& error);

// Reads the snippet folder (host path): every sub-folder a topic, every file in it not starting
// with "." a snippet. On failure error names the file and the fault.
bool ReadSnippetTree(const std::string& host_dir, std::vector<TopicSnippets>& topics,
                     std::string& error);

// The packet file of the snippets: the packet header record with the title and the message count,
// then every message, numbered from 1, with its topic packet's name in the topic field.
std::string BuildDistributionPacket(const std::vector<TopicSnippets>& topics, std::string_view title);

}  // namespace zemp
