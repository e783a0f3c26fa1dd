#pragma once
// What every fuzz test shares: how many generated inputs it runs and from which seed, where an
// input that broke something is kept, and the program environment the input runners need.
//
//   ZEMP_FUZZ_ITERATIONS=n   inputs per test instead of the test's own small number
//   ZEMP_FUZZ_SEED=s         first seed instead of the fixed one (a run is repeatable by its seed)
//
// A broken input is written to fuzz-failure-<test>-<input>.bin in the working directory of the
// test program; a libFuzzer entry reproduces it when given that file.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "../platform/temp_dir.h"
#include "../support/environment.h"
#include "../support/host_files.h"
#include "platform/clock.h"
#include "platform/dos_path.h"
#include "platform/memory_console.h"
#include "platform/process.h"
#include "shell/program_run.h"

namespace zemp::testing {

inline long FuzzIterations(long fallback) { return EnvNumber("ZEMP_FUZZ_ITERATIONS", fallback); }
inline std::uint32_t FuzzSeed(std::uint32_t fallback) {
  return static_cast<std::uint32_t>(EnvNumber("ZEMP_FUZZ_SEED", fallback));
}

// Keeps a broken input beside the test program's working directory; returns the file's name.
inline std::string KeepFailingInput(const std::string& test, long input, std::string_view bytes,
                                    const std::string& dir) {
  const std::string name = dir + "/fuzz-failure-" + test + "-" + std::to_string(input) + ".bin";
  WriteHostFile(name, bytes);
  return name;
}

// A temporary directory that is drive C: and the current directory, the in-memory console (every
// key read answers Enter) and fake clock, an empty environment, and every module started as a
// program starts them. The input runners work inside it.
class FuzzEnvironment {
 public:
  FuzzEnvironment() {
    SetDriveRoot(dir_.path());
    SetConsole(&console_);
    SetClock(&clock_);
    console_.SetKeyWhenEmpty(KeyWord{13});
    OverrideEnvironment({});
    OverrideOwnHostPath(dir_.Host("BIN/ZEMPUPD"));
    run_.emplace();
  }
  ~FuzzEnvironment() {
    run_.reset();
    SetConsole(nullptr);
    SetClock(nullptr);
  }
  FuzzEnvironment(const FuzzEnvironment&) = delete;
  FuzzEnvironment& operator=(const FuzzEnvironment&) = delete;

  const TempDir& dir() const { return dir_; }

 private:
  TempDir dir_;
  ProcessOverrides process_overrides_;
  MemoryConsole console_;
  FakeClock clock_;
  std::optional<ProgramRun> run_;
};

}  // namespace zemp::testing
