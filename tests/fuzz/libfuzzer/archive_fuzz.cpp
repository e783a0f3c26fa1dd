// libFuzzer entry for the archive reader and the expansion of compressed packets (clang only).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "../archive_inputs.h"
#include "../fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static zemp::testing::FuzzEnvironment env;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string broke = zemp::testing::RunArchiveInput(bytes);
  if (broke.empty()) broke = zemp::testing::RunCompressedPacketInput(bytes);
  if (!broke.empty()) {
    std::fprintf(stderr, "archive input broke: %s\n", broke.c_str());
    std::abort();
  }
  return 0;
}
