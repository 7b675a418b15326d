#pragma once
// A Host that passes every call to the real one, except the calls a test tells it to fail,
// with the errno the test chose.
#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"
#include "support/forwarding_host.h"

namespace testing_support {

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

  // Writes what fits under LimitSpace.
  platform::HostResult<std::size_t> Pwrite(int fd, std::span<const char> bytes,
                                           long long offset) override;

 private:
  struct Fault {
    HostCall call;
    int error;
    std::string pathPart;
  };
  int Admit(const HostCallInfo& call) override;
  // The errno to fail with, or 0 when this call is not one to fail.
  int FaultFor(HostCall call, const std::string& path) const;

  std::vector<Fault> faults_;
  std::function<void()> beforeNextLock_;
  long long spaceBytes_ = -1;
  int spaceError_ = 0;
  std::function<void()> beforeNextOpen_;
};

}  // namespace testing_support
