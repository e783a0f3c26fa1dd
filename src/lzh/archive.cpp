#include "lzh/archive.h"

#include <algorithm>
#include <cstring>
#include <functional>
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

struct ArchiverState {
  std::string name;
  DosFile archive;  // the archive being read, or while adding the previous one under ".)1("
  DosFile output;   // the archive being written while adding (".)2(")
  bool new_archive = false;
  std::uint32_t first_header = 0;
  ArchiveProgress progress;
  bool progress_enabled = false;
};

ArchiverState& State() {
  static ArchiverState state;
  return state;
}

void SetStatus(int code) {
  if (code != 0 && ArchiveStatus == 0) ArchiveStatus = static_cast<std::uint16_t>(code);
}

const ArchiveProgress* Progress() {
  ArchiverState& s = State();
  return s.progress_enabled && s.progress ? &s.progress : nullptr;
}

// The running update of AddFiles: the previous archive under its first temporary name, the new
// one being written under the second.
class Update {
 public:
  explicit Update(ArchiverState& s)
      : s_(s), old_name_(ArchiveOldName(s.name)), new_name_(ArchiveNewName(s.name)) {}

  bool Begin() {
    s_.archive.Close();
    DosErase(old_name_);
    if (int code = DosRename(s_.name, old_name_); code != 0) return SetStatus(code), false;
    renamed_ = true;
    if (int code = s_.archive.Open(old_name_, DosFile::Mode::kRead); code != 0) {
      SetStatus(code);
      Undo();
      return false;
    }
    if (int code = s_.output.Create(new_name_); code != 0) {
      SetStatus(code);
      Undo();
      return false;
    }
    return true;
  }

  // Gives the previous archive its name back and removes the partial new one.
  void Undo() {
    if (s_.output.IsOpen()) s_.output.Close();
    DosErase(new_name_);
    s_.archive.Close();
    if (renamed_) DosRename(old_name_, s_.name);
    renamed_ = false;
  }

  void Finish() {
    DosFileIo out(s_.output);
    const std::uint8_t end = 0;
    out.Write(&end, 1);
    s_.output.Truncate();  // nothing of a longer coded form stays behind the end byte
    if (ArchiveStatus == 0) SetStatus(s_.output.Sync());
    s_.output.Close();
    if (ArchiveStatus != 0) return Undo();
    if (int code = DosRename(new_name_, s_.name); code != 0) {
      SetStatus(code);
      return Undo();
    }
    s_.archive.Close();
    ArchiveStatus = static_cast<std::uint16_t>(DosErase(old_name_));
    renamed_ = false;
  }

  bool IsTempFile(const std::string& full_path) const {
    return full_path == DosFullPath(old_name_) || full_path == DosFullPath(new_name_);
  }

 private:
  ArchiverState& s_;
  std::string old_name_, new_name_;
  bool renamed_ = false;
};

// The member name for a file: its path, or its bare name when the path does not fit in 79.
// A bare name longer than that cannot be stored: AddFiles refuses it with 9963.
std::string MemberName(const std::string& path) {
  if (path.size() <= kMaxMemberName) return path;
  return JustFileName(path);
}

// Adds one source file as a member at the output's position.
void AddMember(ArchiverState& s, EncoderBuffers& work, const std::string& source_name,
               const std::string& member_name) {
  DosFile source;
  if (int code = source.Open(source_name, DosFile::Mode::kRead); code != 0) return SetStatus(code);
  std::int64_t size64 = 0;
  if (int code = source.Size(size64); code != 0) return SetStatus(code);
  if (size64 > 0xFFFFFFFFLL) return SetStatus(kStatusDiskFull);  // beyond what a header holds
  const std::uint32_t size = static_cast<std::uint32_t>(size64);
  const ArchiveProgress* progress = Progress();
  if (progress && !(*progress)(0, size)) return SetStatus(kStatusUserAbort);

  DosFileIo out(s.output);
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

  DosFileIo in(source);
  if (size > 0) {
    const EncodeResult r = LzhEncode(work, in, size, out, progress);
    if (ArchiveStatus != 0) return;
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
        if (ArchiveStatus != 0) return;
        if (got < want) return SetStatus(kStatusReadPastEnd);
        crc = Crc16Update(crc, work.input, got);
        if (out.Write(work.input, got) < got) return SetStatus(kStatusDiskFull);
        left -= static_cast<std::uint32_t>(got);
      }
      if (crc != h.crc) return SetStatus(kStatusReadPastEnd);  // the file changed under us
    }
    h.packed_size = h.original_size;
  }
  h.checksum = HeaderChecksum(h);
  std::uint8_t bytes[kMaxMemberName + 24];
  const std::size_t len = EncodeHeader(h, bytes);
  if (!out.Seek(header_pos)) return;
  if (out.Write(bytes, len) < len) return SetStatus(kStatusDiskFull);
  out.Seek(data_pos + h.packed_size);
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

