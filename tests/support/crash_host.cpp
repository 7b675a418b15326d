#include "support/crash_host.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace testing_support {

using platform::HostResult;
using platform::HostStat;

// After the stop nothing the process asks for happens any more.
constexpr int kGone = EIO;

CrashHost::~CrashHost() {
  CloseAll();
  // What the stopped process could not remove; through the real host, which lets go of the
  // directory's lock as it removes it.
  std::error_code ignored;
  for (const std::string& directory : privateDirectories_) {
    for (const auto& entry : std::filesystem::directory_iterator(directory, ignored))
      std::filesystem::remove_all(entry.path(), ignored);
    real_.RemoveDirectory(directory);
  }
}

void CrashHost::StopAt(long long n, bool tearWrites) {
  stopAt_ = n;
  tearWrites_ = tearWrites;
  calls_ = 0;
  stopped_ = false;
}

void CrashHost::CloseAll() {
  for (int fd : open_) real_.Close(fd);
  open_.clear();
}

void CrashHost::Changing(const std::string& what) {
  ++calls_;
  if (stopAt_ != 0 && calls_ == stopAt_) {
    stopped_ = true;
    throw HostStopped{calls_, what};
  }
}

HostResult<int> CrashHost::Open(const std::string& path, int flags, mode_t mode) {
  if (stopped_) return HostResult<int>::Failure(kGone);
  if ((flags & (O_CREAT | O_TRUNC)) != 0) Changing("open " + path);
  HostResult<int> fd = real_.Open(path, flags, mode);
  if (fd.Ok()) open_.insert(*fd);
  return fd;
}

// The descriptor goes away even after the stop: the kernel closes it when a process ends,
// and closing changes no file.
int CrashHost::Close(int fd) {
  open_.erase(fd);
  int error = real_.Close(fd);
  return stopped_ ? kGone : error;
}

HostResult<std::size_t> CrashHost::Pread(int fd, std::span<char> buffer, long long offset) {
  if (stopped_) return HostResult<std::size_t>::Failure(kGone);
  return real_.Pread(fd, buffer, offset);
}

HostResult<std::size_t> CrashHost::Pwrite(int fd, std::span<const char> bytes, long long offset) {
  if (stopped_) return HostResult<std::size_t>::Failure(kGone);
  try {
    Changing("pwrite");
  } catch (const HostStopped&) {
    if (tearWrites_) real_.Pwrite(fd, bytes.first(bytes.size() / 2), offset);
    throw;
  }
  return real_.Pwrite(fd, bytes, offset);
}

HostResult<std::size_t> CrashHost::Write(int fd, std::span<const char> bytes) {
  if (stopped_) return HostResult<std::size_t>::Failure(kGone);
  try {
    Changing("write");
  } catch (const HostStopped&) {
    if (tearWrites_) real_.Write(fd, bytes.first(bytes.size() / 2));
    throw;
  }
  return real_.Write(fd, bytes);
}

HostResult<HostStat> CrashHost::Fstat(int fd) {
  if (stopped_) return HostResult<HostStat>::Failure(kGone);
  return real_.Fstat(fd);
}

HostResult<HostStat> CrashHost::Stat(const std::string& path) {
  if (stopped_) return HostResult<HostStat>::Failure(kGone);
  return real_.Stat(path);
}

HostResult<HostStat> CrashHost::Lstat(const std::string& path) {
  if (stopped_) return HostResult<HostStat>::Failure(kGone);
  return real_.Lstat(path);
}

int CrashHost::Truncate(int fd, long long lengthBytes) {
  if (stopped_) return kGone;
  Changing("ftruncate");
  return real_.Truncate(fd, lengthBytes);
}

int CrashHost::Fsync(int fd) {
  if (stopped_) return kGone;
  Changing("fsync");
  return real_.Fsync(fd);
}

int CrashHost::SetLock(int fd, platform::LockKind kind) {
  if (stopped_) return kGone;
  return real_.SetLock(fd, kind);
}

HostResult<bool> CrashHost::LockConflicts(int fd, platform::LockKind kind) {
  if (stopped_) return HostResult<bool>::Failure(kGone);
  return real_.LockConflicts(fd, kind);
}

int CrashHost::Rename(const std::string& from, const std::string& to) {
  if (stopped_) return kGone;
  Changing("rename " + from + " -> " + to);
  return real_.Rename(from, to);
}

int CrashHost::RenameNoReplace(const std::string& from, const std::string& to) {
  if (stopped_) return kGone;
  Changing("rename " + from + " -> " + to);
  return real_.RenameNoReplace(from, to);
}

int CrashHost::Link(const std::string& existing, const std::string& newPath) {
  if (stopped_) return kGone;
  Changing("link " + existing + " -> " + newPath);
  return real_.Link(existing, newPath);
}

int CrashHost::Unlink(const std::string& path) {
  if (stopped_) return kGone;
  Changing("unlink " + path);
  return real_.Unlink(path);
}

HostResult<std::vector<std::string>> CrashHost::ListDirectory(const std::string& path) {
  if (stopped_) return HostResult<std::vector<std::string>>::Failure(kGone);
  return real_.ListDirectory(path);
}

HostResult<std::string> CrashHost::CurrentDirectory() {
  if (stopped_) return HostResult<std::string>::Failure(kGone);
  return real_.CurrentDirectory();
}

HostResult<std::string> CrashHost::CanonicalPath(const std::string& path) {
  if (stopped_) return HostResult<std::string>::Failure(kGone);
  return real_.CanonicalPath(path);
}

HostResult<std::string> CrashHost::MakePrivateDirectory() {
  if (stopped_) return HostResult<std::string>::Failure(kGone);
  HostResult<std::string> made = real_.MakePrivateDirectory();
  if (made.Ok()) privateDirectories_.insert(*made);
  return made;
}

int CrashHost::RemoveDirectory(const std::string& path) {
  if (stopped_) return kGone;
  return real_.RemoveDirectory(path);
}

HostResult<platform::HostChild> CrashHost::StartWithInput(const std::string& command) {
  if (stopped_) return HostResult<platform::HostChild>::Failure(kGone);
  return real_.StartWithInput(command);
}

HostResult<int> CrashHost::WaitExit(pid_t pid, int timeoutMs) {
  if (stopped_) return HostResult<int>::Failure(kGone);
  return real_.WaitExit(pid, timeoutMs);
}

}  // namespace testing_support
