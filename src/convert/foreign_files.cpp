#include "convert/foreign_files.h"

#include <algorithm>
#include <cerrno>

#include "convert/text.h"
#include "platform/host.h"
#include "platform/remove_on_signal.h"

namespace convert {

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

void ForeignFiles::Fail(const std::string& what, const std::string& path, int error) {
  throw ForeignFileError("cannot " + what + " " + path + ": " + host_.ErrorText(error));
}

std::string ForeignFiles::Read(const std::string& path) {
  platform::HostResult<int> fd = host_.Open(path, O_RDONLY | O_CLOEXEC, 0);
  if (!fd.Ok()) Fail("read", path, fd.Error());
  std::string bytes;
  // A regular file's room at once: a large file is never copied as its text grows.
  if (auto stat = host_.Fstat(*fd); stat.Ok() && stat->isRegular && stat->sizeBytes > 0)
    bytes.reserve(static_cast<std::size_t>(stat->sizeBytes));
  char buffer[65536];
  for (;;) {
    platform::HostResult<std::size_t> n =
        host_.Pread(*fd, buffer, static_cast<long long>(bytes.size()));
    if (!n.Ok()) {
      host_.Close(*fd);
      Fail("read", path, n.Error());
    }
    if (*n == 0) break;
    bytes.append(buffer, *n);
  }
  host_.Close(*fd);
  return bytes;
}

FilePieces::FilePieces(platform::Host& host, const std::string& path) : host_(host), path_(path) {
  platform::HostResult<int> fd = host_.Open(path, O_RDONLY | O_CLOEXEC, 0);
  if (!fd.Ok()) throw ForeignFileError("cannot read " + path + ": " + host_.ErrorText(fd.Error()));
  fd_ = *fd;
}

FilePieces::~FilePieces() {
  host_.Close(fd_);
}

bool FilePieces::Next(std::string& text) {
  const std::size_t before = text.size();
  text.resize(before + kPieceBytes);
  platform::HostResult<std::size_t> n =
      host_.Pread(fd_, std::span<char>(text.data() + before, kPieceBytes), offset_);
  text.resize(before + (n.Ok() ? *n : 0));
  if (!n.Ok()) throw ForeignFileError("cannot read " + path_ + ": " + host_.ErrorText(n.Error()));
  offset_ += static_cast<long long>(*n);
  return *n > 0;
}

long long FilePieces::Size() {
  const platform::HostResult<platform::HostStat> st = host_.Fstat(fd_);
  return st.Ok() ? st->sizeBytes : 0;
}

namespace {

// Pieces gathered into writes of a useful size; a piece larger than that goes as it is. The
// first failure stops the writing and is kept for the caller.
class BufferedWrites {
 public:
  using Writer = std::function<int(std::string_view)>;  // all of the bytes, or an error
  explicit BufferedWrites(Writer write) : write_(std::move(write)) { buffer_.reserve(kSize); }
  void Put(std::string_view bytes) {
    if (error_ != 0) return;
    if (buffer_.size() + bytes.size() > kSize) Flush();
    if (bytes.size() >= kSize) {
      if (error_ == 0) error_ = write_(bytes);
      return;
    }
    buffer_.append(bytes);
  }
  int Finish() {
    Flush();
    return error_;
  }

