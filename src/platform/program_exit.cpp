/*
 * Collects exit notes in one list, which TakeExitNotes hands over whole and leaves empty.
 */
#include "platform/program_exit.h"

#include <utility>

namespace zemp {
namespace {
std::vector<std::string> exit_notes;
}  // namespace

void AddExitNote(std::string line) { exit_notes.push_back(std::move(line)); }

std::vector<std::string> TakeExitNotes() { return std::exchange(exit_notes, {}); }

}  // namespace zemp
