#include "lzh/archive.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "lzh/crc16.h"
#include "lzh/decoder.h"
#include "lzh/encoder.h"
#include "lzh/file_io.h"
#include "lzh/mask_list.h"
#include "platform/dos_fs.h"
#include "platform/text_case.h"
#include "util/paths.h"
#include "util/temp_names.h"

namespace zemp {
namespace {

// One file to add: the file to read and the member name to store.
struct FileToAdd {
  std::string source;
  std::string member;
};

// The member name for a file: its path, or its bare name when the path does not fit in 79.
// A bare name longer than that cannot be stored: AddFiles refuses it with 9963.
std::string MemberName(const std::string& path) {
  if (path.size() <= kMaxMemberName) return path;
  return JustFileName(path);
}

// The output name of a member: its bare file name ('/' counts as '\'); a final lone dot (a name
// without extension as some writers store it) is dropped.
std::string OutputName(const std::string& member) {
  std::string name = member;
  std::replace(name.begin(), name.end(), '/', '\\');
  name = JustFileName(name).substr(0, kMaxPathLength);
  if (!name.empty() && name.back() == '.' && name.find('.') == name.size() - 1 && name != ".")
    name.pop_back();
  return name;
}

}  // namespace

// The running update of AddFiles: the previous archive under its first temporary name, the new
// one being written under the second.
class Archiver::Update {
 public:
  explicit Update(Archiver& a)
      : a_(a), old_name_(ArchiveOldName(a.name_)), new_name_(ArchiveNewName(a.name_)) {}

  bool Begin() {
    a_.archive_.Close();
    DosErase(old_name_);
    if (int code = DosRename(a_.name_, old_name_); code != 0) return a_.Note(code), false;
    renamed_ = true;
    if (int code = a_.archive_.Open(old_name_, DosFile::Mode::kRead); code != 0) {
      a_.Note(code);
      Undo();
      return false;
    }
    if (int code = a_.output_.Create(new_name_); code != 0) {
      a_.Note(code);
      Undo();
      return false;
    }
    return true;
  }

  // Gives the previous archive its name back and removes the partial new one.
  void Undo() {
    if (a_.output_.IsOpen()) a_.output_.Close();
    DosErase(new_name_);
    a_.archive_.Close();
    if (renamed_) DosRename(old_name_, a_.name_);
    renamed_ = false;
  }

  void Finish() {
    DosFileIo out(a_.output_, a_.status_);
    const std::uint8_t end = 0;
    out.Write(&end, 1);
    a_.output_.Truncate();  // nothing of a longer coded form stays behind the end byte
    if (a_.status_ == 0) a_.Note(a_.output_.Sync());
    a_.output_.Close();
    if (a_.status_ != 0) return Undo();
    if (int code = DosRename(new_name_, a_.name_); code != 0) {
      a_.Note(code);
      return Undo();
    }
    a_.archive_.Close();
    a_.status_ = static_cast<ArchiveStatus>(DosErase(old_name_));
    renamed_ = false;
  }

  bool IsTempFile(const std::string& full_path) const {
    return full_path == DosFullPath(old_name_) || full_path == DosFullPath(new_name_);
  }

