/*
 * Runs the installer. It reads its own file size and image size and takes the bytes past the image
 * as the update it carries. After checking free space, it copies that update to the work packet.
 * It then indexes the packet's messages through the run's store, with a status window shown
 * meanwhile, and applies the update. RunInstaller hands this body to RunProgram, with the result
 * filled in by the body.
 */
#include "installer/installer_main.h"

#include "collection/colour_scheme.h"
#include "errors/open_files.h"
#include "installer/payload.h"
#include "installer/update_run.h"
#include "packet/message_box.h"
#include "packet/store.h"
#include "platform/console.h"
#include "platform/dos_fs.h"
#include "platform/process.h"
#include "shell/program_run.h"
#include "shell/program_screen.h"
#include "ui/drawing.h"
#include "ui/screen.h"
#include "ui/windows.h"
#include "util/files.h"
#include "util/paths.h"

namespace zemp {
namespace {
constexpr std::uint8_t kScreenFill = 177;
}  // namespace

std::string NoPayloadMessage(std::string_view own_path) {
  return "ERROR : No update packet in " + NameExtPart(own_path);
}

std::string CopyFailedMessage(std::string_view work_name) {
  return "ERROR : Can not copy the update to " + std::string(work_name) + ". Nothing changed.";
}

void InstallerMain(ProgramRun& run, InstallerRun& result) {
  result = InstallerRun{};
  InstallerFiles& files = result.entry;
  FillProgramScreen(kScreenFill);

  files.own_path = OwnDosPath();
  const ImageSizes sizes = ReadImageSize(files.own_path);
  files.own_file_size = sizes.file_size;
  files.image_size = sizes.image_size;
  // For example, a file of 120000 bytes with an image of 100000 gives 20000. A file no larger than
  // its image gives 0 instead of a wrapped unsigned difference, so the no-payload box below is
  // shown.
  files.payload_size = sizes.file_size > sizes.image_size ? sizes.file_size - sizes.image_size : 0;

  const std::uint64_t required = RequiredFreeSpace(sizes.file_size, sizes.image_size);
  std::uint64_t free_bytes = 0;
  // The free-space box is shown only when the query succeeds (returns 0); a failed query skips the
  // check.
  if (DosFreeSpace(0, free_bytes) == 0 && free_bytes < required) {
    ShowMessageBox(FreeSpaceMessage(required), true);
  }
  if (files.payload_size == 0) ShowMessageBox(NoPayloadMessage(files.own_path), true);
  if (!CopyPayload(files.own_path, kWorkPacketName, sizes.image_size)) {
    ShowMessageBox(CopyFailedMessage(kWorkPacketName), true);
  }

  // The work packet is only a copy of the update this program carries: whatever ends the run (a
  // damaged update, a full disk, the error box), it does not stay behind.
  try {
    const auto show_status = [](std::string_view text) {
      ShowStatusWindow(SchemeColour(ColourRole::kWindow), SchemeColour(ColourRole::kStatusFrame),
                       SchemeColour(ColourRole::kHighlight), text);
    };
    run.Store().Reading().BuildMessageIndex(kWorkPacketName, {show_status, [] { CloseWindow(); }});
    RunUpdate(run, kWorkPacketName, result.update);
  } catch (...) {
    // The files are closed first so that no open-file table entry still holds the work packet when
    // it is erased.
    CloseAllFiles();
    EraseFile(kWorkPacketName);
    throw;
  }
}

int RunInstaller(InstallerRun& result, PacketStore* store) {
  return RunProgram([&result](ProgramRun& run) { InstallerMain(run, result); }, store);
}

}  // namespace zemp
