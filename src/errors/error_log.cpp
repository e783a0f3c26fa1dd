/*
 * Builds one LAST.ERR entry as text and appends it through the DOS file layer. An existing log is
 * opened read-write and positioned at its end; otherwise a new one is created. Any failing step
 * makes AppendErrorLog return false.
 */
#include "errors/error_log.h"

#include "platform/dos_fs.h"
#include "platform/process.h"
#include "util/dates.h"
#include "util/strings.h"

namespace zemp {
namespace {

// The program's own path as the command line gave it: its DOS form, or the host path when the
// program lies outside the drive.
std::string ProgramPath() {
  std::string path = OwnDosPath();
  // An empty DOS path means the program lies outside the drive, so the host path is used.
  return path.empty() ? OwnHostPath() : path;
}

bool LogExists() {
  std::uint8_t attr = 0;
  // A directory named LAST.ERR counts as no log, so Create is tried.
  return DosGetAttributes(kErrorLogName, attr) == kDosOk && (attr & kAttrDirectory) == 0;
}

}  // namespace

std::string ErrorLogEntry(std::string_view source, std::uint16_t code, std::string_view address) {
  std::string entry;
  entry += "Date   : " + LongDateText() + " " + TimeText12() + "\r\n";
  entry += "Prog   : " + ProgramPath() + "\r\n";
  entry += "Source : ";
  entry += source;
  entry += "\r\n";
  entry += "Error  : " + NumberText(code, 0, false) + " ,$" + HexText(code, 4) + "\r\n";
  entry += "Addr   : ";
  entry += address;
  entry += "\r\n\r\n";
  return entry;
}

bool AppendErrorLog(std::string_view source, std::uint16_t code, std::string_view address) {
  const std::string entry = ErrorLogEntry(source, code, address);
  DosFile log;
  if (LogExists()) {
    std::int64_t size = 0;
    // A failed open, size query or seek returns false before anything is written.
    if (log.Open(kErrorLogName, DosFile::Mode::kReadWrite) != kDosOk || log.Size(size) != kDosOk ||
        log.Seek(size) != kDosOk) {
      return false;
    }
  } else if (log.Create(kErrorLogName) != kDosOk) {
    return false;
  }
  std::size_t done = 0;
  const bool written = log.Write(entry.data(), entry.size(), done) == kDosOk && done == entry.size();
  // Close is attempted even after a short write; true needs both a full write and a successful
  // close.
  return log.Close() == kDosOk && written;
}

}  // namespace zemp
