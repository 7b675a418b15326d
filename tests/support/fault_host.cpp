#include "support/fault_host.h"

#include <algorithm>
#include <utility>

namespace testing_support {

using platform::HostResult;

void FaultHost::Fail(HostCall call, int error, std::string pathPart) {
  faults_.push_back(Fault{call, error, std::move(pathPart)});
}

std::optional<int> FaultHost::FaultFor(HostCall call, const std::string& path) const {
  for (const Fault& fault : faults_) {
    if (fault.call == call &&
        (fault.pathPart.empty() || path.find(fault.pathPart) != std::string::npos)) {
      return fault.error;
    }
  }
  return std::nullopt;
}

HostResult<int> FaultHost::Open(const std::string& path, int flags, mode_t mode) {
  if (beforeNextOpen_) std::exchange(beforeNextOpen_, nullptr)();
  if (auto error = FaultFor(HostCall::kOpen, path)) return HostResult<int>::Failure(*error);
  bool changing = (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0;
  if (auto error = FaultFor(HostCall::kOpenForWriting, path); error && changing) {
    return HostResult<int>::Failure(*error);
  }
  return real_.Open(path, flags, mode);
}

int FaultHost::Close(int fd) {
  int error = real_.Close(fd);  // the descriptor goes away whatever the test says
  if (auto fault = FaultFor(HostCall::kClose)) return *fault;
  return error;
}

HostResult<std::size_t> FaultHost::Pread(int fd, std::span<char> buffer, long long offset) {
  if (auto error = FaultFor(HostCall::kPread)) return HostResult<std::size_t>::Failure(*error);
  return real_.Pread(fd, buffer, offset);
}

HostResult<std::size_t> FaultHost::Pwrite(int fd, std::span<const char> bytes, long long offset) {
  if (auto error = FaultFor(HostCall::kPwrite)) return HostResult<std::size_t>::Failure(*error);
  if (spaceBytes_ >= 0) {
    HostResult<platform::HostStat> st = real_.Fstat(fd);
    const long long size = st.Ok() ? st->sizeBytes : 0;
    const long long end = offset + static_cast<long long>(bytes.size());
    if (end > size) {
      // What fits: the bytes inside the file, and as much beyond it as there is room for.
      const long long fits = std::max(0LL, size + spaceBytes_ - offset);
      if (fits == 0) return HostResult<std::size_t>::Failure(spaceError_);
      if (fits < static_cast<long long>(bytes.size())) {
        bytes = bytes.first(static_cast<std::size_t>(fits));
      }
      HostResult<std::size_t> written = real_.Pwrite(fd, bytes, offset);
      if (written.Ok()) {
        spaceBytes_ -= std::max(0LL, offset + static_cast<long long>(*written) - size);
      }
      return written;
    }
  }
  return real_.Pwrite(fd, bytes, offset);
}

HostResult<std::size_t> FaultHost::Write(int fd, std::span<const char> bytes) {
  if (auto error = FaultFor(HostCall::kWrite)) return HostResult<std::size_t>::Failure(*error);
  return real_.Write(fd, bytes);
}

HostResult<platform::HostStat> FaultHost::Fstat(int fd) {
  if (auto error = FaultFor(HostCall::kFstat)) {
    return HostResult<platform::HostStat>::Failure(*error);
  }
  return real_.Fstat(fd);
}

HostResult<platform::HostStat> FaultHost::Stat(const std::string& path) {
  if (auto error = FaultFor(HostCall::kStat, path)) {
    return HostResult<platform::HostStat>::Failure(*error);
  }
  return real_.Stat(path);
}

HostResult<platform::HostStat> FaultHost::Lstat(const std::string& path) {
  if (auto error = FaultFor(HostCall::kLstat, path)) {
    return HostResult<platform::HostStat>::Failure(*error);
  }
  return real_.Lstat(path);
}

int FaultHost::Truncate(int fd, long long lengthBytes) {
  if (auto error = FaultFor(HostCall::kTruncate)) return *error;
  return real_.Truncate(fd, lengthBytes);
}

int FaultHost::Fsync(int fd) {
  if (auto error = FaultFor(HostCall::kFsync)) return *error;
  return real_.Fsync(fd);
}

int FaultHost::SetLock(int fd, platform::LockKind kind) {
  if (beforeNextLock_) std::exchange(beforeNextLock_, nullptr)();
  if (auto error = FaultFor(HostCall::kSetLock)) return *error;
  return real_.SetLock(fd, kind);
}

HostResult<bool> FaultHost::LockConflicts(int fd, platform::LockKind kind) {
  if (auto error = FaultFor(HostCall::kLockConflicts)) return HostResult<bool>::Failure(*error);
  return real_.LockConflicts(fd, kind);
}

int FaultHost::Rename(const std::string& from, const std::string& to) {
  if (auto error = FaultFor(HostCall::kRename, from + "\n" + to)) return *error;
  return real_.Rename(from, to);
}

int FaultHost::RenameNoReplace(const std::string& from, const std::string& to) {
  if (auto error = FaultFor(HostCall::kRenameNoReplace, from + "\n" + to)) return *error;
  return real_.RenameNoReplace(from, to);
}

int FaultHost::Link(const std::string& existing, const std::string& newPath) {
  if (auto error = FaultFor(HostCall::kLink, existing + "\n" + newPath)) return *error;
  return real_.Link(existing, newPath);
}

int FaultHost::Unlink(const std::string& path) {
  if (auto error = FaultFor(HostCall::kUnlink, path)) return *error;
  return real_.Unlink(path);
}

HostResult<std::vector<std::string>> FaultHost::ListDirectory(const std::string& path) {
  if (auto error = FaultFor(HostCall::kListDirectory, path)) {
    return HostResult<std::vector<std::string>>::Failure(*error);
  }
  return real_.ListDirectory(path);
}

HostResult<std::string> FaultHost::CurrentDirectory() {
  if (auto error = FaultFor(HostCall::kCurrentDirectory)) {
    return HostResult<std::string>::Failure(*error);
  }
  return real_.CurrentDirectory();
}

HostResult<std::string> FaultHost::CanonicalPath(const std::string& path) {
  if (auto error = FaultFor(HostCall::kCanonicalPath, path)) {
    return HostResult<std::string>::Failure(*error);
  }
  return real_.CanonicalPath(path);
}

HostResult<std::string> FaultHost::MakePrivateDirectory() {
  if (auto error = FaultFor(HostCall::kMakePrivateDirectory)) {
    return HostResult<std::string>::Failure(*error);
  }
  return real_.MakePrivateDirectory();
}

int FaultHost::RemoveDirectory(const std::string& path) {
  if (auto error = FaultFor(HostCall::kRemoveDirectory, path)) return *error;
  return real_.RemoveDirectory(path);
}

HostResult<platform::HostChild> FaultHost::StartWithInput(const std::string& command) {
  if (auto error = FaultFor(HostCall::kStartWithInput, command)) {
    return HostResult<platform::HostChild>::Failure(*error);
  }
  return real_.StartWithInput(command);
}

HostResult<int> FaultHost::WaitExit(pid_t pid, int timeoutMs) {
  if (auto error = FaultFor(HostCall::kWaitExit)) return HostResult<int>::Failure(*error);
  return real_.WaitExit(pid, timeoutMs);
}

int FaultHost::WaitWritable(int fd, int timeoutMs) {
  if (auto error = FaultFor(HostCall::kWaitWritable)) return *error;
  return real_.WaitWritable(fd, timeoutMs);
}

}  // namespace testing_support
