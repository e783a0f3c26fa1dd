/*
 * Saves messages as new text files without overwriting any, and prints them. Each step stops at
 * the first failure.
 */
#include "reader/extract_print.h"

#include "platform/dos_fs.h"
#include "platform/dos_path.h"
#include "reader/message_text.h"
#include "ui/printer.h"
#include "util/files.h"
#include "util/paths.h"
#include "util/strings.h"

namespace zemp {
namespace {

// The first name of stem.ext, stem-2.ext, ... that no file has yet; the stem keeps its case.
std::string FreeName(std::string_view dir, const std::string& stem, std::string_view ext) {
  // An empty ext means no dot. When SORT.PAS is taken, the names tried next are SORT-2.PAS,
  // SORT-3.PAS and so on.
  const std::string dot_ext = ext.empty() ? std::string() : "." + std::string(ext);
  const std::string base = AddBackslash(DosFullPath(dir));
  std::string name = base + stem + dot_ext;
  for (int n = 2; AnyEntryExists(name); ++n) name = base + stem + "-" + std::to_string(n) + dot_ext;
  return name;
}

// Returns the first non-zero code from create, write or close. Once the file is created, any
// failure erases it so no partial file stays.
int WriteNewFile(const std::string& name, const std::string& bytes) {
  DosFile file;
  int code = file.Create(name);
  if (code != 0) return code;
  std::size_t put = 0;
  code = file.Write(bytes.data(), bytes.size(), put);
  const int closed = file.Close();
  if (code == 0) code = closed;
  if (code != 0) DosErase(name);
  return code;
}

}  // namespace

// The folder is checked before anything is written. The first failing message stops the run; files
// already written stay and are listed in files.
ExtractResult ExtractMessages(TopicPacket& topic, const std::vector<const MessageEntry*>& messages,
                              std::string_view dir, std::string_view ext, bool original) {
  ExtractResult result;
  if (!DirExists(dir)) {
    result.error = "No directory " + std::string(dir);
    return result;
  }
  for (const MessageEntry* m : messages) {
    const std::string name = FreeName(dir, SafeFileStem(m->header.subject), ext);
    const int code = WriteNewFile(name, ExtractText(topic.StoredBlocks(*m), original));
    if (code != 0) {
      result.error = "Can not write " + name + " (error " + std::to_string(code) + ")";
      return result;
    }
    result.files.push_back(name);
  }
  return result;
}

// One file gives its full path; several give the count, the first and last names and the folder of
// the first. Any error follows after "; ". No files and no error give an empty text.
std::string ExtractSummary(const ExtractResult& r) {
  std::string text;
  if (r.files.size() == 1) {
    text = "Extracted to " + r.files[0];
  } else if (!r.files.empty()) {
    text = std::to_string(r.files.size()) + " extracted: " + NameExtPart(r.files.front()) +
           " .. " + NameExtPart(r.files.back()) + " in " + DirPart(r.files.front());
  }
  if (!r.error.empty()) text = text.empty() ? r.error : text + "; " + r.error;
  return text;
}

// Stops at the first non-zero port status, possibly partway through a message; messages before it
// are already printed.
int PrintMessages(TopicPacket& topic, const std::vector<const MessageEntry*>& messages,
                  std::string_view topic_name) {
  for (const MessageEntry* m : messages) {
    const MessageHeader& h = m->header;
    const std::string lines[] = {
        "From   : " + FieldText(h.from),
        "To     : " + FieldText(h.to),
        "Subject: " + FieldText(h.subject),
        "Date   : " + FieldText(h.date) + " " + FieldText(h.time),
        "Topic  : " + std::string(topic_name) + "  #" + std::to_string(h.number),
        ""};
    for (const std::string& line : lines) {
      if (const int status = PrinterWriteLine(line)) return status;
    }
    for (const std::string& line : StoredTextLines(topic.StoredBlocks(*m))) {
      if (const int status = PrinterWriteLine(line)) return status;
    }
    // A form feed after every message starts the next one on a new page.
    if (const int status = PrinterWrite("\f")) return status;
  }
  return 0;
}

}  // namespace zemp
