#include "platform/dos_fs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/code_page.h"
#include "platform/dos_path.h"
#include "platform/errno_map.h"
#include "platform/file_lock.h"
#include "platform/host.h"
#include "platform/printer_port.h"
#include "platform/remove_on_signal.h"
#include "platform/wildcard.h"

namespace platform {

FsSettings FsSettings::FromEnvironment() {
  FsSettings settings;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const char* value = std::getenv((std::string("BRINDLOW_DRIVE_") + letter).c_str());
    if (value != nullptr && *value != '\0') settings.drives[letter] = value;
  }
  if (!settings.drives.contains('C')) settings.drives['C'] = "/";
  for (std::size_t port = 0; port < settings.printers.size(); ++port) {
    const char* value = std::getenv(("BRINDLOW_LPT" + std::to_string(port + 1)).c_str());
    if (value != nullptr) settings.printers[port] = value;
  }
  // Whole seconds from 1 up; anything else leaves the default.
  if (const char* value = std::getenv("BRINDLOW_PRINT_TIMEOUT"); value != nullptr) {
    char* end = nullptr;
    errno = 0;
    long seconds = std::strtol(value, &end, 10);
    if (errno == 0 && end != value && *end == '\0' && seconds >= 1 && seconds <= 86400) {
      settings.printTimeoutSeconds = static_cast<int>(seconds);
    }
  }
  return settings;
}

long long RecordCount(long long lengthBytes, int recordLength) {
  if (recordLength <= 0 || lengthBytes <= 0) return 0;
  long long whole = lengthBytes / recordLength;
  long long twiceRest = 2 * (lengthBytes % recordLength);
  if (twiceRest > recordLength || (twiceRest == recordLength && whole % 2 == 1)) ++whole;
  return whole;
}

namespace {

using Where = SourceLocation;

constexpr int kMaxFileNo = 255;
constexpr int kMaxRecordLength = 32767;
constexpr char kCtrlZ = '\x1a';
// Append looks for the end-of-text mark only in the last record-sized stretch of a file.
constexpr long long kCtrlZWindowBytes = 128;
constexpr std::size_t kCopyChunkBytes = 1 << 20;
// Where a copy is written before it takes the target's place.
constexpr const char* kCopyTempName = "COPY.$$$";

enum class Mode { kRandom, kInput, kOutput, kAppend };

struct OpenFile {
  Mode mode = Mode::kRandom;
  int recordLength = 0;
  std::shared_ptr<FileHolder> holder;
  std::unique_ptr<PrinterPort> printer;
  long long position = 0;     // next byte to read (input) or to write (output, append)
  long long truncateAt = -1;  // append over a Ctrl-Z: the file ends there at the first write
  bool readOnly = false;      // random access opened for reading only
  FileName name{""};          // as opened, for the error messages about it
  // A temporary file made by this open: an ending signal removes it while it is being written
  // and still has its temporary name.
  std::string freshPath;
  std::unique_ptr<RemoveOnSignal> removeOnSignal;
};

enum class Access { kRead, kWrite };

class UniqueFd {
 public:
  UniqueFd(Host& host, int fd) : host_(host), fd_(fd) {}
  ~UniqueFd() {
    if (fd_ >= 0) (void)host_.Close(fd_);
  }
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  Host& host_;
  int fd_ = -1;
};

// Some file systems (and directories on a few) cannot be flushed; what they hold is then as
// safe as they make it.
bool FlushUnsupported(int error) {
  return error == EINVAL || error == EROFS || error == ENOTSUP;
}

// What a file that is not a regular one is, for the message about it.
std::string KindOf(const HostStat& st) {
  switch (st.fileType) {
    case S_IFIFO:
      return "a named pipe (FIFO)";
    case S_IFCHR:
    case S_IFBLK:
      return "a device";
    case S_IFDIR:
      return "a directory";
    case S_IFSOCK:
      return "a socket";
    case S_IFLNK:
      return "a symbolic link";
    default:
      return "not a regular file";
  }
}

DosError Refused(Refusal refusal, Where where, const std::string& path, std::string whatItIs) {
  DosError error(dos::kPathFileAccess, where, path + ": " + whatItIs);
  error.SetRefusal(refusal, std::move(whatItIs));
  return error;
}

bool NoLinksHere(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == EXDEV || error == EMLINK ||
         error == ENOSYS;
}

}  // namespace

struct DosFs::Impl {
  Impl(Host& hostRef, FsSettings fsSettings)
      : host(hostRef), settings(std::move(fsSettings)), paths(host, settings) {}

  Host& host;
  FsSettings settings;
  DosPaths paths;
  RetryHook retryHook;
  int ownHandlers = 0;
  HolderRegistry holders;
  std::array<std::unique_ptr<OpenFile>, kMaxFileNo + 1> files;
  std::string privateDirectory;  // host path, made on first use

  // A private file (FileName::Private) lies in the directory of this copy's own; every
  // other name is a DOS name.
  ResolvedName Resolve(const FileName& name, Where where) {
    if (!name.InPrivateDirectory()) return paths.ResolveFile(name.Text(), where);
    if (privateDirectory.empty()) {
      HostResult<std::string> made = host.MakePrivateDirectory();
      if (!made.Ok()) {
        Fail(DosErrorForErrno(made.Error()), where, "private directory", made.Error());
      }
      privateDirectory = *made;
    }
    ResolvedName resolved;
    resolved.drive = '\0';  // on no drive: never renamed onto one
    resolved.directory = privateDirectory;
    resolved.leaf = CodePageToUtf8(UpperCase(name.Text()));
    resolved.isTemp = IsTempName(name.Text());
    HostResult<HostStat> st = host.Lstat(resolved.HostPath());
    resolved.exists = st.Ok();
    if (st.Ok()) resolved.entry = *st;
    return resolved;
  }

  // At the end of the run, whatever its files hold.
  void RemovePrivateDirectory() {
    if (privateDirectory.empty()) return;
    HostResult<std::vector<std::string>> entries = host.ListDirectory(privateDirectory);
    if (entries.Ok()) {
      for (const std::string& entry : *entries)
        (void)host.Unlink(JoinHostPath(privateDirectory, entry));
    }
    (void)host.RemoveDirectory(privateDirectory);
    privateDirectory.clear();
  }

  [[noreturn]] void Fail(int number, Where where, const std::string& what, int error) {
    throw DosError(number, where, what + ": " + host.ErrorText(error));
  }
  [[noreturn]] void Fail(int number, Where where, const std::string& what, int error,
                         const OpenFile& file) {
    DosError failure(number, where, what + ": " + host.ErrorText(error));
    failure.SetName(Shown(file.name));
    throw failure;
  }

