#pragma once
// A Host that passes every call to the real one, except the calls a test tells it to fail,
// with the errno the test chose. Every call that a HostCall names is overridden here; the
// others pass straight through.
#include <cerrno>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "support/forwarding_host.h"

namespace testing_support {

enum class HostCall {
  kOpen,
  kOpenForWriting,  // only opens that may change the file: write access, create or truncate
  kClose,
  kPread,
  kPwrite,
  kWrite,
  kFstat,
  kStat,
  kLstat,
  kTruncate,
  kFsync,
  kSetLock,
  kLockConflicts,
  kRename,
  kRenameNoReplace,
  kLink,
  kUnlink,
  kListDirectory,
  kCurrentDirectory,
  kCanonicalPath,
  kMakePrivateDirectory,
  kRemoveDirectory,
  kStartWithInput,
  kWaitExit,
  kWaitWritable,
};

class FaultHost final : public ForwardingHost {
 public:
  explicit FaultHost(platform::Host& real = platform::TheSystemHost()) : ForwardingHost(real) {}

  // From now on every call of that kind fails with error; for calls that take a path, only
  // those whose path contains pathPart (every one when it is empty).
  void Fail(HostCall call, int error, std::string pathPart = {});
  void Heal() {
    faults_.clear();
    spaceBytes_ = -1;
  }
  // A disk with room for only so many more bytes: a write that would grow a file beyond it
  // writes what fits and reports the short count, and once nothing fits fails with error
  // (ENOSPC, or EFBIG as a file size limit does). -1: room without end.
  void LimitSpace(long long bytes, int error = ENOSPC) {
    spaceBytes_ = bytes;
    spaceError_ = error;
  }
  // Runs once, just before the next lock is taken: another user acting in between.
  void BeforeNextLock(std::function<void()> action) { beforeNextLock_ = std::move(action); }
  // Runs once, just before the next open: another user acting between a look and the open.
  void BeforeNextOpen(std::function<void()> action) { beforeNextOpen_ = std::move(action); }

  platform::HostResult<int> Open(const std::string& path, int flags, mode_t mode) override;
  int Close(int fd) override;
  platform::HostResult<std::size_t> Pread(int fd, std::span<char> buffer,
                                          long long offset) override;
  platform::HostResult<std::size_t> Pwrite(int fd, std::span<const char> bytes,
                                           long long offset) override;
  platform::HostResult<std::size_t> Write(int fd, std::span<const char> bytes) override;
  platform::HostResult<platform::HostStat> Fstat(int fd) override;
  platform::HostResult<platform::HostStat> Stat(const std::string& path) override;
  platform::HostResult<platform::HostStat> Lstat(const std::string& path) override;
  int Truncate(int fd, long long lengthBytes) override;
  int Fsync(int fd) override;
  int SetLock(int fd, platform::LockKind kind) override;
  platform::HostResult<bool> LockConflicts(int fd, platform::LockKind kind) override;
  int Rename(const std::string& from, const std::string& to) override;
  int RenameNoReplace(const std::string& from, const std::string& to) override;
  int Link(const std::string& existing, const std::string& newPath) override;
  int Unlink(const std::string& path) override;
  platform::HostResult<std::vector<std::string>> ListDirectory(const std::string& path) override;
  platform::HostResult<std::string> CurrentDirectory() override;
  platform::HostResult<std::string> CanonicalPath(const std::string& path) override;
  platform::HostResult<std::string> MakePrivateDirectory() override;
  int RemoveDirectory(const std::string& path) override;
  platform::HostResult<platform::HostChild> StartWithInput(const std::string& command) override;
  platform::HostResult<int> WaitExit(pid_t pid, int timeoutMs) override;
  int WaitWritable(int fd, int timeoutMs) override;

 private:
  struct Fault {
    HostCall call;
    int error;
    std::string pathPart;
  };
  // The errno to fail with, if this call is one to fail.
  std::optional<int> FaultFor(HostCall call, const std::string& path = {}) const;

  std::vector<Fault> faults_;
  std::function<void()> beforeNextLock_;
  long long spaceBytes_ = -1;
  int spaceError_ = 0;
  std::function<void()> beforeNextOpen_;
};

}  // namespace testing_support
