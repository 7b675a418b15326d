#pragma once
// The one seam between DosFs and the host system: every system call that the file layer
// makes goes through a Host, so that a test can make any call fail with any errno and see
// the DOS error number the user would see. Results carry either a value or an errno.
#include <fcntl.h>
#include <sys/types.h>

#include <compare>
#include <cstddef>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace platform {

// A value, or the errno of the call that could not produce it.
template <typename T>
class HostResult {
 public:
  HostResult(T value) : value_(std::move(value)) {}  // NOLINT: a success converts implicitly
  static HostResult Failure(int error) {
    HostResult result{T{}};
    result.error_ = error;
    return result;
  }
  bool Ok() const { return error_ == 0; }
  int Error() const { return error_; }
  T& operator*() { return value_; }
  const T& operator*() const { return value_; }
  T* operator->() { return &value_; }
  const T* operator->() const { return &value_; }

 private:
  T value_;
  int error_ = 0;
};

// Identity of a file on the host: the same inode reached by any name.
struct FileId {
  dev_t device = 0;
  ino_t inode = 0;
  auto operator<=>(const FileId&) const = default;
};

struct HostStat {
  FileId id;
  long long sizeBytes = 0;
  bool isDirectory = false;
  bool isRegular = false;
  bool isSymlink = false;
  mode_t fileType = 0;  // the S_IFMT bits: what kind of file it is
  uid_t ownerUid = 0;
  gid_t groupGid = 0;
  mode_t permissions = 0644;  // the permission bits, so that a file replaced keeps its own
  long long linkCount = 1;    // hard links: names of this file in any directory
  // Nanoseconds since the epoch: the last change of the contents, and of the contents or the
  // file itself (a rename, a new mode), which no program can set back.
  long long modifiedNs = 0;
  long long changedNs = 0;
};

enum class LockKind { kRead, kWrite, kUnlock };

// A started command that reads what the parent writes to inputFd.
struct HostChild {
  pid_t pid = -1;
  int inputFd = -1;
};

// Calls return 0 or an errno where no value comes back.
class Host {
 public:
  virtual ~Host() = default;

  virtual HostResult<int> Open(const std::string& path, int flags, mode_t mode) = 0;
  virtual int Close(int fd) = 0;
  virtual HostResult<std::size_t> Pread(int fd, std::span<char> buffer, long long offset) = 0;
  virtual HostResult<std::size_t> Pwrite(int fd, std::span<const char> bytes, long long offset) = 0;
  // Sequential write, for devices and pipes that have no offset.
  virtual HostResult<std::size_t> Write(int fd, std::span<const char> bytes) = 0;
  virtual HostResult<HostStat> Fstat(int fd) = 0;
  virtual HostResult<HostStat> Stat(const std::string& path) = 0;
  virtual HostResult<HostStat> Lstat(const std::string& path) = 0;
  virtual int Truncate(int fd, long long lengthBytes) = 0;
  // Flushes what was written to fd (a file or a directory opened for reading) to the disk.
  virtual int Fsync(int fd) = 0;
  // Starts the disk's writing of what was written to fd and returns at once: no flush, only
  // a head start for the Fsync that must still follow, which then waits for less. 0 or an
  // errno; where the file or the host cannot, nothing happens.
  virtual int StartWriteback(int fd) = 0;
  // fchmod: the permission bits of an open file.
  virtual int ChangeMode(int fd, mode_t permissions) = 0;
  // fchown: owner or group of an open file; (uid_t)-1 or (gid_t)-1 leaves that one as it is.
  virtual int ChangeOwner(int fd, uid_t owner, gid_t group) = 0;

  // Open-file-description lock on the whole file, never waiting: EAGAIN when another open
  // file description holds a conflicting lock.
  virtual int SetLock(int fd, LockKind kind) = 0;
  // Whether another open file description holds a lock that conflicts with kind.
  virtual HostResult<bool> LockConflicts(int fd, LockKind kind) = 0;

  virtual int Rename(const std::string& from, const std::string& to) = 0;
  // Fails with EEXIST when the target exists; EINVAL or ENOSYS where the host cannot do it.
  virtual int RenameNoReplace(const std::string& from, const std::string& to) = 0;
  virtual int Link(const std::string& existing, const std::string& newPath) = 0;
  virtual int Unlink(const std::string& path) = 0;
  // Entry names of a directory, without "." and "..".
  virtual HostResult<std::vector<std::string>> ListDirectory(const std::string& path) = 0;
  virtual HostResult<std::string> CurrentDirectory() = 0;
  // Makes a new directory that only this user may enter (mode 0700) under $TMPDIR, or /tmp
  // when that is unset, and returns its path. The real host also empties and removes it if a
  // signal or std::exit ends the process before RemoveDirectory is called on it, holds a lock
  // on it meanwhile, and removes the ones that copies killed outright left unlocked.
  virtual HostResult<std::string> MakePrivateDirectory() = 0;
  // Removes an empty directory.
  virtual int RemoveDirectory(const std::string& path) = 0;
  virtual HostResult<std::string> CanonicalPath(const std::string& path) = 0;

  // The user the program runs as (effective uid), whose own links it may follow.
  virtual uid_t UserId() = 0;

  // Runs /bin/sh -c command in a process group of its own, with a pipe on its standard input
  // whose writing end (inputFd) never blocks.
  virtual HostResult<HostChild> StartWithInput(const std::string& command) = 0;
  // Waits up to timeoutMs for a started command: its exit status, or 128 + signal number;
  // ETIMEDOUT when it is still running.
  virtual HostResult<int> WaitExit(pid_t pid, int timeoutMs) = 0;
  // Ends a started command and everything in its process group, and reaps it.
  virtual void StopCommand(pid_t pid) = 0;
  // Waits up to timeoutMs until fd (opened non-blocking) takes more bytes: 0, ETIMEDOUT, or
  // the errno.
  virtual int WaitWritable(int fd, int timeoutMs) = 0;
  // How many bytes a pipe still holds that its reader has not taken (FIONREAD).
  virtual HostResult<long long> PipePending(int fd) = 0;
  // A reader that went away must show as EPIPE on write, not end the program.
  virtual void IgnoreBrokenPipe() = 0;

  virtual std::string ErrorText(int error) = 0;
};

// The host of this process: the system calls of the machine it runs on.
Host& TheSystemHost();

}  // namespace platform
