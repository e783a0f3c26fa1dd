/*
 * Keeps the error module's state in file-scope variables and draws the error box from it. Callers
 * fill the context and store a code, directly or through ShowFileFailure, then call ShowError.
 * ShowError resolves the code and its category, sizes and centres the box from the longest fitted
 * text, sounds the tones and waits for one key. It then either throws ProgramExit or leaves the
 * code pending for a retry. ResetErrorBox returns every variable to its start value.
 */
#include "errors/error_box.h"

#include <algorithm>

#include "errors/error_log.h"
#include "errors/error_text.h"
#include "errors/file_failure.h"
#include "platform/console.h"
#include "platform/dos_error.h"
#include "platform/program_exit.h"
#include "ui/drawing.h"
#include "ui/keyboard.h"
#include "ui/screen.h"
#include "ui/sound.h"
#include "ui/windows.h"
#include "util/strings.h"

namespace zemp {
namespace {

constexpr char kInitialActionText[] = "Print Screen And Call Supervisor";

// Shared by every function below; ResetErrorBox puts each of them back to these start values.
ErrorContext context;
std::uint16_t pending_code = 0;
std::string action_text = kInitialActionText;
bool write_error_log = false;
RunTimeStatus run_time;

// Codes below this one are operating-system error codes, shown through the extended error.
constexpr std::uint16_t kFirstNonSystemCode = 98;

// Box layout.
constexpr int kBoxTop = 10;
// The width is the longest value plus 25 columns for labels and frame. Values of 30, 40 and 20
// characters give width 65 and left (80 - 65) / 2 = 7.
constexpr int kBoxExtraWidth = 25;
// The labels are 20 characters wide, so the values start one column after them.
constexpr int kValueOffset = 21;  // value column from the label column
constexpr int kButtonRow = 18;
constexpr std::uint8_t kBoxAttr = 0xB8;
constexpr std::uint8_t kLabelAttr = 0xB6;
constexpr std::uint8_t kTitleAttr = 0x7E;
constexpr std::uint8_t kButtonAttr = 0x7E;
constexpr std::uint8_t kButtonHotAttr = 0x7F;
constexpr int kBoxFrameStyle = 3;
// The warning is three tones, each followed by a 100 ms pause.
constexpr int kWarningTones = 3;
constexpr std::uint32_t kTonePauseMs = 100;

// Keeps at most n characters; a shorter text comes back unchanged.
std::string Cut(std::string_view text, std::size_t n) { return std::string(text.substr(0, n)); }

int Length(const std::string& s) { return static_cast<int>(s.size()); }

}  // namespace

ErrorContext& CurrentErrorContext() { return context; }

std::uint16_t PendingErrorCode() { return pending_code; }
void SetPendingErrorCode(std::uint16_t code) { pending_code = code; }

void SetErrorContext(std::string_view source, std::string_view action, bool retry_allowed) {
  context.source = Cut(source, kMaxErrorSource);
  context.action = Cut(action, kMaxErrorAction);
  context.retry_allowed = retry_allowed;
  context.code = 0;
}

const std::string& ActionText() { return action_text; }
void SetActionText(std::string_view text) { action_text = Cut(text, kMaxShortString); }

bool WriteErrorLog() { return write_error_log; }
void SetWriteErrorLog(bool on) { write_error_log = on; }

RunTimeStatus& RunTime() { return run_time; }

std::string ErrorAddressText() {
  return HexText(run_time.error_segment, 4) + ":" + HexText(run_time.error_offset, 4);
}

std::string FitErrorBoxText(std::string_view text) {
  if (text.size() <= kErrorBoxTextWidth) return std::string(text);
  // kPart is (53 - 3) / 2 = 25. A 60-character path becomes its first 25 characters, "...", then
  // its last 25, exactly 53 in all.
  constexpr std::size_t kPart = (kErrorBoxTextWidth - 3) / 2;
  return std::string(text.substr(0, kPart)) + "..." +
         std::string(text.substr(text.size() - kPart));
}

void ShowError(const ErrorContext& ctx) {
  // With nothing pending, a run-time error's exit code is the one shown.
  if (pending_code == 0) pending_code = run_time.exit_code;
  const std::string address = ErrorAddressText();
  // A code set in the context takes precedence over the pending one.
  std::uint16_t code = ctx.code != 0 ? ctx.code : pending_code;
  int category = kCategoryNone;
  // Codes under 98 are replaced by the extended error's code and locus. If that code is 0 no box
  // is drawn, and whatever pending_code holds, including a copied run-time exit code, stays in
  // place.
  if (code < kFirstNonSystemCode) {
    const ExtendedError extended = LastExtendedError();
    code = extended.code;
    category = extended.locus;
    if (code == 0) return;
  }
  const std::string description = ErrorText(code);
  // The table's category is used only when the locus gave none.
  if (category == kCategoryNone) category = ErrorCategory(code);

  HideCursor();
  Console& con = CurrentConsole();
  con.SetBlinking(false);

  const std::string source = FitErrorBoxText(ctx.source);
  const std::string action = FitErrorBoxText(ctx.action);
  const std::string shown_description = FitErrorBoxText(description);
  // w is taken from the fitted texts, so it is at most 53 and the box at most 78 columns wide.
  const int w = std::max({Length(action), Length(source), Length(shown_description)});
  const int width = w + kBoxExtraWidth;
  const int left = (80 - width) / 2;
  const int label_col = left + 2;
  const int value_col = label_col + kValueOffset;
  const bool has_action = !action.empty();
  // Two more rows make room for the action line and the blank row above it.
  const int height = has_action ? 11 : 9;

  const WindowStyle style{.attr = kBoxAttr,
                          .frame_attr = kBoxAttr,
                          .frame_style = kBoxFrameStyle,
                          .shadow_style = kShadowLeft,
                          .effect = kEffectExplode};
  const bool opened = OpenWindow({kBoxTop, left, height, width}, style);
  // The title needs the window; the text below is written whether or not the window opened.
  if (opened) WriteTitle(kTitleTop, kTitleCentre, kTitleAttr, CategoryTitle(category));

  WriteAt(12, label_col, kLabelAttr, "Error Source      : ");
  WriteAt(13, label_col, kLabelAttr, "Error Code        : ");
  WriteAt(14, label_col, kLabelAttr, "Error Description : ");
  WriteAt(12, value_col, kBoxAttr, source);
  WriteAt(13, value_col, kBoxAttr, NumberText(code, 0, false) + " - $" + HexText(code, 4));
  WriteAt(14, value_col, kBoxAttr, shown_description);
  if (has_action) {
    WriteAt(16, label_col, kLabelAttr, "Action To Take    : ");
    WriteAt(16, value_col, kBoxAttr, action);
  }

  if (ctx.retry_allowed) {
    WriteShadowedLabel(kButtonRow, 30, kButtonAttr, kLabelAttr, kButtonHotAttr, "\x01R\x01" "etry");
    WriteShadowedLabel(kButtonRow, 40, kButtonAttr, kLabelAttr, kButtonHotAttr, "\x01" "A\x01" "bort");
  } else {
    WriteShadowedLabel(kButtonRow, 30, kButtonAttr, kLabelAttr, kButtonHotAttr,
                       "Any Key \x01" "C\x01" "ontinues");
  }

  for (int i = 0; i < kWarningTones; ++i) {
    ErrorTone();
    WaitMs(kTonePauseMs);
  }

  // Any key ends the wait. Lower-casing lets both "a" and "A" choose Abort.
  const char key = LowerCaseChar(static_cast<char>(ReadKeyViaRoutine()));

  // Cleared before closing and logging; a retry sets it again below.
  pending_code = 0;
  if (opened) CloseWindowAnimated();
  con.SetBlinking(true);

  // The log gets the resolved code and the address read before the box was drawn.
  if (write_error_log) AppendErrorLog(ctx.source, code, address);

  // Without retry, any key ends the program; with retry, only "a" does.
  if (!ctx.retry_allowed || key == 'a') {
    CloseAllWindowsAnimated();
    ShowCursor();
    // What the box said, still to be read once the terminal is restored.
    AddExitNote(ctx.source + ": error " + NumberText(code, 0, false) + " - " + TrimTrailing(description));
    throw ProgramExit{kFailureExitCode};
  }
  // A retry: the code stays pending, so the caller's loop repeats the operation.
  pending_code = code;
}

void ShowFileFailure(const FileFailure& failure) {
  SetErrorContext(failure.source, failure.action, false);
  // Set after SetErrorContext, which zeroes the context's code, so this pending code is the one
  // shown. With retry off, ShowError ends the program unless it returns at once for a system code
  // without an extended error.
  pending_code = failure.code;
  ShowError();
}

void ResetErrorBox() {
  context = ErrorContext{};
  pending_code = 0;
  action_text = kInitialActionText;
  write_error_log = false;
  run_time = RunTimeStatus{};
}

}  // namespace zemp
