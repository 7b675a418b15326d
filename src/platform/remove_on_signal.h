#pragma once
// A temporary file that must not outlive the program: while a RemoveOnSignal for its host path
// lives, SIGINT, SIGTERM or SIGHUP first removes the file and then ends the program as the
// signal would have (after any handler that was there before). The program's own error paths
// remove the file themselves; this covers the ways out that skip them.
#include <string>

namespace platform {

class RemoveOnSignal {
 public:
  explicit RemoveOnSignal(const std::string& hostPath);
  ~RemoveOnSignal();
  RemoveOnSignal(const RemoveOnSignal&) = delete;
  RemoveOnSignal& operator=(const RemoveOnSignal&) = delete;

 private:
  int slot_ = -1;  // -1: the path did not fit, or every slot was taken
};

// A write beyond the file size limit (ulimit -f) then fails with EFBIG, which the program
// reports as a full disk, instead of ending it by SIGXFSZ halfway through a file.
void IgnoreFileSizeSignal();

}  // namespace platform