  // A name as DOS shows it: a host path as the DOS name of the same place, any other in upper
  // case with backslashes (C:\DATA\CONTACTS.DAT).
  std::string Shown(const FileName& name) {
    if (name.InPrivateDirectory() && !privateDirectory.empty()) {
      return Shown(JoinHostPath(privateDirectory, CodePageToUtf8(UpperCase(name.Text()))));
    }
    return Shown(name.Text());
  }
  std::string Shown(const std::string& text) {
    if (std::optional<std::string> dosName = paths.DosNameOfHostPath(text)) return *dosName;
    std::string shown = UpperCase(text);
    std::replace(shown.begin(), shown.end(), '/', '\\');
    return shown;
  }

  // The same, with the name of the file that the failed operation was on.
  template <typename Op>
  auto Retrying(const FileName& name, Op&& op) -> decltype(op()) {
    try {
      return Retrying(std::forward<Op>(op));
    } catch (DosError& error) {
      if (error.Name().empty()) error.SetName(Shown(name));
      throw;
    }
  }

  // Error 70 goes to the retry hook; on "try again" the whole operation runs again, its
  // names formed anew, since the hook may have changed the directory they lie in.
  template <typename Op>
  auto Retrying(Op&& op) -> decltype(op()) {
    for (;;) {
      try {
        return op();
      } catch (const DosError& error) {
        if (error.Number() != dos::kPermissionDenied || !retryHook) throw;
        RetryHook hook = retryHook;  // the hook may replace itself
        if (hook(error) == RetryAnswer::kFail) throw;
      }
    }
  }

  void CheckFree(int fileNo, Where where) const {
    if (fileNo < 1 || fileNo > kMaxFileNo) {
      throw DosError(dos::kBadFileNumber, where, "file number " + std::to_string(fileNo));
    }
    if (files[static_cast<std::size_t>(fileNo)]) {
      throw DosError(dos::kFileAlreadyOpen, where, "file number " + std::to_string(fileNo));
    }
  }

  OpenFile& FileOf(int fileNo, Where where) {
    if (fileNo < 1 || fileNo > kMaxFileNo || !files[static_cast<std::size_t>(fileNo)]) {
      throw DosError(dos::kBadFileNumber, where, "file number " + std::to_string(fileNo));
    }
    return *files[static_cast<std::size_t>(fileNo)];
  }

  [[noreturn]] void BadMode(Where where, const char* what) {
    throw DosError(dos::kBadFileMode, where, what);
  }

  // ENOENT from an open: the file, or the directory it should be in?
  int MissingNumber(const ResolvedName& name) {
    HostResult<HostStat> parent = host.Stat(name.directory);
    return parent.Ok() && parent->isDirectory ? dos::kFileNotFound : dos::kPathNotFound;
  }

