#pragma once
// The files outside the data directory: what an import reads, what an export writes with -o
// and --vdir. They are host paths, named as the user's other tools name them (no upper-casing
// of new names, as the file layer does for the program's own files), and every write is whole
// or not at all: a temporary file beside the target, flushed, then renamed over it.
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Host;
}

namespace convert {

class ForeignFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ForeignFiles {
 public:
  explicit ForeignFiles(platform::Host& host) : host_(host) {}

  std::string Read(const std::string& path);
  void WriteWhole(const std::string& path, std::string_view bytes);
  void Remove(const std::string& path);
  bool IsDirectory(const std::string& path);
  bool Exists(const std::string& path);
  // The names in a directory that end in suffix (without regard to case), sorted.
  std::vector<std::string> List(const std::string& directory, std::string_view suffix);

 private:
  [[noreturn]] void Fail(const std::string& what, const std::string& path, int error);
  platform::Host& host_;
};

std::string JoinPath(const std::string& directory, const std::string& name);

}  // namespace convert
