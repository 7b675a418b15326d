#pragma once
// A Host that stops the process at the n-th file-changing call, the way a kill, a power cut
// or a closed terminal would: that call does not happen (or, for a write, only its first half
// reaches the file), HostStopped unwinds to the test, and every later call fails without
// touching anything, so nothing more is written or flushed. A test counts the calls of a
// command once, then stops it at every one of them in turn and reads the files afresh.
//
// File-changing calls: an open that creates or truncates, pwrite, write, ftruncate, fsync,
// fchmod, fchown, rename, link and unlink.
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

  // The descriptors and private directories that a process's end would sweep, and the write
  // torn at the stop; Admit does the rest.
  platform::HostResult<int> Open(const std::string& path, int flags, mode_t mode) override;
  int Close(int fd) override;
  platform::HostResult<std::size_t> Pwrite(int fd, std::span<const char> bytes,
                                           long long offset) override;
  platform::HostResult<std::size_t> Write(int fd, std::span<const char> bytes) override;
  platform::HostResult<std::string> MakePrivateDirectory() override;

 private:
  // Fails every call after the stop; counts a file-changing call, and throws HostStopped when
  // it is the one to stop at.
  int Admit(const HostCallInfo& call) override;

  long long stopAt_ = 0;
  long long calls_ = 0;
  bool tearWrites_ = false;
  bool stopped_ = false;
  std::set<int> open_;
  std::set<std::string> privateDirectories_;  // swept by the destructor, as /tmp would be
};

}  // namespace testing_support