 private:
  static constexpr std::size_t kSize = 1 << 20;
  void Flush() {
    if (error_ == 0 && !buffer_.empty()) error_ = write_(buffer_);
    buffer_.clear();
  }
  Writer write_;
  std::string buffer_;
  int error_ = 0;
};

// The bytes of make through writes, and the first error of either.
int WriteMade(const ByteMaker& make, BufferedWrites::Writer write) {
  BufferedWrites writes(std::move(write));
  make([&](std::string_view piece) { writes.Put(piece); });
  return writes.Finish();
}

ByteMaker Once(std::string_view bytes) {
  return [bytes](const std::function<void(std::string_view)>& put) { put(bytes); };
}

}  // namespace

void ForeignFiles::WriteWhole(const std::string& path, std::string_view bytes) {
  WriteWhole(path, Once(bytes));
}

void ForeignFiles::WriteWhole(const std::string& path, const ByteMaker& make) {
  platform::HostResult<platform::HostStat> link = host_.Lstat(path);
  if (!link.Ok()) {
    if (link.Error() != ENOENT) Fail("write", path, link.Error());
    ReplaceWhole(path, make, 0644);
    return;
  }
  platform::HostResult<platform::HostStat> st = host_.Stat(path);
  if (st.Ok() && st->isDirectory) Fail("write", path, EISDIR);
  if (st.Ok() && st->isRegular) {
    if (!link->isSymlink) {
      ReplaceWhole(path, make, st->permissions);
      return;
    }
    // The link stays a link: the file it names is the one replaced, beside itself.
    platform::HostResult<std::string> target = host_.CanonicalPath(path);
    if (!target.Ok()) Fail("write", path, target.Error());
    ReplaceWhole(*target, make, st->permissions, path);
    return;
  }
  // A FIFO, a terminal, a device (or a link to one, or a link to nothing yet): the user named
  // it to be written to, not replaced, so it is written as it is and stays what it was.
  WriteInto(path, make);
}

void ForeignFiles::ReplaceWhole(const std::string& path, const ByteMaker& make,
                                unsigned permissions, const std::string& named) {
  const std::string& shown = named.empty() ? path : named;
  const std::string temp = path + ".brindlow-tmp";
  host_.Unlink(temp);  // a leftover of an interrupted run
  platform::HostResult<int> fd =
      host_.Open(temp, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, permissions);
  if (!fd.Ok()) Fail("write", shown, fd.Error());
  platform::RemoveOnSignal pending(temp);
  std::size_t done = 0;
  int error = 0;
  try {
    error = WriteMade(make, [&](std::string_view bytes) {
      for (std::size_t at = 0; at < bytes.size();) {
        platform::HostResult<std::size_t> n =
            host_.Pwrite(*fd, bytes.substr(at), static_cast<long long>(done));
        if (!n.Ok()) return n.Error();
        at += *n;
        done += *n;
      }
      return 0;
    });
  } catch (...) {
    // Bytes that could not all be made leave the file as it was.
    host_.Close(*fd);
    host_.Unlink(temp);
    throw;
  }
  if (error == 0) error = host_.Fsync(*fd);
  const int closeError = host_.Close(*fd);
  if (error == 0) error = closeError;
  if (error == 0) error = host_.Rename(temp, path);
  if (error != 0) {
    host_.Unlink(temp);
    Fail("write", shown, error);
  }
}

void ForeignFiles::WriteInto(const std::string& path, const ByteMaker& make) {
  // No O_TRUNC and no O_CREAT on what exists: a device or FIFO is never emptied or replaced.
  platform::HostResult<int> fd = host_.Open(path, O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC, 0644);
  if (!fd.Ok()) Fail("write", path, fd.Error());
  int error = 0;
  try {
    error = WriteMade(make, [&](std::string_view bytes) {
      for (std::size_t at = 0; at < bytes.size();) {
        platform::HostResult<std::size_t> n = host_.Write(*fd, bytes.substr(at));
        if (!n.Ok()) return n.Error();
        if (*n == 0) return EIO;
        at += *n;
      }
      return 0;
    });
  } catch (...) {
    host_.Close(*fd);
    throw;
  }
  const int closeError = host_.Close(*fd);
  if (error == 0) error = closeError;
  if (error != 0) Fail("write", path, error);
}

bool ForeignFiles::IsRegular(const std::string& path) {
  platform::HostResult<platform::HostStat> st = host_.Stat(path);
  return st.Ok() && st->isRegular;
}

void ForeignFiles::Remove(const std::string& path) {
  if (int error = host_.Unlink(path); error != 0) Fail("remove", path, error);
}

bool ForeignFiles::IsDirectory(const std::string& path) {
  platform::HostResult<platform::HostStat> st = host_.Stat(path);
  return st.Ok() && st->isDirectory;
}

bool ForeignFiles::Exists(const std::string& path) {
  return host_.Stat(path).Ok();
}

std::vector<std::string> ForeignFiles::List(const std::string& directory, std::string_view suffix) {
  platform::HostResult<std::vector<std::string>> entries = host_.ListDirectory(directory);
  if (!entries.Ok()) Fail("list", directory, entries.Error());
  std::vector<std::string> names;
  const std::string wanted = AsciiLower(suffix);
  for (const std::string& name : *entries) {
    if (name.size() <= wanted.size() ||
        AsciiLower(name).substr(name.size() - wanted.size()) != wanted)
      continue;
    platform::HostResult<platform::HostStat> st = host_.Stat(JoinPath(directory, name));
    if (st.Ok() && st->isRegular) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace convert