  std::shared_ptr<FileHolder> Acquire(const ResolvedName& name, Access access, bool create,
                                      bool exclusive, Where where) {
    bool write = access == Access::kWrite;
    // Non-blocking, so that a FIFO put in the way cannot hang the open.
    int flags = (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | O_NONBLOCK;
    if (create) flags |= O_CREAT;
    if (exclusive) flags |= O_EXCL;
    std::string path = name.HostPath();
    // A temporary file is never reached through a link; any other file only through a link
    // that the user or the directory's owner made (see TrustedLink), and the open itself then
    // refuses a link that someone put there after the look.
    std::optional<HostStat> link = name.isTemp ? std::nullopt : TrustedLink(name, path, where);
    if (!link) flags |= O_NOFOLLOW;
    // Through a link, a file is created only where the link leads nowhere yet: a link that
    // was swapped in meanwhile must not get an empty file made wherever it points.
    HostResult<int> opened = host.Open(path, link ? flags & ~O_CREAT : flags, 0666);
    // The link looked at is the one gone through: not replaced by another in between.
    const HostStat looked = link.value_or(HostStat{});
    auto sameLink = [&] {
      HostResult<HostStat> again = host.Lstat(path);
      return again.Ok() && again->id == looked.id && again->ownerUid == looked.ownerUid;
    };
    if (link && create && !opened.Ok() && opened.Error() == ENOENT) {
      if (!sameLink()) return Acquire(name, access, create, exclusive, where);
      opened = host.Open(path, flags, 0666);
    }
    if (opened.Ok() && link && !sameLink()) {
      (void)host.Close(*opened);
      return Acquire(name, access, create, exclusive, where);
    }
    if (!opened.Ok()) {
      int error = opened.Error();
      if (error == EISDIR) throw Refused(Refusal::kNotRegular, where, path, "a directory");
      // O_NOFOLLOW met a link that was put there after the look.
      if (error == ELOOP && !link) {
        throw Refused(Refusal::kForeignLink, where, path, "a symbolic link of another user");
      }
      int number = error == ENOENT    ? (create ? dos::kPathNotFound : MissingNumber(name))
                   : error == ENOTDIR ? dos::kPathNotFound
                                      : DosErrorForErrno(error);
      Fail(number, where, "open " + path, error);
    }
    UniqueFd fd(host, *opened);
    HostResult<HostStat> st = host.Fstat(fd.Get());
    if (!st.Ok()) Fail(DosErrorForErrno(st.Error()), where, "fstat " + path, st.Error());
    if (!st->isRegular) throw Refused(Refusal::kNotRegular, where, path, KindOf(*st));
    // A new file takes the directory's group, as in a setgid directory, so that the others
    // of a shared directory's group can use it; its mode is what the umask gives.
    if (create && !name.exists && !link) GiveDirectoryGroup(fd.Get(), *st, name.directory);
    if (std::shared_ptr<FileHolder> held = holders.Find(st->id)) {
      if (write && !held->Writable()) {
        int error = held->UpgradeToWrite(fd.Get());
        if (error != 0) {
          Fail(error == EAGAIN ? dos::kPermissionDenied : DosErrorForErrno(error), where,
               "lock " + path, error);
        }
        fd.Release();
      }
      return held;
    }
    LockKind kind = write ? LockKind::kWrite : LockKind::kRead;
    int error = host.SetLock(fd.Get(), kind);
    if (error == EAGAIN) {
      throw DosError(dos::kPermissionDenied, where, path + ": held by another process");
    }
    if (error != 0 && !LocksUnsupported(error)) {
      Fail(DosErrorForErrno(error), where, "lock " + path, error);
    }
    // Another user may have put a new file in this one's place between the open and the lock
    // (a delete or a merge does); working on the old one would lose every change. Open again.
    if (error == 0 && !exclusive) {
      HostResult<HostStat> now = host.Stat(path);
      if (!now.Ok() || now->id != st->id) return Acquire(name, access, create, exclusive, where);
    }
    // Looked at under the lock: a merge links the data file to its .OLD name for a moment.
    if (!name.isTemp && !HardLinkTrusted(*st, name.directory)) {
      throw Refused(Refusal::kForeignHardLink, where, path, "a second name of another user's file");
    }
    auto holder = std::make_shared<FileHolder>(host, fd.Release(), st->id,
                                               error == 0 ? kind : LockKind::kUnlock, write,
                                               st->sizeBytes, path);
    holders.Add(holder);
    return holder;
  }

  // The entry at path when it is a symbolic link that may be followed: one of the running
  // user's own (a data directory kept elsewhere and linked in), or one of the owner of the
  // directory it stands in, as the kernel rules for shared sticky directories. Anyone else
  // who can write to a shared directory could plant a link there to make this user's copy
  // overwrite one of this user's own files: such a link is an access error.
  std::optional<HostStat> TrustedLink(const ResolvedName& name, const std::string& path,
                                      Where where) {
    HostResult<HostStat> entry = host.Lstat(path);
    if (!entry.Ok() || !entry->isSymlink) return std::nullopt;
    if (entry->ownerUid == host.UserId()) return *entry;
    HostResult<HostStat> directory = host.Stat(name.directory);
    if (directory.Ok() && directory->ownerUid == entry->ownerUid) return *entry;
    throw DosError(dos::kPathFileAccess, where, path + ": a symbolic link of another user");
  }

  // A file of several names is another user's way into a file of this user's when it is
  // neither this user's nor the directory owner's and a name of it lies outside the directory
  // (a name beside it is the .OLD of a merge).
  bool HardLinkTrusted(const HostStat& st, const std::string& directory) {
    if (st.linkCount <= 1 || st.ownerUid == host.UserId()) return true;
    HostResult<HostStat> dir = host.Stat(directory);
    if (dir.Ok() && dir->ownerUid == st.ownerUid) return true;
    HostResult<std::vector<std::string>> entries = host.ListDirectory(directory);
    if (!entries.Ok()) return false;
    long long namesHere = 0;
    for (const std::string& entry : *entries) {
      HostResult<HostStat> other = host.Lstat(JoinHostPath(directory, entry));
      if (other.Ok() && other->id == st.id) ++namesHere;
    }
    return namesHere >= st.linkCount;
  }

  // Whether this user may remove a name of the file st in directory: a sticky directory
  // lets only the file's owner, the directory's owner and root do that.
  bool MayRemoveName(const HostStat& st, const std::string& directory) {
    const uid_t user = host.UserId();
    if (user == 0 || st.ownerUid == user) return true;
    HostResult<HostStat> dir = host.Stat(directory);
    return !dir.Ok() || (dir->permissions & S_ISVTX) == 0 || dir->ownerUid == user;
  }

  void GiveDirectoryGroup(int fd, const HostStat& st, const std::string& directory) {
    HostResult<HostStat> dir = host.Stat(directory);
    // Only a group the user belongs to can be given; the file keeps its own otherwise.
    if (dir.Ok() && dir->groupGid != st.groupGid) {
      (void)host.ChangeOwner(fd, static_cast<uid_t>(-1), dir->groupGid);
    }
  }

  // Gives the file at path (a file of this user's, about to take another one's place) the
  // permission bits and group of the file it replaces, and its owner too when the program
  // runs as root, so that a rewrite locks nobody out. Returns 0 or the errno.
  int CarryAccess(const std::string& path, const HostStat& from) {
    HostResult<int> opened = host.Open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
    if (!opened.Ok()) return opened.Error();
    UniqueFd fd(host, *opened);
    HostResult<HostStat> st = host.Fstat(fd.Get());
    if (!st.Ok()) return st.Error();
    if (!st->isRegular) return EACCES;
    const uid_t owner = host.UserId() == 0 ? from.ownerUid : static_cast<uid_t>(-1);
    if ((owner != static_cast<uid_t>(-1) && owner != st->ownerUid) ||
        from.groupGid != st->groupGid) {
      if (int error = host.ChangeOwner(fd.Get(), owner, from.groupGid); error != 0) return error;
    }
    const mode_t permissions = from.permissions & 0777;
    if ((st->permissions & 07777) != permissions) return host.ChangeMode(fd.Get(), permissions);
    return 0;
  }

  // A link may lead to another file system, where no rename reaches: the finished file is
  // copied beside its goal first, flushed, and renamed over it there. Returns an errno.
  int ReplaceAcrossDisks(const std::string& source, const std::string& goal, Where where) {
    const std::string beside = goal + ".$$$";
    (void)host.Unlink(beside);
    // Non-blocking: a FIFO put in the finished file's place must not hang the replace, which
    // still holds the old file.
    HostResult<int> in = host.Open(source, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
    if (!in.Ok()) return in.Error();
    UniqueFd input(host, *in);
    HostResult<HostStat> st = host.Fstat(input.Get());
    if (!st.Ok()) return st.Error();
    if (!st->isRegular) return EACCES;
    HostResult<int> out =
        host.Open(beside, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (!out.Ok()) return out.Error();
    UniqueFd output(host, *out);
    std::vector<char> buffer(1 << 16);
    long long at = 0;
    int error = 0;
    while (error == 0) {
      HostResult<std::size_t> got = host.Pread(input.Get(), buffer, at);
      if (!got.Ok()) error = got.Error();
      if (error != 0 || *got == 0) break;
      HostResult<std::size_t> put =
          host.Pwrite(output.Get(), std::span<const char>(buffer.data(), *got), at);
      if (!put.Ok())
        error = put.Error();
      else if (*put != *got)
        error = ENOSPC;
      at += static_cast<long long>(*got);
    }
    if (error == 0) error = host.Fsync(output.Get());
    if (HostResult<HostStat> old = host.Stat(goal); error == 0 && old.Ok() && old->isRegular) {
      error = CarryAccess(beside, *old);
    }
    if (error == 0) error = host.Rename(beside, goal);
    if (error != 0) {
      (void)host.Unlink(beside);
      return error;
    }
    Unlink(source, where, true);
    return 0;
  }

  // Another process that has the file open holds a lock on it; this process's own opens
  // never count against it.
  void ProbeNotHeld(const std::string& path, Where where) {
    HostResult<int> opened = host.Open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0);
    if (!opened.Ok()) return;  // a link, or no right to read: nothing to learn
    UniqueFd fd(host, *opened);
    HostResult<HostStat> st = host.Fstat(fd.Get());
    if (st.Ok() && holders.Find(st->id)) return;
    HostResult<bool> conflicts = host.LockConflicts(fd.Get(), LockKind::kWrite);
    if (conflicts.Ok() && *conflicts) {
      throw DosError(dos::kPermissionDenied, where, path + ": held by another process");
    }
  }

  void Unlink(const std::string& path, Where where, bool missingIsFine) {
    int error = host.Unlink(path);
    if (error == 0 || (error == ENOENT && missingIsFine)) return;
    Fail(error == EISDIR ? dos::kPathFileAccess : DosErrorForErrno(error), where, "delete " + path,
         error);
  }

  // Random access and output: created when missing; a temporary file fresh unless kept.
  std::shared_ptr<FileHolder> OpenWritable(const ResolvedName& name, TempFile temp, Where where) {
    bool fresh = name.isTemp && temp == TempFile::kFresh;
    if (fresh && name.exists) {
      if (name.entry.isDirectory) {
        throw DosError(dos::kPathFileAccess, where, name.HostPath() + ": a directory");
      }
      ProbeNotHeld(name.HostPath(), where);  // another copy of the program may be using it
      Unlink(name.HostPath(), where, true);
    }
    return Acquire(name, Access::kWrite, true, fresh, where);
  }

  std::unique_ptr<OpenFile> OpenPrinter(int port, Mode mode, Where where) {
    auto file = std::make_unique<OpenFile>();
    file->mode = mode;
    file->printer =
        PrinterPort::Open(host, port, settings.printers[static_cast<std::size_t>(port - 1)],
                          settings.printTimeoutSeconds * 1000, where);
    return file;
  }

  void ArmRemoval(OpenFile& file, const ResolvedName& name, TempFile temp) {
    if (!name.isTemp || temp != TempFile::kFresh) return;
    file.freshPath = name.HostPath();
    file.removeOnSignal = std::make_unique<RemoveOnSignal>(file.freshPath);
  }

  // The file renamed away from its temporary name: another copy may make a file of that name
  // now, which a signal here must not remove.
  void DisarmRemoval(const std::string& hostPath) {
    for (auto& file : files) {
      if (file && file->removeOnSignal && file->freshPath == hostPath) file->removeOnSignal.reset();
    }
  }

  void Install(int fileNo, std::unique_ptr<OpenFile> file, const FileName& name) {
    // The text as it is now: the base it was formed from need not outlive the open file.
    file->name = name.InPrivateDirectory() ? FileName::Private(name.Text()) : FileName(name.Text());
    files[static_cast<std::size_t>(fileNo)] = std::move(file);
  }

  void SyncDirectory(const std::string& directory, Where where) {
    HostResult<int> opened = host.Open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (!opened.Ok()) {
      Fail(DosErrorForErrno(opened.Error()), where, "open " + directory, opened.Error());
    }
    UniqueFd fd(host, *opened);
    if (int error = host.Fsync(fd.Get()); error != 0 && !FlushUnsupported(error)) {
      Fail(DosErrorForErrno(error), where, "flush " + directory, error);
    }
  }

  void RenameNoReplace(const ResolvedName& from, const ResolvedName& to, Where where) {
    std::string source = from.HostPath();
    std::string target = to.HostPath();
    int error = host.RenameNoReplace(source, target);
    if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
      // No such rename on this file system: a link cannot replace either.
      error = host.Link(source, target);
      if (error == 0) {
        DisarmRemoval(source);
        Unlink(source, where, true);
        return;
      }
      if (NoLinksHere(error)) {
        if (host.Lstat(target).Ok())
          error = EEXIST;
        else
          error = host.Rename(source, target);
      }
    }
    if (error == 0) {
      DisarmRemoval(source);
      return;
    }
    int number = error == ENOENT ? MissingNumber(from) : DosErrorForErrno(error);
    Fail(number, where, "rename " + source + " to " + target, error);
  }
};

DosFs::DosFs(Host& host, FsSettings settings) {
  FsSettings normal;
  normal.printers = settings.printers;
  normal.printTimeoutSeconds = settings.printTimeoutSeconds;
  for (const auto& [letter, directory] : settings.drives) {
    normal.drives[static_cast<char>(UpperCase(static_cast<std::uint8_t>(letter)))] = directory;
  }
  if (normal.drives['C'].empty()) normal.drives['C'] = "/";
  impl_ = std::make_unique<Impl>(host, std::move(normal));
  host.IgnoreBrokenPipe();  // a printer command that ends early must not end the program
}

DosFs::~DosFs() {
  for (auto& file : impl_->files) file.reset();
  try {
    impl_->RemovePrivateDirectory();
  } catch (...) {
    // A host that stopped answering (a test's crash host): nothing more can be removed.
  }
}

void DosFs::SetRetryHook(RetryHook hook) {
  impl_->retryHook = std::move(hook);
}

int DosFs::OwnHandlers() const {
  return impl_->ownHandlers;
}

OwnErrorHandler::OwnErrorHandler(DosFs& fs) : fs_(fs) {
  ++fs_.impl_->ownHandlers;
}

OwnErrorHandler::~OwnErrorHandler() {
  --fs_.impl_->ownHandlers;
}

std::string DosFs::CurrentDirectory(Where where) {
  return impl_->paths.CurrentDirectory(where);
}

std::optional<std::string> DosFs::DosNameOf(std::string_view hostPath) {
  return impl_->paths.DosNameOfHostPath(hostPath);
}

std::string DosFs::TrueName(std::string_view name, Where where) {
  return impl_->paths.TrueName(name, where);
}

void DosFs::OpenRandom(int fileNo, const FileName& name, int recordLength, TempFile temp,
                       Where where) {
  impl_->CheckFree(fileNo, where);
  if (recordLength < 1 || recordLength > kMaxRecordLength) {
    throw DosError(dos::kBadRecordLength, where, "record length " + std::to_string(recordLength));
  }
  impl_->Retrying(name, [&] {
    std::string text = name.Text();
    if (PrinterPortOf(text) != 0) impl_->BadMode(where, "random access to a printer");
    ResolvedName resolved = impl_->Resolve(name, where);
    auto file = std::make_unique<OpenFile>();
    file->mode = Mode::kRandom;
    file->recordLength = recordLength;
    file->holder = impl_->OpenWritable(resolved, temp, where);
    impl_->ArmRemoval(*file, resolved, temp);
    impl_->Install(fileNo, std::move(file), name);
  });
}

void DosFs::OpenRandomReadOnly(int fileNo, const FileName& name, int recordLength, Where where) {
  impl_->CheckFree(fileNo, where);
  if (recordLength < 1 || recordLength > kMaxRecordLength) {
    throw DosError(dos::kBadRecordLength, where, "record length " + std::to_string(recordLength));
  }
  impl_->Retrying(name, [&] {
    std::string text = name.Text();
    if (PrinterPortOf(text) != 0) impl_->BadMode(where, "random access to a printer");
    ResolvedName resolved = impl_->Resolve(name, where);
    if (!resolved.exists) {
      throw DosError(dos::kFileNotFound, where, resolved.HostPath() + ": no such file");
    }
    auto file = std::make_unique<OpenFile>();
    file->mode = Mode::kRandom;
    file->recordLength = recordLength;
    file->readOnly = true;
    file->holder = impl_->Acquire(resolved, Access::kRead, false, false, where);
    impl_->Install(fileNo, std::move(file), name);
  });
}

void DosFs::OpenInput(int fileNo, const FileName& name, Where where) {
  impl_->CheckFree(fileNo, where);
  impl_->Retrying(name, [&] {
    std::string text = name.Text();
    if (PrinterPortOf(text) != 0) impl_->BadMode(where, "input from a printer");
    ResolvedName resolved = impl_->Resolve(name, where);
    if (!resolved.exists) {
      throw DosError(dos::kFileNotFound, where, resolved.HostPath() + ": no such file");
    }
    auto file = std::make_unique<OpenFile>();
    file->mode = Mode::kInput;
    file->holder = impl_->Acquire(resolved, Access::kRead, false, false, where);
    impl_->Install(fileNo, std::move(file), name);
  });
}

void DosFs::OpenOutput(int fileNo, const FileName& name, TempFile temp, Where where) {
  impl_->CheckFree(fileNo, where);
  impl_->Retrying(name, [&] {
    std::string text = name.Text();
    if (int port = PrinterPortOf(text); port != 0) {
      impl_->Install(fileNo, impl_->OpenPrinter(port, Mode::kOutput, where), name);
      return;
    }
    ResolvedName resolved = impl_->Resolve(name, where);
    auto file = std::make_unique<OpenFile>();
    file->mode = Mode::kOutput;
    file->holder = impl_->OpenWritable(resolved, temp, where);
    impl_->ArmRemoval(*file, resolved, temp);
    // Emptied only now that the lock is ours: another user's file stays whole.
    if (int error = file->holder->Truncate(0); error != 0) {
      impl_->Fail(DosErrorForErrno(error), where, "truncate " + resolved.HostPath(), error);
    }
    impl_->Install(fileNo, std::move(file), name);
  });
}

void DosFs::OpenAppend(int fileNo, const FileName& name, Where where) {
  impl_->CheckFree(fileNo, where);
  impl_->Retrying(name, [&] {
    std::string text = name.Text();
    if (int port = PrinterPortOf(text); port != 0) {
      impl_->Install(fileNo, impl_->OpenPrinter(port, Mode::kAppend, where), name);
      return;
    }
    ResolvedName resolved = impl_->Resolve(name, where);
    auto file = std::make_unique<OpenFile>();
    file->mode = Mode::kAppend;
    file->holder = impl_->Acquire(resolved, Access::kWrite, true, false, where);
    // DOS editors ended text with Ctrl-Z, often padded to a whole record: new text goes in
    // place of the first mark, or it would stay hidden behind it.
    long long size = file->holder->Size();
    long long tailStart = std::max(0LL, size - kCtrlZWindowBytes);
    std::vector<char> tail(static_cast<std::size_t>(size - tailStart));
    if (int error = file->holder->Read(tailStart, tail); error != 0) {
      impl_->Fail(DosErrorForErrno(error), where, "read " + resolved.HostPath(), error);
    }
    auto mark = std::find(tail.begin(), tail.end(), kCtrlZ);
    file->position = tailStart + (mark - tail.begin());
    if (mark != tail.end()) file->truncateAt = file->position;
    impl_->Install(fileNo, std::move(file), name);
  });
}

void DosFs::Close(int fileNo, Where where) {
  if (fileNo < 1 || fileNo > kMaxFileNo) {
    throw DosError(dos::kBadFileNumber, where, "file number " + std::to_string(fileNo));
  }
  std::unique_ptr<OpenFile> file = std::move(impl_->files[static_cast<std::size_t>(fileNo)]);
  if (file && file->printer) file->printer->Close(where);
}

void DosFs::CloseAll(Where where) {
  std::optional<DosError> first;
  for (auto& slot : impl_->files) {
    std::unique_ptr<OpenFile> file = std::move(slot);
    if (!file || !file->printer) continue;
    try {
      file->printer->Close(where);
    } catch (const DosError& error) {
      if (!first) first = error;
    }
  }
  if (first) throw *first;
}

bool DosFs::IsOpen(int fileNo) const {
  return fileNo >= 1 && fileNo <= kMaxFileNo && impl_->files[static_cast<std::size_t>(fileNo)];
}

int DosFs::OpenCount() const {
  return static_cast<int>(std::count_if(impl_->files.begin(), impl_->files.end(),
                                        [](const auto& file) { return file != nullptr; }));
}

long long DosFs::Length(int fileNo, Where where) {
  OpenFile& file = impl_->FileOf(fileNo, where);
  return file.holder ? file.holder->Size() : 0;
}

long long DosFs::RecordCount(int fileNo, Where where) {
  OpenFile& file = impl_->FileOf(fileNo, where);
  if (file.mode != Mode::kRandom) impl_->BadMode(where, "record count of a sequential file");
  return platform::RecordCount(file.holder->Size(), file.recordLength);
}

namespace {

long long RecordOffset(const OpenFile& file, long long recordNo, std::size_t bytes, Where where) {
  if (recordNo < 1 || recordNo - 1 > LLONG_MAX / file.recordLength - 1) {
    throw DosError(dos::kBadRecordNumber, where, "record " + std::to_string(recordNo));
  }
  if (bytes > static_cast<std::size_t>(file.recordLength)) {
    throw DosError(
        dos::kBadRecordLength, where,
        std::to_string(bytes) + " bytes for records of " + std::to_string(file.recordLength));
  }
  return (recordNo - 1) * file.recordLength;
}

}  // namespace

void DosFs::Get(int fileNo, long long recordNo, std::span<char> record, Where where) {
  OpenFile& file = impl_->FileOf(fileNo, where);
  if (file.mode != Mode::kRandom) impl_->BadMode(where, "record read from a sequential file");
  long long offset = RecordOffset(file, recordNo, record.size(), where);
  if (int error = file.holder->Read(offset, record); error != 0) {
    impl_->Fail(DosErrorForErrno(error), where, "read " + file.holder->HostPath(), error, file);
  }
}

void DosFs::GetMany(int fileNo, long long recordNo, std::span<char> records, Where where) {
  OpenFile& file = impl_->FileOf(fileNo, where);
  if (file.mode != Mode::kRandom) impl_->BadMode(where, "record read from a sequential file");
  if (records.size() % static_cast<std::size_t>(file.recordLength) != 0) {
    throw DosError(dos::kBadRecordLength, where,
                   std::to_string(records.size()) + " bytes for records of " +
                       std::to_string(file.recordLength));
  }
  if (records.empty()) return;
  long long offset =
      RecordOffset(file, recordNo, static_cast<std::size_t>(file.recordLength), where);
  if (int error = file.holder->ReadPast(offset, records); error != 0) {
    impl_->Fail(DosErrorForErrno(error), where, "read " + file.holder->HostPath(), error, file);
  }
}

void DosFs::Put(int fileNo, long long recordNo, std::span<const char> record, Where where) {
  OpenFile& file = impl_->FileOf(fileNo, where);
  if (file.mode != Mode::kRandom) impl_->BadMode(where, "record write to a sequential file");
  if (file.readOnly) {
    throw DosError(dos::kPathFileAccess, where, file.holder->HostPath() + ": opened for reading");
  }
  long long offset = RecordOffset(file, recordNo, record.size(), where);
  if (int error = file.holder->Write(offset, record); error != 0) {
    impl_->Fail(DosErrorForErrno(error), where, "write " + file.holder->HostPath(), error, file);
  }
}

void DosFs::Flush(int fileNo, Where where) {
  OpenFile& file = impl_->FileOf(fileNo, where);
  if (!file.holder) return;  // a printer has nothing to flush
  if (int error = file.holder->Sync(); error != 0 && !FlushUnsupported(error)) {
    impl_->Fail(DosErrorForErrno(error), where, "flush " + file.holder->HostPath(), error);
  }
}

void DosFs::StartFlush(int fileNo, Where where) {
  OpenFile& file = impl_->FileOf(fileNo, where);
  if (file.holder) file.holder->StartSync();
}

void DosFs::FlushDirectory(const FileName& name, Where where) {
  std::string text = name.Text();
  std::string directory;
  try {
    directory = impl_->paths.ResolveDirectory(text, where);
  } catch (const DosError&) {
    directory = impl_->paths.ResolveFile(text, where).directory;
  }
  impl_->SyncDirectory(directory, where);
}

bool DosFs::Eof(int fileNo, Where where) {
  OpenFile& file = impl_->FileOf(fileNo, where);
  if (file.mode != Mode::kInput) impl_->BadMode(where, "end of file of an output file");
  std::span<const char> bytes;
  if (int error = file.holder->View(file.position, bytes); error != 0) {
    impl_->Fail(DosErrorForErrno(error), where, "read " + file.holder->HostPath(), error, file);
  }
  return bytes.empty() || bytes.front() == kCtrlZ;
}

std::string DosFs::LineInput(int fileNo, Where where) {
  OpenFile& file = impl_->FileOf(fileNo, where);
  if (file.mode != Mode::kInput) impl_->BadMode(where, "line input from an output file");
  if (Eof(fileNo, where)) {
    throw DosError(dos::kInputPastEnd, where, file.holder->HostPath());
  }
  std::string line;
  long long pos = file.position;
  for (;;) {
    std::span<const char> bytes;
    if (int error = file.holder->View(pos, bytes); error != 0) {
      impl_->Fail(DosErrorForErrno(error), where, "read " + file.holder->HostPath(), error, file);
    }
    if (bytes.empty()) break;  // a last line without a line end
    auto stop =
        std::find_if(bytes.begin(), bytes.end(), [](char c) { return c == '\n' || c == kCtrlZ; });
    line.append(bytes.begin(), stop);
    pos += stop - bytes.begin();
    if (stop == bytes.end()) continue;
    if (*stop == '\n') {
      ++pos;
      if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    break;  // at a Ctrl-Z the position stays on it: the text has ended
  }
  file.position = pos;
  return line;
}

void DosFs::Write(int fileNo, std::string_view bytes, Where where) {
  OpenFile& file = impl_->FileOf(fileNo, where);
  if (file.mode != Mode::kOutput && file.mode != Mode::kAppend) {
    impl_->BadMode(where, "text write to a file not open for output");
  }
  if (file.printer) {
    file.printer->Write(bytes, where);
    return;
  }
  if (file.truncateAt >= 0) {
    if (int error = file.holder->Truncate(file.truncateAt); error != 0) {
      impl_->Fail(DosErrorForErrno(error), where, "truncate " + file.holder->HostPath(), error,
                  file);
    }
    file.truncateAt = -1;
  }
  if (int error = file.holder->Write(file.position, bytes); error != 0) {
    impl_->Fail(DosErrorForErrno(error), where, "write " + file.holder->HostPath(), error, file);
  }
  file.position += static_cast<long long>(bytes.size());
}

void DosFs::Kill(const FileName& name, Where where) {
  impl_->Retrying(name, [&] {
    ResolvedName resolved = impl_->Resolve(name, where);
    if (!resolved.exists) {
      throw DosError(dos::kFileNotFound, where, resolved.HostPath() + ": no such file");
    }
    if (resolved.entry.isDirectory) {
      throw DosError(dos::kPathFileAccess, where, resolved.HostPath() + ": a directory");
    }
    impl_->ProbeNotHeld(resolved.HostPath(), where);
    impl_->Unlink(resolved.HostPath(), where, false);
  });
}

void DosFs::KillMatching(const FileName& directory, std::string_view pattern, Where where) {
  impl_->Retrying(directory, [&] {
    std::string hostDirectory = impl_->paths.ResolveDirectory(directory.Text(), where);
    HostResult<std::vector<std::string>> entries = impl_->host.ListDirectory(hostDirectory);
    if (!entries.Ok()) {
      impl_->Fail(DosErrorForErrno(entries.Error()), where, "list " + hostDirectory,
                  entries.Error());
    }
    std::sort(entries->begin(), entries->end());
    int killed = 0;
    for (const std::string& entry : *entries) {
      std::optional<std::string> dosName = Utf8ToCodePage(entry);
      if (!dosName || !MatchesWildcard(pattern, *dosName)) continue;
      std::string path = JoinHostPath(hostDirectory, entry);
      HostResult<HostStat> st = impl_->host.Lstat(path);
      if (!st.Ok() || st->isDirectory) continue;
      impl_->ProbeNotHeld(path, where);
      impl_->Unlink(path, where, true);
      ++killed;
    }
    // As KILL with a wildcard: nothing to delete is a missing file.
    if (killed == 0) {
      throw DosError(dos::kFileNotFound, where,
                     hostDirectory + ": nothing matches " + std::string(pattern));
    }
  });
}

void DosFs::Rename(const FileName& from, const FileName& to, Where where) {
  impl_->Retrying(from, [&] {
    ResolvedName source = impl_->Resolve(from, where);
    ResolvedName target = impl_->Resolve(to, where);
    if (source.drive != target.drive) {
      throw DosError(dos::kRenameAcrossDisks, where,
                     source.HostPath() + " to " + target.HostPath());
    }
    if (!source.exists) {
      throw DosError(dos::kFileNotFound, where, source.HostPath() + ": no such file");
    }
    if (target.exists) {
      throw DosError(dos::kFileAlreadyExists, where, target.HostPath() + ": exists");
    }
    impl_->ProbeNotHeld(source.HostPath(), where);
    impl_->RenameNoReplace(source, target, where);
  });
}

void DosFs::Replace(const FileName& finished, const FileName& target, Where where) {
  Replace(finished, target, DirectoryFlush::kNow, where);
}

void DosFs::Replace(const FileName& finished, const FileName& target, DirectoryFlush flush,
                    Where where) {
  impl_->Retrying(finished, [&] {
    ResolvedName source = impl_->Resolve(finished, where);
    ResolvedName goal = impl_->Resolve(target, where);
    if (source.drive != goal.drive) {
      throw DosError(dos::kRenameAcrossDisks, where, source.HostPath() + " to " + goal.HostPath());
    }
    if (!source.exists) {
      throw DosError(dos::kFileNotFound, where, source.HostPath() + ": no such file");
    }
    impl_->ProbeNotHeld(source.HostPath(), where);
    if (goal.exists) impl_->ProbeNotHeld(goal.HostPath(), where);
    // The user's own link (a data file kept elsewhere and linked in) stays a link: the new
    // file goes where it leads. Another user's link is an access error, as at every open.
    std::string goalPath = goal.HostPath();
    if (goal.exists && impl_->TrustedLink(goal, goalPath, where)) {
      HostResult<std::string> real = impl_->host.CanonicalPath(goalPath);
      if (real.Ok()) goalPath = *real;
    }
    int error = 0;
    if (HostResult<HostStat> old = impl_->host.Stat(goalPath); old.Ok() && old->isRegular) {
      error = impl_->CarryAccess(source.HostPath(), *old);
    }
    if (error == 0) error = impl_->host.Rename(source.HostPath(), goalPath);
    if (error == EXDEV) error = impl_->ReplaceAcrossDisks(source.HostPath(), goalPath, where);
    // A sticky directory lets only a file's owner replace it; a group that the user is not
    // in cannot be given to the new file. The file can still be written in place.
    if (error == EPERM || error == EACCES) {
      throw Refused(Refusal::kReplaceRefused, where, goalPath,
                    "a file that this user may write but not replace");
    }
    if (error != 0) {
      impl_->Fail(error == ENOENT ? impl_->MissingNumber(source) : DosErrorForErrno(error), where,
                  "rename " + source.HostPath() + " over " + goalPath, error);
    }
    impl_->DisarmRemoval(source.HostPath());
    // A caller that flushes the data directory later would miss the one a link led to.
    if (flush == DirectoryFlush::kNow || goalPath != goal.HostPath())
      impl_->SyncDirectory(goalPath.substr(0, std::max<std::size_t>(goalPath.rfind('/'), 1)),
                           where);
  });
}

void DosFs::OverwriteInPlace(const FileName& target, std::string_view bytes, Where where) {
  impl_->Retrying(target, [&] {
    ResolvedName resolved = impl_->Resolve(target, where);
    std::shared_ptr<FileHolder> holder =
        impl_->Acquire(resolved, Access::kWrite, true, false, where);
    const std::string& path = holder->HostPath();
    if (int error = holder->Write(0, std::span(bytes.data(), bytes.size())); error != 0) {
      impl_->Fail(DosErrorForErrno(error), where, "write " + path, error);
    }
    if (int error = holder->Truncate(static_cast<long long>(bytes.size())); error != 0) {
      impl_->Fail(DosErrorForErrno(error), where, "truncate " + path, error);
    }
    if (int error = holder->Sync(); error != 0 && !FlushUnsupported(error)) {
      impl_->Fail(DosErrorForErrno(error), where, "flush " + path, error);
    }
  });
}

void DosFs::MatchAccess(const FileName& file, const FileName& like, Where where) {
  ResolvedName source = impl_->Resolve(file, where);
  ResolvedName model = impl_->Resolve(like, where);
  HostResult<HostStat> st = impl_->host.Stat(model.HostPath());
  if (!st.Ok() || !st->isRegular) return;
  if (int error = impl_->CarryAccess(source.HostPath(), *st); error != 0) {
    impl_->Fail(DosErrorForErrno(error), where,
                "give " + source.HostPath() + " the access of " + model.HostPath(), error);
  }
}

std::vector<std::string> DosFs::Matching(const FileName& directory, std::string_view pattern,
                                         Where where) {
  return impl_->Retrying(directory, [&] {
    std::string hostDirectory = impl_->paths.ResolveDirectory(directory.Text(), where);
    HostResult<std::vector<std::string>> entries = impl_->host.ListDirectory(hostDirectory);
    if (!entries.Ok()) {
      impl_->Fail(DosErrorForErrno(entries.Error()), where, "list " + hostDirectory,
                  entries.Error());
    }
    std::sort(entries->begin(), entries->end());
    std::vector<std::string> names;
    for (const std::string& entry : *entries) {
      std::optional<std::string> dosName = Utf8ToCodePage(entry);
      if (dosName && MatchesWildcard(pattern, *dosName)) names.push_back(*dosName);
    }
    return names;
  });
}

bool DosFs::Link(const FileName& existing, const FileName& newName, Where where) {
  ResolvedName source = impl_->Resolve(existing, where);
  ResolvedName target = impl_->Resolve(newName, where);
  if (!source.exists) {
    throw DosError(dos::kFileNotFound, where, source.HostPath() + ": no such file");
  }
  if (target.exists) {
    throw DosError(dos::kFileAlreadyExists, where, target.HostPath() + ": exists");
  }
  if (source.drive != target.drive) return false;
  if (!impl_->MayRemoveName(source.entry, target.directory)) return false;
  int error = impl_->host.Link(source.HostPath(), target.HostPath());
  if (error == 0) return true;
  if (NoLinksHere(error)) return false;
  impl_->Fail(error == ENOENT ? impl_->MissingNumber(source) : DosErrorForErrno(error), where,
              "link " + source.HostPath() + " to " + target.HostPath(), error);
}

void DosFs::Copy(const FileName& from, const FileName& to, Where where) {
  impl_->Retrying(from, [&] {
    ResolvedName source = impl_->Resolve(from, where);
    if (!source.exists) {
      throw DosError(dos::kFileNotFound, where, source.HostPath() + ": no such file");
    }
    std::string targetText = to.Text();
    int port = PrinterPortOf(targetText);
    std::optional<ResolvedName> target;
    if (port == 0) target = impl_->Resolve(to, where);
    std::shared_ptr<FileHolder> input = impl_->Acquire(source, Access::kRead, false, false, where);
    std::unique_ptr<OpenFile> printer;
    std::shared_ptr<FileHolder> output;
    // The copy goes to a fresh file beside the target, which then takes its place whole: a
    // stop in the middle leaves the old target as it was, never half of the new one. A
    // target that is a link is written through, as it always was.
    std::optional<ResolvedName> fresh;
    std::unique_ptr<RemoveOnSignal> removeFresh;
    if (port != 0) {
      printer = impl_->OpenPrinter(port, Mode::kOutput, where);
    } else if (target->exists && target->entry.isSymlink) {
      output = impl_->Acquire(*target, Access::kWrite, true, false, where);
      if (output == input) {
        throw DosError(dos::kPathFileAccess, where, target->HostPath() + ": copy onto itself");
      }
      if (int error = output->Truncate(0); error != 0) {
        impl_->Fail(DosErrorForErrno(error), where, "truncate " + target->HostPath(), error);
      }
    } else {
      if (target->exists) {
        HostResult<HostStat> st = impl_->host.Stat(target->HostPath());
        if (st.Ok() && st->id == input->Id()) {
          throw DosError(dos::kPathFileAccess, where, target->HostPath() + ": copy onto itself");
        }
        if (target->entry.isDirectory) {
          throw DosError(dos::kPathFileAccess, where, target->HostPath() + ": a directory");
        }
        // A FIFO or device in the target's place is left alone, as an open of it would be.
        if (!target->entry.isRegular) {
          throw DosError(dos::kPathFileAccess, where, target->HostPath() + ": not a regular file");
        }
        impl_->ProbeNotHeld(target->HostPath(), where);  // another user is reading it
      }
      fresh = *target;
      fresh->leaf = kCopyTempName;
      fresh->isTemp = true;
      HostResult<HostStat> left = impl_->host.Lstat(fresh->HostPath());
      fresh->exists = left.Ok();
      if (left.Ok()) fresh->entry = *left;
      output = impl_->OpenWritable(*fresh, TempFile::kFresh, where);
      removeFresh = std::make_unique<RemoveOnSignal>(fresh->HostPath());
    }
    // A copy cut short (a full disk) leaves nothing of itself.
    struct DropFresh {
      Impl& impl;
      std::optional<ResolvedName>& fresh;
      std::shared_ptr<FileHolder>& output;
      bool done = false;
      ~DropFresh() {
        if (done || !fresh) return;
        output.reset();
        (void)impl.host.Unlink(fresh->HostPath());
      }
    } dropFresh{*impl_, fresh, output};
    std::vector<char> chunk;
    for (long long offset = 0; offset < input->Size();) {
      chunk.resize(
          static_cast<std::size_t>(std::min<long long>(kCopyChunkBytes, input->Size() - offset)));
      if (int error = input->Read(offset, chunk); error != 0) {
        impl_->Fail(DosErrorForErrno(error), where, "read " + source.HostPath(), error);
      }
      if (printer) {
        printer->printer->Write(std::string_view(chunk.data(), chunk.size()), where);
      } else if (int error = output->Write(offset, chunk); error != 0) {
        impl_->Fail(DosErrorForErrno(error), where, "write " + output->HostPath(), error);
      }
      offset += static_cast<long long>(chunk.size());
    }
    if (printer) printer->printer->Close(where);
    if (fresh) {
      if (int error = output->Sync(); error != 0) {
        impl_->Fail(DosErrorForErrno(error), where, "flush " + fresh->HostPath(), error);
      }
      output.reset();
      if (int error = impl_->host.Rename(fresh->HostPath(), target->HostPath()); error != 0) {
        impl_->Fail(DosErrorForErrno(error), where,
                    "rename " + fresh->HostPath() + " over " + target->HostPath(), error);
      }
      removeFresh.reset();
      dropFresh.done = true;
      impl_->SyncDirectory(target->directory, where);
    }
  });
}

bool DosFs::Exists(const FileName& name, Where where) {
  try {
    return impl_->Resolve(name, where).exists;
  } catch (const DosError& error) {
    if (error.Number() == dos::kPathNotFound) return false;
    throw;
  }
}

bool DosFs::SameFile(const FileName& a, const FileName& b, Where where) {
  if (PrinterPortOf(a.Text()) != 0 || PrinterPortOf(b.Text()) != 0) return false;
  try {
    const ResolvedName first = impl_->Resolve(a, where);
    const ResolvedName second = impl_->Resolve(b, where);
    if (first.exists && second.exists) {
      HostResult<HostStat> one = impl_->host.Stat(first.HostPath());
      HostResult<HostStat> other = impl_->host.Stat(second.HostPath());
      return one.Ok() && other.Ok() && one->id == other->id;
    }
    HostResult<HostStat> one = impl_->host.Stat(first.directory);
    HostResult<HostStat> other = impl_->host.Stat(second.directory);
    return one.Ok() && other.Ok() && one->id == other->id &&
           UpperCase(Utf8ToCodePage(first.leaf).value_or(first.leaf)) ==
               UpperCase(Utf8ToCodePage(second.leaf).value_or(second.leaf));
  } catch (const DosError&) {
    return false;
  }
}

std::string DosFs::HostPath(const FileName& name, Where where) {
  std::string text = name.Text();
  if (int port = PrinterPortOf(text); port != 0) {
    const std::string& setting = impl_->settings.printers[static_cast<std::size_t>(port - 1)];
    return setting.empty() ? "/dev/lp" + std::to_string(port - 1) : setting;
  }
  return impl_->Resolve(name, where).HostPath();
}

const FsSettings& DosFs::Settings() const {
  return impl_->settings;
}

}  // namespace platform
