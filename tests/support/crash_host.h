#pragma once
// A Host that stops the process at the n-th file-changing call, the way a kill, a power cut
// or a closed terminal would: that call does not happen (or, for a write, only its first half
// reaches the file), HostStopped unwinds to the test, and every later call fails without
// touching anything, so nothing more is written or flushed. A test counts the calls of a
// command once, then stops it at every one of them in turn and reads the files afresh.
//
// File-changing calls: an open that creates or truncates, pwrite, write, ftruncate, fsync,
// rename, link and unlink.
#include <set>
#include <string>

#include "platform/host.h"
#include "support/forwarding_host.h"

namespace testing_support {

// Not a std::exception, so that no handler of the program can take it for its own.
struct HostStopped {
  long long callNo = 0;
  std::string what;  // the call it stopped at, for the failure message
};

class CrashHost final : public ForwardingHost {
 public:
  explicit CrashHost(platform::Host& real = platform::TheSystemHost()) : ForwardingHost(real) {}
  ~CrashHost() override;

  // Stops at the n-th file-changing call from now (1 = the next); 0 only counts. With
  // tearWrites, a write stopped at keeps its first half.
  void StopAt(long long n, bool tearWrites = false);
  // File-changing calls since the last StopAt.
  long long ChangingCalls() const { return calls_; }
  bool Stopped() const { return stopped_; }
  // Closes every descriptor still open through this host (the kernel's part of a process
  // ending), so that a test can read and lock the files afresh.
  void CloseAll();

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
  // Neither counts: the private directory holds no file that a stop could leave half-changed.
  platform::HostResult<std::string> MakePrivateDirectory() override;
  int RemoveDirectory(const std::string& path) override;
  platform::HostResult<platform::HostChild> StartWithInput(const std::string& command) override;
  platform::HostResult<int> WaitExit(pid_t pid, int timeoutMs) override;

 private:
  // Counts a file-changing call; throws HostStopped when it is the one to stop at.
  void Changing(const std::string& what);

  long long stopAt_ = 0;
  long long calls_ = 0;
  bool tearWrites_ = false;
  bool stopped_ = false;
  std::set<int> open_;
  std::set<std::string> privateDirectories_;  // swept by the destructor, as /tmp would be
};

}  // namespace testing_support
