// libFuzzer entry for settings lines and settings files (built with clang only).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "../fuzz_support.h"
#include "../settings_inputs.h"

// Runs the line runner first and the file runner only when the line runner reports nothing. Any
// report is printed, and abort makes libFuzzer keep the input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Static, so the environment is built once for the whole fuzzing process.
  static zemp::testing::FuzzEnvironment env;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string broke = zemp::testing::RunSettingLineInput(bytes);
  if (broke.empty()) broke = zemp::testing::RunSettingsFileInput(bytes);
  if (!broke.empty()) {
    std::fprintf(stderr, "settings input broke: %s\n", broke.c_str());
    std::abort();
  }
  return 0;
}
