// The real host: thin wrappers over the POSIX calls, each retried on EINTR where a signal
// (a terminal resize, for one) could interrupt it.
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <string_view>

#include "platform/ending_signals.h"
#include "platform/host.h"

namespace platform {
namespace {

HostStat FromStat(const struct stat& st) {
  HostStat result;
  result.id = FileId{st.st_dev, st.st_ino};
  result.sizeBytes = static_cast<long long>(st.st_size);
  result.isDirectory = S_ISDIR(st.st_mode);
  result.isRegular = S_ISREG(st.st_mode);
  result.isSymlink = S_ISLNK(st.st_mode);
  result.fileType = st.st_mode & S_IFMT;
  result.ownerUid = st.st_uid;
  result.groupGid = st.st_gid;
  result.linkCount = static_cast<long long>(st.st_nlink);
  result.permissions = st.st_mode & 07777;
  result.modifiedNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  result.changedNs = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  return result;
}

constexpr int kStopGraceMs = 500;

void SleepMs(int ms) {
  struct timespec pause {};
  pause.tv_sec = ms / 1000;
  pause.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  while (::nanosleep(&pause, &pause) != 0 && errno == EINTR) {
  }
}

int Status(int rc) {
  return rc == 0 ? 0 : errno;
}

struct flock WholeFile(short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however far the file grows
  lock.l_pid = 0;  // required for open-file-description locks
  return lock;
}

short LockType(LockKind kind) {
  switch (kind) {
    case LockKind::kRead:
      return F_RDLCK;
    case LockKind::kWrite:
      return F_WRLCK;
    case LockKind::kUnlock:
      break;
  }
  return F_UNLCK;
}

// --- The private directory on the ways out that skip DosFs's destructor -------------------
// A signal that ends the process, or std::exit, must not leave the directory behind. Its path
// is kept where a handler can read it, and the handler only calls open(2), getdents64(2),
// unlinkat(2), close(2), rmdir(2), sigaction(2) and raise(3), which are async-signal-safe.

std::array<char, PATH_MAX> gPrivatePath{};
volatile sig_atomic_t gPrivateArmed = 0;
pid_t gPrivateOwner = 0;  // a forked child (a printer command) must not remove it
std::array<struct sigaction, kEndingSignals.size()> gChainedActions{};
bool gCleanupInstalled = false;

// Removes every entry of the directory, then the directory. Removing entries while reading the
// directory may hide some from the same pass, so it reads again until a pass finds none.
void RemovePrivateNow() noexcept {
  if (!gPrivateArmed || getpid() != gPrivateOwner) return;
  gPrivateArmed = 0;
  const int fd = open(gPrivatePath.data(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
  if (fd >= 0) {
    // linux_dirent64: inode (8 bytes), offset (8), record length (2), type (1), name.
    constexpr std::size_t kLengthAt = 16;
    constexpr std::size_t kNameAt = 19;
    alignas(8) std::array<char, 4096> buffer{};
    for (int pass = 0; pass < 8; ++pass) {
      bool removed = false;
      lseek(fd, 0, SEEK_SET);
      for (;;) {
        const long got = syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
        if (got <= 0) break;
        for (long at = 0; at < got;) {
          std::uint16_t length = 0;
          std::memcpy(&length, buffer.data() + at + kLengthAt, sizeof length);
          const char* name = buffer.data() + at + kNameAt;
          const bool dots =
              name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
          if (!dots && unlinkat(fd, name, 0) == 0) removed = true;
          if (length == 0) break;
          at += length;
        }
      }
      if (!removed) break;
    }
    close(fd);
  }
  rmdir(gPrivatePath.data());
}

extern "C" void OnEndingSignalRemovePrivate(int signalNumber) {
  const int savedErrno = errno;
  if (const std::size_t index = EndingSignalIndex(signalNumber); index < kEndingSignals.size()) {
    // The handler that was there before (the terminal's restore) runs first.
    PassOnSignal(gChainedActions[index], signalNumber);
  }
  // Only when the signal is now going to end the process: a handler that lets the program
  // go on leaves the directory to the program's own end.
  struct sigaction now {};
  if (sigaction(signalNumber, nullptr, &now) == 0 && now.sa_handler == SIG_DFL) RemovePrivateNow();
  errno = savedErrno;
}

extern "C" void OnExitRemovePrivate() {
  RemovePrivateNow();
}

void ArmPrivateCleanup(const std::string& path) {
  if (path.size() >= gPrivatePath.size()) return;
  gPrivateArmed = 0;
  std::memcpy(gPrivatePath.data(), path.c_str(), path.size() + 1);
  gPrivateOwner = getpid();
  gPrivateArmed = 1;
  if (gCleanupInstalled) return;
  gCleanupInstalled = true;
  std::atexit(OnExitRemovePrivate);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction action {};
    action.sa_handler = OnEndingSignalRemovePrivate;
    sigemptyset(&action.sa_mask);
    sigaction(kEndingSignals[i], &action, &gChainedActions[i]);
    // A signal the user chose to ignore (nohup) stays ignored.
    if (gChainedActions[i].sa_handler == SIG_IGN)
      sigaction(kEndingSignals[i], &gChainedActions[i], nullptr);
  }
}

void DisarmPrivateCleanup(const std::string& path) {
  if (gPrivateArmed && path == gPrivatePath.data()) gPrivateArmed = 0;
}

// --- Private directories left behind ----------------------------------------------------------
// A running copy holds a lock on its private directory for as long as it runs. One of the same
// pattern that nobody holds was left by a copy that could not clean up (kill -9, a power cut);
// the next copy that makes a directory removes it. A young one may belong to a copy that has
// made it but not locked it yet, so only those older than a minute go.

constexpr std::string_view kPrivatePrefix = "brindlow-";
constexpr std::size_t kPrivateSuffixLength = 6;  // mkdtemp's XXXXXX
constexpr std::time_t kStaleAfterSeconds = 60;

bool IsPrivateDirectoryName(std::string_view name) {
  if (name.size() != kPrivatePrefix.size() + kPrivateSuffixLength ||
      !name.starts_with(kPrivatePrefix))
    return false;
  for (char c : name.substr(kPrivatePrefix.size()))
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

// Removes the files of a directory (it holds no others) and the directory.
void RemoveLeftover(const std::string& path, int fd) {
  const int listFd = ::dup(fd);
  if (listFd >= 0) {
    if (DIR* dir = ::fdopendir(listFd)) {
      while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") ::unlinkat(fd, entry->d_name, 0);
      }
      ::closedir(dir);
    } else {
      ::close(listFd);
    }
  }
  ::rmdir(path.c_str());
}

void SweepLeftovers(const std::string& base, const std::string& own) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(base.c_str()), ::closedir);
  if (!dir) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* entry = ::readdir(dir.get())) {
    if (!IsPrivateDirectoryName(entry->d_name)) continue;
    const std::string path = (base == "/" ? "" : base) + "/" + entry->d_name;
    struct stat st {};
    if (path == own || ::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::getuid() || now - st.st_mtime < kStaleAfterSeconds)
      continue;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) RemoveLeftover(path, fd);
    ::close(fd);
  }
}

