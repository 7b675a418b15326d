#pragma once
// A Host that passes every call to another one: the base of a test host that changes only a
// few calls, so that it names just those.
#include "platform/host.h"

namespace testing_support {

class ForwardingHost : public platform::Host {
 public:
  explicit ForwardingHost(platform::Host& real = platform::TheSystemHost()) : real_(real) {}

  platform::HostResult<int> Open(const std::string& path, int flags, mode_t mode) override {
    return real_.Open(path, flags, mode);
  }
  int Close(int fd) override { return real_.Close(fd); }
  platform::HostResult<std::size_t> Pread(int fd, std::span<char> buffer,
                                          long long offset) override {
    return real_.Pread(fd, buffer, offset);
  }
  platform::HostResult<std::size_t> Pwrite(int fd, std::span<const char> bytes,
                                           long long offset) override {
    return real_.Pwrite(fd, bytes, offset);
  }
  platform::HostResult<std::size_t> Write(int fd, std::span<const char> bytes) override {
    return real_.Write(fd, bytes);
  }
  platform::HostResult<platform::HostStat> Fstat(int fd) override { return real_.Fstat(fd); }
  platform::HostResult<platform::HostStat> Stat(const std::string& path) override {
    return real_.Stat(path);
  }
  platform::HostResult<platform::HostStat> Lstat(const std::string& path) override {
    return real_.Lstat(path);
  }
  int Truncate(int fd, long long lengthBytes) override { return real_.Truncate(fd, lengthBytes); }
  int Fsync(int fd) override { return real_.Fsync(fd); }
  int SetLock(int fd, platform::LockKind kind) override { return real_.SetLock(fd, kind); }
  platform::HostResult<bool> LockConflicts(int fd, platform::LockKind kind) override {
    return real_.LockConflicts(fd, kind);
  }
  int Rename(const std::string& from, const std::string& to) override {
    return real_.Rename(from, to);
  }
  int RenameNoReplace(const std::string& from, const std::string& to) override {
    return real_.RenameNoReplace(from, to);
  }
  int Link(const std::string& existing, const std::string& newPath) override {
    return real_.Link(existing, newPath);
  }
  int Unlink(const std::string& path) override { return real_.Unlink(path); }
  platform::HostResult<std::vector<std::string>> ListDirectory(const std::string& path) override {
    return real_.ListDirectory(path);
  }
  platform::HostResult<std::string> CurrentDirectory() override { return real_.CurrentDirectory(); }
  platform::HostResult<std::string> MakePrivateDirectory() override {
    return real_.MakePrivateDirectory();
  }
  int RemoveDirectory(const std::string& path) override { return real_.RemoveDirectory(path); }
  platform::HostResult<std::string> CanonicalPath(const std::string& path) override {
    return real_.CanonicalPath(path);
  }
  uid_t UserId() override { return real_.UserId(); }
  platform::HostResult<platform::HostChild> StartWithInput(const std::string& command) override {
    return real_.StartWithInput(command);
  }
  platform::HostResult<int> WaitExit(pid_t pid, int timeoutMs) override {
    return real_.WaitExit(pid, timeoutMs);
  }
  void StopCommand(pid_t pid) override { real_.StopCommand(pid); }
  int WaitWritable(int fd, int timeoutMs) override { return real_.WaitWritable(fd, timeoutMs); }
  void IgnoreBrokenPipe() override { real_.IgnoreBrokenPipe(); }
  std::string ErrorText(int error) override { return real_.ErrorText(error); }

 protected:
  platform::Host& real_;
};

}  // namespace testing_support
