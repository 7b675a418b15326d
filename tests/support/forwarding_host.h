#pragma once
// A Host that passes every call to another one: the base of a test host that changes only a
// few calls. Every call that can fail is shown to Admit before it goes on, so that a host that
// only refuses calls or counts them overrides Admit and nothing else.
#include <string>
#include <type_traits>

#include "platform/host.h"

namespace testing_support {

// The calls that Admit sees.
enum class HostCall {
  kOpen,
  kOpenForWriting,  // no call's kind: for FaultHost::Fail, only the opens that may change the
                    // file (write access, create or truncate)
  kClose,
  kPread,
  kPwrite,
  kWrite,
  kFstat,
  kStat,
  kLstat,
  kTruncate,
  kFsync,
  kStartWriteback,
  kChangeMode,
  kChangeOwner,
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
  kPipePending,
};

// A call as Admit sees it; what it does not name stays empty.
struct HostCallInfo {
  HostCall kind;
  const std::string* path = nullptr;       // the path it names, or StartWithInput's command
  const std::string* otherPath = nullptr;  // the second path of Rename, RenameNoReplace, Link
  int fd = -1;
  int flags = 0;  // Open's
};

class ForwardingHost : public platform::Host {
 public:
  explicit ForwardingHost(platform::Host& real = platform::TheSystemHost()) : real_(real) {}