class RealHost final : public Host {
 public:
  HostResult<int> Open(const std::string& path, int flags, mode_t mode) override {
    int fd = -1;
    do {
      fd = ::open(path.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return HostResult<int>::Failure(errno);
    return fd;
  }

  // EINTR on close still closed the descriptor on Linux: never close twice.
  int Close(int fd) override {
    int rc = ::close(fd);
    return rc == 0 || errno == EINTR ? 0 : errno;
  }

  HostResult<std::size_t> Pread(int fd, std::span<char> buffer, long long offset) override {
    ssize_t n = -1;
    do {
      n = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
    } while (n < 0 && errno == EINTR);
    if (n < 0) return HostResult<std::size_t>::Failure(errno);
    return static_cast<std::size_t>(n);
  }

  HostResult<std::size_t> Pwrite(int fd, std::span<const char> bytes, long long offset) override {
    ssize_t n = -1;
    do {
      n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    } while (n < 0 && errno == EINTR);
    if (n < 0) return HostResult<std::size_t>::Failure(errno);
    return static_cast<std::size_t>(n);
  }

  HostResult<std::size_t> Write(int fd, std::span<const char> bytes) override {
    ssize_t n = -1;
    do {
      n = ::write(fd, bytes.data(), bytes.size());
    } while (n < 0 && errno == EINTR);
    if (n < 0) return HostResult<std::size_t>::Failure(errno);
    return static_cast<std::size_t>(n);
  }

  HostResult<HostStat> Fstat(int fd) override {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return HostResult<HostStat>::Failure(errno);
    return FromStat(st);
  }

  HostResult<HostStat> Stat(const std::string& path) override {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return HostResult<HostStat>::Failure(errno);
    return FromStat(st);
  }

  HostResult<HostStat> Lstat(const std::string& path) override {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return HostResult<HostStat>::Failure(errno);
    return FromStat(st);
  }

  int Truncate(int fd, long long lengthBytes) override {
    int rc = -1;
    do {
      rc = ::ftruncate(fd, static_cast<off_t>(lengthBytes));
    } while (rc != 0 && errno == EINTR);
    return Status(rc);
  }

  int ChangeMode(int fd, mode_t permissions) override { return Status(::fchmod(fd, permissions)); }

  int ChangeOwner(int fd, uid_t owner, gid_t group) override {
    return Status(::fchown(fd, owner, group));
  }

  int Fsync(int fd) override {
    int rc = -1;
    do {
      rc = ::fsync(fd);
    } while (rc != 0 && errno == EINTR);
    // A directory on a file system that cannot flush one (some network shares) is as flushed
    // as it gets.
    if (rc != 0 && (errno == EINVAL || errno == EROFS)) return 0;
    return Status(rc);
  }

  int StartWriteback(int fd) override {
    // The whole file: only its pages not yet on their way to the disk are started.
    return Status(::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE));
  }

  int SetLock(int fd, LockKind kind) override {
    struct flock lock = WholeFile(LockType(kind));
    int rc = ::fcntl(fd, F_OFD_SETLK, &lock);
    if (rc == 0) return 0;
    return errno == EACCES ? EAGAIN : errno;  // both mean "held by someone else"
  }

  HostResult<bool> LockConflicts(int fd, LockKind kind) override {
    struct flock lock = WholeFile(LockType(kind));
    if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) return HostResult<bool>::Failure(errno);
    return lock.l_type != F_UNLCK;
  }