struct MemberEntry {
  LzhHeader header;
  std::uint32_t data_position;
};

// Extracts one member to out_name, or under its own output name when out_name is empty.
void ExtractMember(ArchiverState& s, const MemberEntry& m, std::string_view chosen_name) {
  auto work = NewDecoderBuffers();
  if (!work) return SetStatus(kStatusOutOfMemory);
  DosFileIo archive(s.archive);
  if (!archive.Seek(m.data_position)) return;

  const std::string out_name =
      chosen_name.empty() ? OutputName(m.header.name) : std::string(chosen_name);
  // No file name holds a control byte, and a zero byte would cut the name short on the host.
  const bool control_byte = std::any_of(out_name.begin(), out_name.end(),
                                        [](char c) { return static_cast<unsigned char>(c) < 32; });
  if (out_name.empty() || out_name == "." || out_name == ".." || control_byte ||
      DosFullPath(out_name) == DosFullPath(s.name))  // never write over the archive being read
    return SetStatus(kStatusCannotCreateMember);
  const std::string temp_name = ExtractTempName(out_name);
  DosFile out;
  if (int code = out.Create(temp_name); code != 0) {
    const bool kept = code == kStatusPathNotFound || code == kStatusInvalidDrive ||
                      code == kStatusDiskFull || code == kStatusDriveNotReady;
    return SetStatus(kept ? code : kStatusCannotCreateMember);
  }
  DosFileIo writer(out);
  DecodeResult r;
  const char digit = m.header.method[3];
  if (digit == '0') {
    r = CopyStored(*work, archive, m.header.original_size, writer, Progress());
  } else if (digit == '1') {
    r = LzhDecode(*work, archive, m.header.packed_size, m.header.original_size, writer, Progress());
  } else {
    SetStatus(kStatusUnknownMethod);
  }
  out.SetDateTime(static_cast<std::uint32_t>(m.header.time) | (static_cast<std::uint32_t>(m.header.date) << 16));
  SetStatus(out.Close());
  if (ArchiveStatus == 0) {
    if (int code = DosReplace(temp_name, out_name); code != 0) {
      SetStatus(code == kStatusDiskFull ? code : kStatusCannotCreateMember);
    }
  }
  if (ArchiveStatus != 0) {
    DosErase(temp_name);
    return;
  }
  if (r.crc != m.header.crc) ArchiveStatus = kStatusBadCrc;
}

}  // namespace

void InitArchiver() {
  ArchiverState& s = State();
  s.archive.Close();
  s.output.Close();
  s = ArchiverState{};
  ArchiveStatus = 0;
}

const std::string& ArchiveName() { return State().name; }

void SetArchiveProgress(ArchiveProgress progress) { State().progress = std::move(progress); }

void OpenArchive(std::string_view name) {
  ArchiverState& s = State();
  s.name = std::string(name.substr(0, kMaxPathLength));
  s.new_archive = false;
  s.first_header = 0;
  if (int code = s.archive.Open(s.name, DosFile::Mode::kRead); code != 0) {
    ArchiveStatus = static_cast<std::uint16_t>(code);
    return;
  }
  ArchiveStatus = 0;
  DosFileIo file(s.archive);
  const long offset = FindFirstHeader(file);
  // Nothing of an archive opened before stays: without a header the offset is 0.
  s.first_header = offset >= 0 ? static_cast<std::uint32_t>(offset) : 0;
}

void CreateArchive(std::string_view name) {
  ArchiverState& s = State();
  const std::string full = DefaultExtension(name, "LZH").substr(0, kMaxPathLength);
  DosFile probe;
  if (probe.Open(full, DosFile::Mode::kRead) == 0) {
    probe.Close();
    ArchiveStatus = kStatusCannotCreate;
    return;
  }
  s.archive.Close();
  s.name = full;
  ArchiveStatus = static_cast<std::uint16_t>(s.archive.Create(full));
  s.new_archive = true;
}

void CloseArchive() {
  ArchiverState& s = State();
  if (s.archive.IsOpen()) s.archive.Close();
}

