// libFuzzer entry for the packet reader and the duplicate test (built with clang only).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "../packet_inputs.h"
#include "../fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static zemp::testing::FuzzEnvironment env;
  const std::string broke =
      zemp::testing::RunPacketInput({reinterpret_cast<const char*>(data), size});
  if (!broke.empty()) {
    std::fprintf(stderr, "packet input broke: %s\n", broke.c_str());
    std::abort();
  }
  return 0;
}
