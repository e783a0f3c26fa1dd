#pragma once
// The screens the collection's programs share before and around their work: the filled screen,
// the intro panel with the program's title and text, the way to the collection directory (the
// search under the status window, the path dialog, the claim of the collection) and the
// "ZEMP Path :" line. Each program gives its own texts as a ProgramTexts record.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace zemp {

class ProgramRun;

// A program's own texts for the shared screens.
struct ProgramTexts {
  std::string_view intro_title;                   // framed in the intro panel's top edge
  std::span<const std::string_view> intro_lines;  // from row 4, "~" toggling the highlight
  std::string_view dialog_title;                  // of the path dialog
};

// The cursor hidden and the whole screen filled with fill in attribute 7.
void FillProgramScreen(std::uint8_t fill);

// The intro panel over the whole screen: the title in its top edge, the lines from row 4,
// column 5 (an empty line is left blank).
void ShowIntroPanel(const ProgramTexts& texts);

// The way to the collection directory: the proposal searched under the status window into dir,
// then the path dialog titled texts.dialog_title. On Enter on an existing directory the run
// claims the collection (ProgramRun::ClaimCollection) and the answer is true; any other end of
// the dialog answers false with dir as edited.
bool ChooseCollection(ProgramRun& run, const ProgramTexts& texts, std::string& dir);

// "ZEMP Path : " and the collection directory, centred on row 22 with the directory highlighted.
void WriteCollectionPathLine(std::string_view dir);

}  // namespace zemp
