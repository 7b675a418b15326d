/*
 * Takes a lock through a descriptor of its own and holds it until Release or destruction closes
 * that descriptor.
 */
#include "support/foreign_lock.h"

#include <stdexcept>

namespace testing_support {

ForeignLock::ForeignLock(const std::string& hostPath, platform::LockKind kind) {
  platform::Host& host = platform::TheSystemHost();
  // A write lock needs a descriptor that is open for writing.
  int flags = (kind == platform::LockKind::kWrite ? O_RDWR : O_RDONLY) | O_CLOEXEC;
  platform::HostResult<int> fd = host.Open(hostPath, flags, 0);
  if (!fd.Ok()) throw std::runtime_error("cannot open " + hostPath);
  fd_ = *fd;
  if (host.SetLock(fd_, kind) != 0) {
    // The destructor does not run when the constructor throws, so the descriptor is closed here.
    Release();
    throw std::runtime_error("cannot lock " + hostPath);
  }
}

ForeignLock::~ForeignLock() {
  Release();
}

void ForeignLock::Release() {
  if (fd_ >= 0) (void)platform::TheSystemHost().Close(fd_);
  fd_ = -1;
}

bool ForeignLock::CanLock(const std::string& hostPath, platform::LockKind kind) {
  try {
    ForeignLock lock(hostPath, kind);
    return true;
  } catch (const std::runtime_error&) {
    return false;
  }
}

}  // namespace testing_support