  platform::HostResult<int> Open(const std::string& path, int flags, mode_t mode) override {
    return Pass({.kind = HostCall::kOpen, .path = &path, .flags = flags},
                [&] { return real_.Open(Rewrite(path), flags, mode); });
  }
  // The descriptor goes away whatever Admit says, as it does when a real close fails.
  int Close(int fd) override {
    const int error = real_.Close(fd);
    const int refused = Admit({.kind = HostCall::kClose, .fd = fd});
    return refused != 0 ? refused : error;
  }
  platform::HostResult<std::size_t> Pread(int fd, std::span<char> buffer,
                                          long long offset) override {
    return Pass({.kind = HostCall::kPread, .fd = fd},
                [&] { return real_.Pread(fd, buffer, offset); });
  }
  platform::HostResult<std::size_t> Pwrite(int fd, std::span<const char> bytes,
                                           long long offset) override {
    return Pass({.kind = HostCall::kPwrite, .fd = fd},
                [&] { return real_.Pwrite(fd, bytes, offset); });
  }
  platform::HostResult<std::size_t> Write(int fd, std::span<const char> bytes) override {
    return Pass({.kind = HostCall::kWrite, .fd = fd}, [&] { return real_.Write(fd, bytes); });
  }
  platform::HostResult<platform::HostStat> Fstat(int fd) override {
    return Pass({.kind = HostCall::kFstat, .fd = fd}, [&] { return real_.Fstat(fd); });
  }
  platform::HostResult<platform::HostStat> Stat(const std::string& path) override {
    return Pass({.kind = HostCall::kStat, .path = &path},
                [&] { return real_.Stat(Rewrite(path)); });
  }
  platform::HostResult<platform::HostStat> Lstat(const std::string& path) override {
    return Pass({.kind = HostCall::kLstat, .path = &path},
                [&] { return real_.Lstat(Rewrite(path)); });
  }
  int Truncate(int fd, long long lengthBytes) override {
    return Pass({.kind = HostCall::kTruncate, .fd = fd},
                [&] { return real_.Truncate(fd, lengthBytes); });
  }
  int Fsync(int fd) override {
    return Pass({.kind = HostCall::kFsync, .fd = fd}, [&] { return real_.Fsync(fd); });
  }
  int StartWriteback(int fd) override {
    return Pass({.kind = HostCall::kStartWriteback, .fd = fd},
                [&] { return real_.StartWriteback(fd); });
  }
  int ChangeMode(int fd, mode_t permissions) override {
    return Pass({.kind = HostCall::kChangeMode, .fd = fd},
                [&] { return real_.ChangeMode(fd, permissions); });
  }
  int ChangeOwner(int fd, uid_t owner, gid_t group) override {
    return Pass({.kind = HostCall::kChangeOwner, .fd = fd},
                [&] { return real_.ChangeOwner(fd, owner, group); });
  }
  int SetLock(int fd, platform::LockKind kind) override {
    return Pass({.kind = HostCall::kSetLock, .fd = fd}, [&] { return real_.SetLock(fd, kind); });
  }
  platform::HostResult<bool> LockConflicts(int fd, platform::LockKind kind) override {
    return Pass({.kind = HostCall::kLockConflicts, .fd = fd},
                [&] { return real_.LockConflicts(fd, kind); });
  }
  int Rename(const std::string& from, const std::string& to) override {
    return Pass({.kind = HostCall::kRename, .path = &from, .otherPath = &to},
                [&] { return real_.Rename(Rewrite(from), Rewrite(to)); });
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    return Pass({.kind = HostCall::kRenameNoReplace, .path = &from, .otherPath = &to},
                [&] { return real_.RenameNoReplace(Rewrite(from), Rewrite(to)); });
  }
  int Link(const std::string& existing, const std::string& newPath) override {
    return Pass({.kind = HostCall::kLink, .path = &existing, .otherPath = &newPath},
                [&] { return real_.Link(Rewrite(existing), Rewrite(newPath)); });
  }
  int Unlink(const std::string& path) override {
    return Pass({.kind = HostCall::kUnlink, .path = &path},
                [&] { return real_.Unlink(Rewrite(path)); });
  }
  platform::HostResult<std::vector<std::string>> ListDirectory(const std::string& path) override {
    return Pass({.kind = HostCall::kListDirectory, .path = &path},
                [&] { return real_.ListDirectory(Rewrite(path)); });
  }
  platform::HostResult<std::string> CurrentDirectory() override {
    return Pass({.kind = HostCall::kCurrentDirectory}, [&] { return real_.CurrentDirectory(); });
  }
  platform::HostResult<std::string> MakePrivateDirectory() override {
    return Pass({.kind = HostCall::kMakePrivateDirectory},
                [&] { return real_.MakePrivateDirectory(); });
  }
  int RemoveDirectory(const std::string& path) override {
    return Pass({.kind = HostCall::kRemoveDirectory, .path = &path},
                [&] { return real_.RemoveDirectory(Rewrite(path)); });
  }
  platform::HostResult<std::string> CanonicalPath(const std::string& path) override {
    return Pass({.kind = HostCall::kCanonicalPath, .path = &path},
                [&] { return real_.CanonicalPath(Rewrite(path)); });
  }
  uid_t UserId() override { return real_.UserId(); }
  platform::HostResult<platform::HostChild> StartWithInput(const std::string& command) override {
    return Pass({.kind = HostCall::kStartWithInput, .path = &command},
                [&] { return real_.StartWithInput(command); });
  }
  platform::HostResult<int> WaitExit(pid_t pid, int timeoutMs) override {
    return Pass({.kind = HostCall::kWaitExit}, [&] { return real_.WaitExit(pid, timeoutMs); });
  }
  void StopCommand(pid_t pid) override { real_.StopCommand(pid); }
  int WaitWritable(int fd, int timeoutMs) override {
    return Pass({.kind = HostCall::kWaitWritable, .fd = fd},
                [&] { return real_.WaitWritable(fd, timeoutMs); });
  }
  platform::HostResult<long long> PipePending(int fd) override {
    return Pass({.kind = HostCall::kPipePending, .fd = fd}, [&] { return real_.PipePending(fd); });
  }
  void IgnoreBrokenPipe() override { real_.IgnoreBrokenPipe(); }
  std::string ErrorText(int error) override { return real_.ErrorText(error); }

 protected:
  // 0 lets the call go on to the real host; an errno fails it with that errno instead.
  virtual int Admit(const HostCallInfo&) { return 0; }
  // The path the real host is given for one the program named.
  virtual std::string Rewrite(const std::string& path) const { return path; }

  platform::Host& real_;

 private:
  // Admits the call, then forwards it; a refusal becomes the call's own kind of result.
  template <typename Forward>
  auto Pass(const HostCallInfo& call, Forward forward) -> decltype(forward()) {
    using Result = decltype(forward());
    if (const int error = Admit(call); error != 0) {
      if constexpr (std::is_same_v<Result, int>) {
        return error;
      } else {
        return Result::Failure(error);
      }
    }
    return forward();
  }
};

}  // namespace testing_support
