#pragma once
// One run of a program of the collection (ZEMPUPD, ZEMPPACK, ZEMPREAD): every module's start-up
// in the order of their dependencies when the run is made, the exit processing when it ends.
//
// The run owns what lives for one run: the directory current at its start, the elapsed-time
// clock of the work on screen, the packet store the program works on (packet/store.h), the
// reader's settings (read at the start and written at the end
// when the program is the reader), and the collection lock from Enter in the path dialog to the
// end of the exit processing. A test makes a fresh ProgramRun for a fresh start; nothing is reset
// by hand.
#include <functional>
#include <string>
#include <string_view>

#include "collection/collection_lock.h"
#include "collection/reader_settings.h"
#include "packet/store.h"
#include "util/dates.h"

namespace zemp {

// What a program says when another program of the system holds the collection's lock.
inline constexpr std::string_view kCollectionInUseMessage =
    "ERROR : ZEMP collection in use by another program. Nothing changed.";

class ProgramRun {
 public:
  // The start-ups: the screen and keyboard layer with the printer, error reporting with the
  // open-file table (errors/error_reporting.h), and the collection module's own last (its message
  // box, and the error box for checked file operations and run-time errors, the reader's settings when the program is the reader, compressed
  // packets, printer port, monochrome scheme), then the clock started. The run works on store
  // when one is given (a test that looks at it afterwards), else on a fresh one of its own.
  explicit ProgramRun(PacketStore* store = nullptr);
  // Ends the run when End has not.
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  // The exit processing, run at every end of a run (normal end, fatal message, error box,
  // run-time error): closes windows and files, puts the store's working copies in place, writes
  // the reader's settings when the program is the reader, restores the screen mode and the
  // cursor, changes back to the directory of the start, and last releases the collection lock.
  // Each step runs even when one before it failed. Only the first call does anything.
  void End();

  // True from the start-up to End.
  bool Running() const { return running_; }

  // Called on Enter in the path dialog, before any work on the collection directory dir: takes
  // the collection lock (held until End) and removes the leftovers of killed runs from dir. When
  // another program holds the lock, shows kCollectionInUseMessage and ends the run with
  // kExitCollectionInUse; nothing is changed. Where the directory's file system cannot lock, the
  // run goes on unlocked and leaves the leftovers.
  void ClaimCollection(std::string_view dir);

  // The directory current at start-up.
  const std::string& StartDir() const { return start_dir_; }

  // The run's elapsed-time clock, started at start-up; each phase of work on screen restarts it.
  Stopwatch& Watch() { return watch_; }

  // The packet store of the run: the work packet's index and text, the duplicate test's cache,
  // the working copies (committed by the exit processing).
  PacketStore& Store() { return store_; }

  // The reader's settings of the run, in use (Settings(), collection/reader_settings.h) while the
  // run lives: the defaults, read from the settings file at start-up when the program is the
  // reader, the printer port in use.
  ReaderSettings& Settings() { return settings_; }

 private:
  bool running_ = false;
  bool tall_at_start_ = false;
  std::string start_dir_;
  Stopwatch watch_;
  PacketStore own_store_;
  PacketStore& store_;  // own_store_ or the one given
  ReaderSettings settings_;
  ReaderSettings* settings_before_ = nullptr;  // put back when the run is gone
  CollectionLock lock_;
};

// A program's work, given the run it works in.
using ProgramBody = std::function<void(ProgramRun& run)>;

// A whole program run on the console and clock in force: a ProgramRun (on store when one is
// given), then body under the top-level error handler, then the exit processing at every end. Returns the exit code: that of
// the ProgramExit that ended the run (kFailureExitCode after a fatal message, the error box or a
// run-time error), kInterruptExitCode after Ctrl-C or SIGINT, else 0.
int RunProgram(const ProgramBody& body, PacketStore* store = nullptr);

}  // namespace zemp
