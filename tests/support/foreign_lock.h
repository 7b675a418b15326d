#pragma once
// A lock that another user holds: an open-file-description lock on a descriptor of its own,
// which conflicts with the file layer's locks exactly as another process's lock would.
#include <string>

#include "platform/host.h"

namespace testing_support {

class ForeignLock {
 public:
  ForeignLock(const std::string& hostPath, platform::LockKind kind);
  ~ForeignLock();
  ForeignLock(const ForeignLock&) = delete;
  ForeignLock& operator=(const ForeignLock&) = delete;

  void Release();
  // Whether another user could take such a lock now.
  static bool CanLock(const std::string& hostPath, platform::LockKind kind);

 private:
  int fd_ = -1;
};

}  // namespace testing_support
