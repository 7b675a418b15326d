// The libFuzzer program of one target: its entry function, named by the build.
#include <cstddef>
#include <cstdint>

namespace fuzz {
int BRINDLOW_FUZZ_ENTRY(const std::uint8_t* data, std::size_t size);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::BRINDLOW_FUZZ_ENTRY(data, size);
}
