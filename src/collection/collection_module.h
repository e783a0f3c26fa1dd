#pragma once
// The collection module both programs link: its start-up and exit processing, the proposal of the
// collection directory, and the one-line message box through which packet and collection code
// reports (drawn here, routed by the packet layer). Its start-up installs the message box and the
// error box (error_box.h) as the handlers of the packet layer's messages, of the checked file
// operations' failures and of run-time errors.
#include <functional>
#include <string>
#include <string_view>

#include "util/dates.h"

namespace zemp {

class PacketStore;

// Proposes the collection directory in dir: the directory named by the environment variable
// "ZEMP" when it exists (fully qualified, with final "\"; a value that names no directory is
// reported once in a message box), else the directory of the first of
// "*.ZMP", "CRT.ZMP", "DOS.ZMP" that FindFile finds, else the current directory. A non-empty dir
// coming in is kept when "ZEMP" names no directory, cut to its directory part.
void FindCollectionDir(std::string& dir);

// The message box: the error tone, then the text as a button message in the middle of the screen
// in scheme colour 8, waiting for a key. Fatal: ends the program (ProgramExit{kFailureExitCode},
// the text kept as an exit note for standard error); otherwise it returns once the key is read.
void ShowCollectionMessage(std::string_view text, bool fatal);

// What a program says when another program of the system holds the collection's lock.
inline constexpr std::string_view kCollectionInUseMessage =
    "ERROR : ZEMP collection in use by another program. Nothing changed.";

// Called on Enter in the path dialog, before any work on the collection directory dir: takes the
// collection lock (collection_lock.h), held until the end of the exit processing, and removes the
// leftovers of killed runs from dir (leftovers.h). When another program holds the lock, shows
// kCollectionInUseMessage and ends the run with kExitCollectionInUse; nothing is changed. Where
// the directory's file system cannot lock, the run goes on unlocked and leaves the leftovers.
void ClaimCollection(std::string_view dir);

// The module's start-up, run last of all start-ups; it arms CollectionExit.
void CollectionStartup();

// The exit processing, run at every end of a run (normal end, fatal message, error box, run-time
// error): closes windows and files, commits the working copies of the run's packet store (when it
// has one), writes the reader's settings when the program is the reader, restores the screen mode
// and the cursor, changes back to the directory of the start, and last releases the collection
// lock. Runs once per start-up; later calls do nothing. The store itself (its index and text
// buffer) goes with its owner.
void CollectionExit(PacketStore* store = nullptr);

// True between CollectionStartup and CollectionExit.
bool CollectionRunning();

// Every module's start-up in the order of their dependencies (screen, windows, keyboard and
// prompts, paths, dates, error reporting with the open-file table (errors/error_reporting.h)),
// this module's last.
void StartProgramModules();

// A whole program run on the console and clock in force: the start-ups, then main_body under the
// top-level error handler, then the exit processing at every end. Returns the exit code: that of
// the ProgramExit that ended the run (kFailureExitCode after a fatal message, the error box or a
// run-time error), kInterruptExitCode after Ctrl-C or SIGINT, else 0. The exit processing commits
// the working copies of store, the packet store the body works on (none when null).
int RunCollectionProgram(const std::function<void()>& main_body, PacketStore* store = nullptr);

// The directory current at start-up.
const std::string& CollectionStartDir();

// The module's elapsed-time clock, started at start-up.
Stopwatch& CollectionStopwatch();

}  // namespace zemp
