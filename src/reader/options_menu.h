#pragma once
// The options menu: colour scheme, sort key, extract directory, text extension, printer, line ends
// of extracted files, the new-mark of added messages and 43/50 lines. Changes go into the reader's
// settings, which are written back at the end of the run.
namespace zemp {

struct ReaderSettings;

// Shows the menu over settings until Escape. The 43/50-line switch takes effect when the menu closes (the
// screen is blanked then; the caller draws its screen again in any case).
void RunOptionsMenu(ReaderSettings& settings);

}  // namespace zemp