 private:
  Archiver& a_;
  std::string old_name_, new_name_;
  bool renamed_ = false;
};

const ArchiveProgress* Archiver::Progress() const {
  return progress_enabled_ && progress_ ? &progress_ : nullptr;
}

// Adds one source file as a member at the output's position.
void Archiver::AddMember(EncoderBuffers& work, const std::string& source_name,
                         const std::string& member_name) {
  DosFile source;
  if (int code = source.Open(source_name, DosFile::Mode::kRead); code != 0) return Note(code);
  std::int64_t size64 = 0;
  if (int code = source.Size(size64); code != 0) return Note(code);
  if (size64 > 0xFFFFFFFFLL) return Note(kStatusDiskFull);  // beyond what a header holds
  const std::uint32_t size = static_cast<std::uint32_t>(size64);
  const ArchiveProgress* progress = Progress();
  if (progress && !(*progress)(0, size)) return Note(kStatusUserAbort);

  DosFileIo out(output_, status_);
  const std::uint32_t header_pos = out.Position();
  const std::uint32_t data_pos = header_pos + static_cast<std::uint32_t>(member_name.size()) + 24;
  if (!out.Seek(data_pos)) return;

  LzhHeader h;
  h.name = member_name;
  h.size = static_cast<std::uint8_t>(member_name.size() + kHeaderFixedPart);
  h.original_size = size;
  std::uint32_t stamp = 0;
  source.GetDateTime(stamp);
  h.time = static_cast<std::uint16_t>(stamp);
  h.date = static_cast<std::uint16_t>(stamp >> 16);
  std::uint8_t attr = kAttrArchive;
  DosGetAttributes(source_name, attr);
  h.attribute = attr & static_cast<std::uint8_t>(~kAttrDirectory);

  DosFileIo in(source, status_);
  if (size > 0) {
    const EncodeResult r = LzhEncode(work, in, size, out, progress, status_);
    if (status_ != 0) return;
    h.packed_size = r.packed_count;
    h.crc = r.crc;
    h.original_size = r.read_count;  // the bytes actually coded, should the file have shrunk
  }
  if (h.packed_size > h.original_size || size == 0) {
    // Stored: the coded form would be longer than the file (or the file is empty).
    h.method[3] = '0';
    if (size > 0) {
      if (!out.Seek(data_pos) || !in.Seek(0)) return;
      std::uint32_t left = h.original_size;
      std::uint16_t crc = 0;
      while (left > 0) {
        const std::size_t want = std::min<std::uint32_t>(left, kIoBlock);
        const std::size_t got = in.Read(work.input, want);
        if (status_ != 0) return;
        if (got < want) return Note(kStatusReadPastEnd);
        crc = Crc16Update(crc, work.input, got);
        if (out.Write(work.input, got) < got) return Note(kStatusDiskFull);
        left -= static_cast<std::uint32_t>(got);
      }
      if (crc != h.crc) return Note(kStatusReadPastEnd);  // the file changed under us
    }
    h.packed_size = h.original_size;
  }
  h.checksum = HeaderChecksum(h);
  std::uint8_t bytes[kMaxMemberName + 24];
  const std::size_t len = EncodeHeader(h, bytes);
  if (!out.Seek(header_pos)) return;
  if (out.Write(bytes, len) < len) return Note(kStatusDiskFull);
  out.Seek(data_pos + h.packed_size);
}

// Extracts one member to chosen_name, or under its own output name when chosen_name is empty.
void Archiver::ExtractMember(const HeaderRead& m, std::string_view chosen_name) {
  auto work = NewDecoderBuffers();
  if (!work) return Note(kStatusOutOfMemory);
  DosFileIo archive(archive_, status_);
  if (!archive.Seek(m.data_position)) return;

  const std::string out_name =
      chosen_name.empty() ? OutputName(m.header.name) : std::string(chosen_name);
  // No file name holds a control byte, and a zero byte would cut the name short on the host.
  const bool control_byte = std::any_of(out_name.begin(), out_name.end(),
                                        [](char c) { return static_cast<unsigned char>(c) < 32; });
  if (out_name.empty() || out_name == "." || out_name == ".." || control_byte ||
      DosFullPath(out_name) == DosFullPath(name_))  // never write over the archive being read
    return Note(kStatusCannotCreateMember);
  const std::string temp_name = ExtractTempName(out_name);
  DosFile out;
  if (int code = out.Create(temp_name); code != 0) {
    const bool kept = code == kStatusPathNotFound || code == kStatusInvalidDrive ||
                      code == kStatusDiskFull || code == kStatusDriveNotReady;
    return Note(kept ? code : kStatusCannotCreateMember);
  }
  DosFileIo writer(out, status_);
  DecodeResult r;
  const char digit = m.header.method[3];
  if (digit == '0') {
    r = CopyStored(*work, archive, m.header.original_size, writer, Progress(), status_);
  } else if (digit == '1') {
    r = LzhDecode(*work, archive, m.header.packed_size, m.header.original_size, writer, Progress(),
                  status_);
  } else {
    Note(kStatusUnknownMethod);
  }
  out.SetDateTime(static_cast<std::uint32_t>(m.header.time) | (static_cast<std::uint32_t>(m.header.date) << 16));
  Note(out.Close());
  if (status_ == 0) {
    if (int code = DosReplace(temp_name, out_name); code != 0) {
      Note(code == kStatusDiskFull ? code : kStatusCannotCreateMember);
    }
  }
  if (status_ != 0) {
    DosErase(temp_name);
    return;
  }
  if (r.crc != m.header.crc) status_ = kStatusBadCrc;
}

ArchiveStatus Archiver::OpenArchive(std::string_view name) {
  name_ = std::string(name.substr(0, kMaxPathLength));
  new_archive_ = false;
  first_header_ = 0;
  status_ = kStatusOk;
  if (int code = archive_.Open(name_, DosFile::Mode::kRead); code != 0) {
    status_ = static_cast<ArchiveStatus>(code);
    return status_;
  }
  DosFileIo file(archive_, status_);
  const long offset = FindFirstHeader(file, status_);
  // Nothing of an archive opened before stays: without a header the offset is 0.
  first_header_ = offset >= 0 ? static_cast<std::uint32_t>(offset) : 0;
  return status_;
}

ArchiveStatus Archiver::CreateArchive(std::string_view name) {
  const std::string full = DefaultExtension(name, "LZH").substr(0, kMaxPathLength);
  DosFile probe;
  if (probe.Open(full, DosFile::Mode::kRead) == 0) {
    probe.Close();
    status_ = kStatusCannotCreate;
    return status_;
  }
  archive_.Close();
  name_ = full;
  status_ = static_cast<ArchiveStatus>(archive_.Create(full));
  new_archive_ = true;
  return status_;
}

void Archiver::CloseArchive() {
  if (archive_.IsOpen()) archive_.Close();
}

// Adds the files in order to the archive CreateArchive has just made (the update of AddFiles).
// list_files gives the list once the update has begun (a status set there ends it).
template <typename ListFiles>
void Archiver::AddToNewArchive(const ListFiles& list_files) {
  Update update(*this);
  if (!update.Begin()) return;
  auto work = NewEncoderBuffers();
  if (!work) {
    update.Undo();
    return Note(kStatusOutOfMemory);
  }
  std::vector<FileToAdd> list;
  try {
    list = list_files(update);
  } catch (const std::bad_alloc&) {
    Note(kStatusOutOfMemory);
  }
  if (status_ != 0) return update.Undo();
  new_archive_ = false;
  if (int code = archive_.Seek(first_header_); code != 0) {
    Note(code);
    return update.Undo();
  }
  for (const FileToAdd& f : list) {
    if (f.member.size() > kMaxMemberName) {  // a header cannot hold the name, and it is never cut
      Note(kStatusCannotCreate);
      return update.Undo();
    }
    AddMember(*work, f.source, f.member);
    if (status_ != 0) return update.Undo();
  }
  update.Finish();
}

ArchiveStatus Archiver::AddFiles(std::string_view mask) {
  status_ = kStatusOk;
  progress_enabled_ = static_cast<bool>(progress_);
  MaskList masks;
  if (!AddMask(mask, masks)) {
    Note(kStatusOutOfMemory);
    return status_;
  }
  AddToNewArchive([this, &masks](const Update& update) {
    MaskList files;
    std::vector<FileToAdd> list;
    status_ = ExpandMasks(masks, files);
    if (status_ != 0) return list;
    SortMaskList(files);
    for (const MaskEntry& f : files) {
      std::string path = MaskEntryPath(f);
      if (update.IsTempFile(DosFullPath(path))) continue;
      std::string member = MemberName(path);
      list.push_back({std::move(path), std::move(member)});
    }
    return list;
  });
  return status_;
}

ArchiveStatus Archiver::AddFileAs(std::string_view source, std::string_view member_name) {
  status_ = kStatusOk;
  progress_enabled_ = static_cast<bool>(progress_);
  std::string member = UpperCaseStr(member_name.substr(0, kMaxPathLength));
  std::replace(member.begin(), member.end(), '/', '\\');
  AddToNewArchive([&](const Update&) {
    return std::vector<FileToAdd>{{std::string(source), MemberName(member)}};
  });
  return status_;
}

void Archiver::Extract(std::string_view mask, std::string_view output) {
  status_ = kStatusOk;
  MaskList masks;
  if (!AddMask(mask, masks)) return Note(kStatusOutOfMemory);
  std::vector<HeaderRead> members;
  try {
    if (!archive_.IsOpen()) return Note(kStatusFileNotOpen);
    DosFileIo file(archive_, status_);
    std::uint32_t pos = first_header_;
    while (status_ == 0) {
      HeaderRead r = ReadHeader(file, pos, status_);
      if (!r.found) break;
      pos = r.next_position;
      if (MatchesAnyMask(r.header.name, masks)) members.push_back(std::move(r));
    }
  } catch (const std::bad_alloc&) {
    return Note(kStatusOutOfMemory);
  }
  if (status_ == 0 && members.empty()) status_ = kStatusNoMatchingMember;
  if (status_ != 0) return;
  progress_enabled_ = static_cast<bool>(progress_);
  for (const HeaderRead& m : members) {
    if (IsDirectoryEntry(m.header)) continue;  // nothing to extract
    ExtractMember(m, output);
    if (status_ != 0) return;
  }
}

ArchiveStatus Archiver::ExtractFiles(std::string_view mask) {
  Extract(mask, {});
  return status_;
}

ArchiveStatus Archiver::ExtractFilesTo(std::string_view mask, std::string_view output) {
  if (output.empty()) {
    status_ = kStatusCannotCreateMember;
    return status_;
  }
  Extract(mask, output);
  return status_;
}

std::vector<HeaderRead> Archiver::ListMembers() {
  status_ = kStatusOk;
  std::vector<HeaderRead> list;
  if (!archive_.IsOpen()) {
    Note(kStatusFileNotOpen);
    return list;
  }
  DosFileIo file(archive_, status_);
  std::uint32_t pos = first_header_;
  while (status_ == 0) {
    HeaderRead r = ReadHeader(file, pos, status_);
    if (!r.found) break;
    pos = r.next_position;
    list.push_back(std::move(r));
  }
  return list;
}

}  // namespace zemp
