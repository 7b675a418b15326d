#pragma once
// The files outside the data directory: what an import reads, what an export writes with -o
// and --vdir. They are host paths, named as the user's other tools name them (no upper-casing
// of new names, as the file layer does for the program's own files). A write to a regular
// file (or through a link to one) is whole or not at all: a temporary file beside the file,
// flushed, then renamed over it. Anything else (a FIFO, a terminal, a device) is opened and
// written as it is, never removed, renamed over or emptied first.
#include <functional>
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

// What makes a file's bytes, handing them on in pieces as they are made.
using ByteMaker = std::function<void(const std::function<void(std::string_view)>& put)>;

class ForeignFiles {
 public:
  explicit ForeignFiles(platform::Host& host) : host_(host) {}

  std::string Read(const std::string& path);
  void WriteWhole(const std::string& path, std::string_view bytes);
  // The same rules, with the bytes written as they are made: a large export is never held
  // whole. A regular file is still replaced only once every piece is in.
  void WriteWhole(const std::string& path, const ByteMaker& make);
  void Remove(const std::string& path);
  bool IsDirectory(const std::string& path);
  bool Exists(const std::string& path);
  bool IsRegular(const std::string& path);  // a link to a regular file is one
  // The names in a directory that end in suffix (without regard to case), sorted.
  std::vector<std::string> List(const std::string& directory, std::string_view suffix);

 private:
  // permissions: those of the file replaced, so that a private file stays private (the
  // umask applies on top); named: the path as the user gave it, when path is a link's target.
  void ReplaceWhole(const std::string& path, const ByteMaker& make, unsigned permissions,
                    const std::string& named = {});
  void WriteInto(const std::string& path, const ByteMaker& make);
  [[noreturn]] void Fail(const std::string& what, const std::string& path, int error);
  platform::Host& host_;
};

// A file read a piece at a time, for one too large to hold whole beside what is made of it.
class FilePieces {
 public:
  static constexpr std::size_t kPieceBytes = 256 * 1024;
  FilePieces(platform::Host& host, const std::string& path);  // ForeignFileError
  ~FilePieces();
  FilePieces(const FilePieces&) = delete;
  FilePieces& operator=(const FilePieces&) = delete;
  // Appends the next piece to text; false, with nothing appended, once the file has ended.
  bool Next(std::string& text);
  // The file's size as it stands, 0 for a pipe.
  long long Size();

 private:
  platform::Host& host_;
  std::string path_;
  int fd_ = -1;
  long long offset_ = 0;
};

std::string JoinPath(const std::string& directory, const std::string& name);

}  // namespace convert