namespace {

// One file to add: the file to read and the member name to store.
struct FileToAdd {
  std::string source;
  std::string member;
};

// Adds the files in order to the archive CreateArchive has just made (the update of AddFiles).
// files gives the list once the update has begun (a status set there ends it).
void AddToNewArchive(const std::function<std::vector<FileToAdd>(const Update&)>& files) {
  ArchiverState& s = State();
  Update update(s);
  if (!update.Begin()) return;
  auto work = NewEncoderBuffers();
  if (!work) {
    update.Undo();
    return SetStatus(kStatusOutOfMemory);
  }
  std::vector<FileToAdd> list;
  try {
    list = files(update);
  } catch (const std::bad_alloc&) {
    SetStatus(kStatusOutOfMemory);
  }
  if (ArchiveStatus != 0) return update.Undo();
  s.new_archive = false;
  if (int code = s.archive.Seek(s.first_header); code != 0) {
    SetStatus(code);
    return update.Undo();
  }
  for (const FileToAdd& f : list) {
    if (f.member.size() > kMaxMemberName) {  // a header cannot hold the name, and it is never cut
      SetStatus(kStatusCannotCreate);
      return update.Undo();
    }
    AddMember(s, *work, f.source, f.member);
    if (ArchiveStatus != 0) return update.Undo();
  }
  update.Finish();
}

}  // namespace

void AddFiles(std::string_view mask) {
  ArchiverState& s = State();
  ArchiveStatus = 0;
  s.progress_enabled = static_cast<bool>(s.progress);
  MaskList masks;
  if (!AddMask(mask, masks)) return SetStatus(kStatusOutOfMemory);
  AddToNewArchive([&masks](const Update& update) {
    MaskList files;
    std::vector<FileToAdd> list;
    ExpandMasks(masks, files);
    if (ArchiveStatus != 0) return list;
    SortMaskList(files);
    for (const MaskEntry& f : files) {
      std::string path = MaskEntryPath(f);
      if (update.IsTempFile(DosFullPath(path))) continue;
      std::string member = MemberName(path);
      list.push_back({std::move(path), std::move(member)});
    }
    return list;
  });
}

void AddFileAs(std::string_view source, std::string_view member_name) {
  ArchiverState& s = State();
  ArchiveStatus = 0;
  s.progress_enabled = static_cast<bool>(s.progress);
  std::string member = UpperCaseStr(member_name.substr(0, kMaxPathLength));
  std::replace(member.begin(), member.end(), '/', '\\');
  AddToNewArchive([&](const Update&) {
    return std::vector<FileToAdd>{{std::string(source), MemberName(member)}};
  });
}

namespace {

void Extract(std::string_view mask, std::string_view output) {
  ArchiverState& s = State();
  MaskList masks;
  if (!AddMask(mask, masks)) return SetStatus(kStatusOutOfMemory);
  ArchiveStatus = 0;
  std::vector<MemberEntry> members;
  try {
    if (!s.archive.IsOpen()) return SetStatus(103);  // file not open
    DosFileIo file(s.archive);
    std::uint32_t pos = s.first_header;
    while (ArchiveStatus == 0) {
      HeaderRead r = ReadHeader(file, pos);
      if (!r.found) break;
      if (MatchesAnyMask(r.header.name, masks)) members.push_back({std::move(r.header), r.data_position});
      pos = r.next_position;
    }
  } catch (const std::bad_alloc&) {
    return SetStatus(kStatusOutOfMemory);
  }
  if (ArchiveStatus == 0 && members.empty()) ArchiveStatus = kStatusNoMatchingMember;
  if (ArchiveStatus != 0) return;
  s.progress_enabled = static_cast<bool>(s.progress);
  for (const MemberEntry& m : members) {
    if (IsDirectoryEntry(m.header)) continue;  // nothing to extract
    ExtractMember(s, m, output);
    if (ArchiveStatus != 0) return;
  }
}

}  // namespace

void ExtractFiles(std::string_view mask) { Extract(mask, {}); }

void ExtractFilesTo(std::string_view mask, std::string_view output) {
  if (output.empty()) {
    ArchiveStatus = kStatusCannotCreateMember;
    return;
  }
  Extract(mask, output);
}

std::vector<HeaderRead> ListMembers() {
  ArchiverState& s = State();
  std::vector<HeaderRead> list;
  if (!s.archive.IsOpen()) {
    SetStatus(103);
    return list;
  }
  DosFileIo file(s.archive);
  std::uint32_t pos = s.first_header;
  while (ArchiveStatus == 0) {
    HeaderRead r = ReadHeader(file, pos);
    if (!r.found) break;
    pos = r.next_position;
    list.push_back(std::move(r));
  }
  return list;
}

}  // namespace zemp
