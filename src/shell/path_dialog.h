#pragma once
// How a program comes to its collection directory: the proposal (FindCollectionDir, shown under
// the ".. Finding ZEMP path " status window), the path dialog the user edits it in, and the
// message that a path the user gave is not a directory.
#include <cstdint>
#include <string>
#include <string_view>

namespace zemp {

// Proposes the collection directory in dir: the directory named by the environment variable
// "ZEMP" when it exists (fully qualified, with final "\"; a value that names no directory is
// reported once in a message box), else the directory of the first of
// "*.ZMP", "CRT.ZMP", "DOS.ZMP" that FindFile finds, else the current directory. A non-empty dir
// coming in is kept when "ZEMP" names no directory, cut to its directory part.
void FindCollectionDir(std::string& dir);

// FindCollectionDir under the status window ".. Finding ZEMP path ", closed again afterwards.
void SearchCollectionDir(std::string& dir);

// "<path>" is not a directory, with a long path shortened at its start so that the text fits a
// message box on an 80-column screen; a non-empty source names where the path came from
// ("ZEMP: ..." for the variable).
std::string NotADirectoryText(std::string_view path, std::string_view source = {});

// The input dialog over dir until Enter leaves an existing directory in it (true) or another key
// ends the editing (false, dir as edited). Enter on a path that is not a directory shows a
// message box naming it and opens the dialog again with the path kept for correcting.
bool AskCollectionDir(std::string& dir, std::string_view title, std::uint8_t attr,
                      std::uint8_t field_attr, std::uint8_t title_attr);

}  // namespace zemp
