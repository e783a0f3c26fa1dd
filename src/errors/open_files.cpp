#include "errors/open_files.h"

#include <algorithm>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "errors/error_box.h"

namespace zemp {
namespace {

// The table, newest entry first.
std::vector<std::shared_ptr<OpenFileEntry>> entries;
int limit = kDefaultMaxOpenFiles;
std::shared_ptr<OpenFileEntry> spare_entry;
std::uint64_t stamp_counter = 0;
bool heap_short = false;
FileFailureHandler failure_handler;

// An untyped file without a record size reads and writes records of 128 bytes.
constexpr std::uint16_t kDefaultRecordSize = 128;

// A name longer than the table keeps is never opened: cut, it would name another file.
bool NameTooLong(std::string_view name) { return name.size() > kMaxOpenFileName; }

void Stamp(OpenFileEntry& entry) { entry.use_stamp = ++stamp_counter; }

// The first entry of that exact name from the newest on; entries.end() when none.
auto FindEntry(const std::string& name) {
  return std::find_if(entries.begin(), entries.end(),
                      [&name](const auto& e) { return e->name == name; });
}

// The entry with the smallest use stamp; among equal stamps the one nearer the newest end.
const std::shared_ptr<OpenFileEntry>* LeastRecentlyUsed() {
  const std::shared_ptr<OpenFileEntry>* oldest = nullptr;
  for (const auto& e : entries) {
    if (oldest == nullptr || e->use_stamp < (*oldest)->use_stamp) oldest = &e;
  }
  return oldest;
}

void CloseLeastRecentlyUsed() {
  if (const auto* oldest = LeastRecentlyUsed()) {
    const std::string name = (*oldest)->name;  // Closefile drops the entry the name lives in
    Closefile(name);
  }
}

std::shared_ptr<OpenFileEntry> Allocate() {
  try {
    return std::make_shared<OpenFileEntry>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

bool SpareInUse() {
  return std::any_of(entries.begin(), entries.end(), [](const auto& e) { return e->spare; });
}

// An entry for a new file: room is made under the limit first; when the heap cannot supply an
// entry the least recently used file is closed, or the spare entry serves when none is open.
std::shared_ptr<OpenFileEntry> GetEntry() {
  if (static_cast<int>(entries.size()) >= limit) CloseLeastRecentlyUsed();
  std::shared_ptr<OpenFileEntry> entry = heap_short ? nullptr : Allocate();
  if (entry == nullptr && !entries.empty()) {
    CloseLeastRecentlyUsed();
    entry = Allocate();
  }
  if (entry == nullptr && !SpareInUse()) entry = spare_entry;
  if (entry == nullptr) throw std::bad_alloc();
  return entry;
}

// Opens or creates the entry's file; a failure is reported (ReportFileFailure never returns).
template <typename OpenStep>
void OpenChecked(OpenFileEntry& entry, const std::string& label, const std::string& name,
                 OpenStep open_step) {
  SetErrorContext(label + name, ActionText(), false);  // the operation in progress
  const int code = open_step(entry.file);
  ++entry.opening;  // copies of an earlier opening of this entry stay closed
  if (code != 0) ReportFileFailure({static_cast<std::uint16_t>(code), label + name, ActionText()});
}

void Link(const std::shared_ptr<OpenFileEntry>& entry, const std::string& name,
          std::uint16_t record_size) {
  entry->name = name;
  entry->kind = 1;
  entry->record_size = record_size == 0 ? kDefaultRecordSize : record_size;
  entries.insert(entries.begin(), entry);
}

}  // namespace

// --- UntypedFile

UntypedFile::UntypedFile(std::shared_ptr<OpenFileEntry> entry) : entry_(std::move(entry)) {
  if (entry_ != nullptr) {
    opening_ = entry_->opening;
    record_size_ = entry_->record_size;
    name_ = entry_->name;
  }
}

bool UntypedFile::IsOpen() const {
  return entry_ != nullptr && entry_->opening == opening_ && entry_->file.IsOpen();
}

DosFile* UntypedFile::Live() const {
  if (!IsOpen()) {
    RecordDosError(kDosInvalidHandle);
    return nullptr;
  }
  return &entry_->file;
}

int UntypedFile::BlockRead(void* buf, std::uint32_t count, std::uint32_t& done) {
  done = 0;
  DosFile* f = Live();
  if (f == nullptr) return kDosInvalidHandle;
  std::size_t bytes = 0;
  const int code = f->Read(buf, std::size_t{count} * record_size_, bytes);
  done = static_cast<std::uint32_t>(bytes / record_size_);
  return code;
}

int UntypedFile::BlockWrite(const void* buf, std::uint32_t count, std::uint32_t& done) {
  done = 0;
  DosFile* f = Live();
  if (f == nullptr) return kDosInvalidHandle;
  std::size_t bytes = 0;
  const int code = f->Write(buf, std::size_t{count} * record_size_, bytes);
  done = static_cast<std::uint32_t>(bytes / record_size_);
  return code;
}

int UntypedFile::Seek(std::int64_t record) {
  DosFile* f = Live();
  if (f == nullptr) return kDosInvalidHandle;
  if (record < 0 || record > std::numeric_limits<std::int64_t>::max() / record_size_) {
    return RecordDosError(kDosSeekError);
  }
  return f->Seek(record * record_size_);
}

int UntypedFile::FilePos(std::int64_t& record) const {
  record = 0;
  DosFile* f = Live();
  if (f == nullptr) return kDosInvalidHandle;
  const std::int64_t pos = f->Position();
  if (pos < 0) return RecordDosError(kDosSeekError);
  record = pos / record_size_;
  return kDosOk;
}

int UntypedFile::FileSize(std::int64_t& records) const {
  records = 0;
  DosFile* f = Live();
  if (f == nullptr) return kDosInvalidHandle;
  std::int64_t bytes = 0;
  const int code = f->Size(bytes);
  records = bytes / record_size_;
  return code;
}

int UntypedFile::Truncate() {
  DosFile* f = Live();
  return f == nullptr ? kDosInvalidHandle : f->Truncate();
}

int UntypedFile::GetDateTime(std::uint32_t& packed) const {
  packed = 0;
  DosFile* f = Live();
  return f == nullptr ? kDosInvalidHandle : f->GetDateTime(packed);
}

int UntypedFile::SetDateTime(std::uint32_t packed) {
  DosFile* f = Live();
  return f == nullptr ? kDosInvalidHandle : f->SetDateTime(packed);
}

// --- The table

void OpenUntypefile(std::string_view name_in, UntypedFile& file, std::uint16_t record_size) {
  const std::string name(name_in);
  std::shared_ptr<OpenFileEntry> entry;
  if (auto it = FindEntry(name); it != entries.end()) {
    entry = *it;
  } else {
    entry = GetEntry();
    OpenChecked(*entry, "OpenUntypefile - ", name, [&name](DosFile& f) {
      return NameTooLong(name) ? RecordDosError(kDosPathNotFound) : f.Open(name, FileOpenMode());
    });
    Link(entry, name, record_size);
  }
  Stamp(*entry);
  file = UntypedFile(entry);
}

void RewriteUntypedfile(std::string_view name_in, UntypedFile& file, std::uint16_t record_size) {
  const std::string name(name_in);
  Closefile(name);
  std::shared_ptr<OpenFileEntry> entry = GetEntry();
  OpenChecked(*entry, "RewriteUntypedfile - ", name, [&name](DosFile& f) {
    return NameTooLong(name) ? RecordDosError(kDosPathNotFound) : f.Create(name);
  });
  Link(entry, name, record_size);
  Stamp(*entry);
  file = UntypedFile(entry);
}

void Closefile(std::string_view name_in) {
  const std::string name(name_in);
  SetErrorContext("Closefile - " + name, ActionText(), false);  // the operation in progress
  const auto it = FindEntry(name);
  if (it == entries.end()) return;
  // The entry leaves the table before a failure is shown: the system has released the descriptor
  // even when closing reports an error, so there is nothing left to close again.
  const std::shared_ptr<OpenFileEntry> entry = *it;
  entries.erase(it);
  const int code = entry->file.Close();
  ++entry->opening;
  entry->kind = 0;
  entry->name.clear();
  if (code != 0) {
    ReportFileFailure({static_cast<std::uint16_t>(code), "Closefile - " + name, ActionText()});
  }
}

void CloseAllFiles() {
  while (!entries.empty()) Closefile(std::string(entries.front()->name));
}

void SetMaxOpenFiles(int n) {
  if (n <= 0) return;
  n = std::min(n, 255);
  while (static_cast<int>(entries.size()) > n) CloseLeastRecentlyUsed();
  limit = n;
}

void SetOpenFileMode(DosFile::Mode mode) { SetFileOpenMode(mode); }

int OpenFileCount() { return static_cast<int>(entries.size()); }
int MaxOpenFiles() { return limit; }

std::string OpenFileNames(char separator) {
  std::string names;
  for (const auto& e : entries) {
    if (!names.empty()) names += separator;
    names += e->name;
  }
  return names;
}

bool SpareEntryInUse() { return SpareInUse(); }

void StartOpenFiles() {
  // Files a previous run left open are closed without a box: that run is over.
  for (const auto& e : entries) {
    if (e->file.IsOpen()) e->file.Close();
    ++e->opening;
  }
  entries.clear();
  stamp_counter = 0;
  limit = kDefaultMaxOpenFiles;
  SetFileOpenMode(DosFile::Mode::kReadWrite);
  heap_short = false;
  spare_entry = std::make_shared<OpenFileEntry>();
  spare_entry->spare = true;
}

void SimulateEntryHeapExhausted(bool exhausted) { heap_short = exhausted; }

void SetFileFailureHandler(FileFailureHandler handler) { failure_handler = std::move(handler); }

void ReportFileFailure(const FileFailure& failure) {
  if (failure_handler) failure_handler(failure);
  throw FileFailureError(failure);
}

}  // namespace zemp
