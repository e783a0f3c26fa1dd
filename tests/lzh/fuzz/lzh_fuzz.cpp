// libFuzzer entry for the header reader and the decoder (built with clang only).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "../fuzz_inputs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static auto work = zemp::NewDecoderBuffers();
  if (!zemp::testing::RunArchiveInput(data, size, *work)) std::abort();
  return 0;
}