  int Rename(const std::string& from, const std::string& to) override {
    return Status(::rename(from.c_str(), to.c_str()));
  }

  int RenameNoReplace(const std::string& from, const std::string& to) override {
    return Status(::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE));
  }

  int Link(const std::string& existing, const std::string& newPath) override {
    return Status(::link(existing.c_str(), newPath.c_str()));
  }

  int Unlink(const std::string& path) override { return Status(::unlink(path.c_str())); }

  HostResult<std::vector<std::string>> ListDirectory(const std::string& path) override {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.c_str()), ::closedir);
    if (!dir) return HostResult<std::vector<std::string>>::Failure(errno);
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(std::move(name));
      errno = 0;
    }
    if (errno != 0) return HostResult<std::vector<std::string>>::Failure(errno);
    return names;
  }

  HostResult<std::string> CurrentDirectory() override {
    std::unique_ptr<char, void (*)(void*)> cwd(::getcwd(nullptr, 0), std::free);
    if (!cwd) return HostResult<std::string>::Failure(errno);
    return std::string(cwd.get());
  }

  HostResult<std::string> MakePrivateDirectory() override {
    const char* tmpdir = std::getenv("TMPDIR");
    std::array<std::string, 2> bases = {tmpdir != nullptr && tmpdir[0] == '/' ? tmpdir : "",
                                        "/tmp"};
    int error = ENOENT;
    for (std::string base : bases) {
      if (base.empty()) continue;
      while (base.size() > 1 && base.back() == '/') base.pop_back();
      std::string pattern = (base == "/" ? "" : base) + "/brindlow-XXXXXX";
      if (::mkdtemp(pattern.data()) != nullptr) {  // mode 0700
        const int fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0) {
          privateLocks_[pattern] = fd;
        } else if (fd >= 0) {
          ::close(fd);
        }
        ArmPrivateCleanup(pattern);
        SweepLeftovers(base, pattern);
        return pattern;
      }
      error = errno;
    }
    return HostResult<std::string>::Failure(error);
  }

  int RemoveDirectory(const std::string& path) override {
    DisarmPrivateCleanup(path);
    const int status = Status(::rmdir(path.c_str()));
    if (auto held = privateLocks_.find(path); held != privateLocks_.end()) {
      ::close(held->second);
      privateLocks_.erase(held);
    }
    return status;
  }

  HostResult<std::string> CanonicalPath(const std::string& path) override {
    std::unique_ptr<char, void (*)(void*)> real(::realpath(path.c_str(), nullptr), std::free);
    if (!real) return HostResult<std::string>::Failure(errno);
    return std::string(real.get());
  }

  uid_t UserId() override { return ::geteuid(); }

  HostResult<HostChild> StartWithInput(const std::string& command) override {
    int pipeFds[2] = {-1, -1};
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return HostResult<HostChild>::Failure(errno);
    // Only the parent's end: the command reads its standard input as usual.
    int fl = ::fcntl(pipeFds[1], F_GETFL);
    if (fl < 0 || ::fcntl(pipeFds[1], F_SETFL, fl | O_NONBLOCK) != 0) {
      int error = errno;
      ::close(pipeFds[0]);
      ::close(pipeFds[1]);
      return HostResult<HostChild>::Failure(error);
    }
    // The command's own output must not land on the program's screen.
    int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    pid_t pid = ::fork();
    if (pid == 0) {
      // Only async-signal-safe calls between fork and exec.
      ::setpgid(0, 0);  // a group of its own, so that a stuck command ends with its children
      ::dup2(pipeFds[0], STDIN_FILENO);
      if (devNull >= 0) {
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
      }
      ::signal(SIGPIPE, SIG_DFL);  // an ignored signal would stay ignored across exec
      ::signal(SIGXFSZ, SIG_DFL);
      ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    int forkError = errno;
    if (pid > 0) (void)::setpgid(pid, pid);  // either side may get there first
    ::close(pipeFds[0]);
    if (devNull >= 0) ::close(devNull);
    if (pid < 0) {
      ::close(pipeFds[1]);
      return HostResult<HostChild>::Failure(forkError);
    }
    return HostChild{pid, pipeFds[1]};
  }

  HostResult<int> WaitExit(pid_t pid, int timeoutMs) override {
    // Polled in short sleeps: a child's end wakes no descriptor the program has.
    int waitedMs = 0;
    int stepMs = 1;
    for (;;) {
      int status = 0;
      pid_t rc = ::waitpid(pid, &status, WNOHANG);
      if (rc < 0 && errno == EINTR) continue;
      if (rc < 0) return HostResult<int>::Failure(errno);
      if (rc == pid) {
        if (WIFEXITED(status)) return WEXITSTATUS(status);
        if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
        return 1;
      }
      if (waitedMs >= timeoutMs) return HostResult<int>::Failure(ETIMEDOUT);
      stepMs = std::min({stepMs * 2, 50, timeoutMs - waitedMs});
      SleepMs(stepMs);
      waitedMs += stepMs;
    }
  }

  void StopCommand(pid_t pid) override {
    // Asked first, then made to: a spooler may want to clean up, but it must not stay.
    (void)::kill(-pid, SIGTERM);
    if (WaitExit(pid, kStopGraceMs).Ok()) {
      (void)::kill(-pid, SIGKILL);  // what the shell left behind in the group
      return;
    }
    (void)::kill(-pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }

  int WaitWritable(int fd, int timeoutMs) override {
    struct pollfd entry {};
    entry.fd = fd;
    entry.events = POLLOUT;
    int rc = -1;
    do {
      rc = ::poll(&entry, 1, timeoutMs);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) return errno;
    if (rc == 0) return ETIMEDOUT;
    // A reader that went away shows as EPIPE on the next write.
    return 0;
  }

  HostResult<long long> PipePending(int fd) override {
    int pending = 0;
    if (::ioctl(fd, FIONREAD, &pending) != 0) return HostResult<long long>::Failure(errno);
    return static_cast<long long>(pending);
  }

  void IgnoreBrokenPipe() override { ::signal(SIGPIPE, SIG_IGN); }

  std::string ErrorText(int error) override { return std::strerror(error); }

 private:
  std::map<std::string, int> privateLocks_;  // private directory -> the descriptor locking it
};

}  // namespace

Host& TheSystemHost() {
  static RealHost host;
  return host;
}

}  // namespace platform
