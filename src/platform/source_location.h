#pragma once
// Where in the program a file operation was asked for, which the fatal report names as module
// and line. std::source_location where the library has it; clang 14 with libstdc++ has the
// header but not the builtin behind it, so there the same two facts come from
// __builtin_FILE() and __builtin_LINE(), which both compilers take at the caller as well
// when they stand in a default argument.
#include <cstdint>
#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace platform {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// The part of std::source_location that the program uses, with its names.
class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          std::uint_least32_t line = __builtin_LINE()) noexcept {
    SourceLocation location;
    location.file_ = file;
    location.line_ = line;
    return location;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr std::uint_least32_t line() const noexcept { return line_; }

 private:
  const char* file_ = "";
  std::uint_least32_t line_ = 0;
};
#endif

}  // namespace platform
