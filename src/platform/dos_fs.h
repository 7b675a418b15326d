#pragma once
// The DOS file system as the program sees it: drive letters mapped onto host directories,
// case-insensitive names, files by number (random access with a record length, sequential
// input, output and append), and the DOS error numbers. Another process's open file is
// reported as error 70, which a retry hook may wait out.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/dos_error.h"
#include "platform/source_location.h"

namespace platform {

class Host;

// A file name that is formed anew every time an operation uses it: a base that may change
// meanwhile (the data directory) followed by a tail. A retried operation therefore goes to
// the file of that name in the base as it stands at the retry.
class FileName {
 public:
  FileName(std::string text) : tail_(std::move(text)) {}  // NOLINT: a finished name
  FileName(const char* text) : tail_(text) {}             // NOLINT
  static FileName Under(const std::string& base, std::string tail) {
    FileName name(std::move(tail));
    name.base_ = &base;
    return name;
  }
  // A file that belongs to this running copy alone (the temporary files that would otherwise
  // lie in the current directory): it lives in a directory of the copy's own, made on first
  // use and removed when the program ends, so that neither a read-only current directory nor
  // a second copy in the same one gets in its way.
  static FileName Private(std::string tail) {
    FileName name(std::move(tail));
    name.private_ = true;
    return name;
  }
  // The name as the program formed it; a private file's name alone (temp.$$$).
  std::string Text() const { return base_ ? *base_ + tail_ : tail_; }
  bool InPrivateDirectory() const { return private_; }

 private:
  const std::string* base_ = nullptr;
  std::string tail_;
  bool private_ = false;
};

// Where the drive letters and printer ports go: BRINDLOW_DRIVE_<letter> and BRINDLOW_LPT<n>;
// how long a printer may make no progress: BRINDLOW_PRINT_TIMEOUT (seconds).
struct FsSettings {
  static constexpr int kDefaultPrintTimeoutSeconds = 30;
  std::map<char, std::string> drives;   // upper-case letter -> host directory
  std::array<std::string, 3> printers;  // LPT1..LPT3: device or file path, or "|command"
  int printTimeoutSeconds = kDefaultPrintTimeoutSeconds;
  static FsSettings FromEnvironment();
};

enum class RetryAnswer { kRetry, kFail };
// Asked when an operation meets a file that another process holds (error 70).
using RetryHook = std::function<RetryAnswer(const DosError&)>;

// Temporary files (*.$$$) opened for random access or output are created fresh, unless the
// caller reopens one on purpose.
enum class TempFile { kFresh, kKeep };

// Whether a replace flushes its directory itself, or the caller does it once after several
// changes to the same directory.
enum class DirectoryFlush { kNow, kByCaller };

// Number of records of a fixed-record file: its length over the record length, to the nearest
// integer, a half going to the even neighbour.
long long RecordCount(long long lengthBytes, int recordLength);

class OwnErrorHandler;

class DosFs {
 public:
  using Where = SourceLocation;

  DosFs(Host& host, FsSettings settings);
  ~DosFs();
  DosFs(const DosFs&) = delete;
  DosFs& operator=(const DosFs&) = delete;

  void SetRetryHook(RetryHook hook);
  // How many callers have an error handler of their own in force now (see OwnErrorHandler),
  // for the retry hook: while any has, the program's hook lets error 70 through to it.
  int OwnHandlers() const;

  // The process's current directory as drive and path, as DOS would show it: C:\HOME\ALICE,
  // or C:\ for a root (a name keeps its own letters where upper case would find another).
  std::string CurrentDirectory(Where where = Where::current());
  // A host path (/home/alice/data) as the DOS name of the same place, shown the same way, on
  // the drive whose directory holds it most closely; nullopt when it is none or no drive holds it.
  std::optional<std::string> DosNameOf(std::string_view hostPath);
  // Any directory or file name, as given on the command line or typed (DOS or host, relative
  // or absolute), as the one DOS name of that place: drive, backslashes, "." and ".." resolved,
  // upper case by the code page's rule, C:\WORK\DATA. An existing entry keeps its own spelling
  // where upper case would find another; a name the code page cannot spell shows "?" for what
  // it lacks, and that DOS name still leads to the very directory it was made from.
  std::string TrueName(std::string_view name, Where where = Where::current());

  // Files by number (1 to 255). Opening a number in use is error 55.
  void OpenRandom(int fileNo, const FileName& name, int recordLength,
                  TempFile temp = TempFile::kFresh, Where where = Where::current());
  // Random access for reading only, so that a write-protected drive serves: the file must
  // exist (error 53), and a Put is error 75.
  void OpenRandomReadOnly(int fileNo, const FileName& name, int recordLength,
                          Where where = Where::current());
  void OpenInput(int fileNo, const FileName& name, Where where = Where::current());
  void OpenOutput(int fileNo, const FileName& name, TempFile temp = TempFile::kFresh,
                  Where where = Where::current());
  void OpenAppend(int fileNo, const FileName& name, Where where = Where::current());
  void Close(int fileNo, Where where = Where::current());
  // Closes every file; reports the first failure (a printer command that failed) afterwards.
  void CloseAll(Where where = Where::current());
  bool IsOpen(int fileNo) const;
  int OpenCount() const;

  long long Length(int fileNo, Where where = Where::current());
  long long RecordCount(int fileNo, Where where = Where::current());

  // Record n from 1; reading beyond the end fills the missing bytes with zeros.
  void Get(int fileNo, long long recordNo, std::span<char> record, Where where = Where::current());
  void Put(int fileNo, long long recordNo, std::span<const char> record,
           Where where = Where::current());
  // Records from recordNo on, as many as records holds whole, read past the file's in-memory
  // copy (for a file read whole once).
  void GetMany(int fileNo, long long recordNo, std::span<char> records,
               Where where = Where::current());
  template <typename Record>
  void GetRecord(int fileNo, long long recordNo, Record& record, Where where = Where::current()) {
    static_assert(std::is_trivially_copyable_v<Record>);
    Get(fileNo, recordNo, std::span<char>(reinterpret_cast<char*>(&record), sizeof record), where);
  }
  template <typename Record>
  void PutRecord(int fileNo, long long recordNo, const Record& record,
                 Where where = Where::current()) {
    static_assert(std::is_trivially_copyable_v<Record>);
    Put(fileNo, recordNo,
        std::span<const char>(reinterpret_cast<const char*>(&record), sizeof record), where);
  }

  // Flushes what was written to an open file to the disk, so that a file put in place
  // afterwards is whole even after a power cut.
  void Flush(int fileNo, Where where = Where::current());
  // Starts the disk's writing of what was written to an open file and returns at once, so
  // that the Flush that must still follow waits for less; a large file is given this after
  // each piece. Never fails: a failure to write shows at the Flush.
  void StartFlush(int fileNo, Where where = Where::current());
  // Flushes a directory's entries (a file replaced or created in it) to the disk. The name is
  // that directory, or a file in it.
  void FlushDirectory(const FileName& name, Where where = Where::current());

  // Sequential input: a line ends at LF or CR LF, a last line without one counts, Ctrl-Z ends
  // the text. Reading at the end is error 62.
  bool Eof(int fileNo, Where where = Where::current());
  std::string LineInput(int fileNo, Where where = Where::current());
  // Output and append, unbuffered: the bytes reach the host (or the printer) at once.
  void Write(int fileNo, std::string_view bytes, Where where = Where::current());

  void Kill(const FileName& name, Where where = Where::current());
  // Deletes every file of a directory whose name matches a DOS wildcard such as "*.old".
  void KillMatching(const FileName& directory, std::string_view pattern,
                    Where where = Where::current());
  // Never replaces an existing file (error 58).
  void Rename(const FileName& from, const FileName& to, Where where = Where::current());
  // Puts a finished file in the place of target in one step: no moment without target. The
  // directory is flushed afterwards, so that the step survives a crash.
  void Replace(const FileName& finished, const FileName& target, Where where = Where::current());
  void Replace(const FileName& finished, const FileName& target, DirectoryFlush flush,
               Where where = Where::current());
  // Writes bytes as the whole content of target in place (the file keeps its name, owner and
  // mode), under a write lock, and flushes it: for a directory that forbids the replace.
  void OverwriteInPlace(const FileName& target, std::string_view bytes,
                        Where where = Where::current());
  // Gives file the permission bits and group of like (its owner too when run as root).
  void MatchAccess(const FileName& file, const FileName& like, Where where = Where::current());
  // The names in directory that match a DOS wildcard, in byte order.
  std::vector<std::string> Matching(const FileName& directory, std::string_view pattern,
                                    Where where = Where::current());
  // Gives a file a second name (error 58 when it exists). False where the host has no links,
  // and where this user could not remove that name again (another user's file in a sticky
  // directory).
  bool Link(const FileName& existing, const FileName& newName, Where where = Where::current());
  // Copies a file over target (created or emptied first).
  void Copy(const FileName& from, const FileName& to, Where where = Where::current());
  bool Exists(const FileName& name, Where where = Where::current());
  // Whether two names lead to one file: the same file on the host where both exist, else the
  // same name in the same directory. A printer port or a name that cannot be resolved is no
  // file.
  bool SameFile(const FileName& a, const FileName& b, Where where = Where::current());

  // The host path a DOS name stands for (for messages and tests).
  std::string HostPath(const FileName& name, Where where = Where::current());
  const FsSettings& Settings() const;

 private:
  friend class OwnErrorHandler;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// While one of these lives, the caller takes file errors itself: the program's retry hook
// lets error 70 go out as a DosError instead of waiting it out.
class OwnErrorHandler {
 public:
  explicit OwnErrorHandler(DosFs& fs);
  ~OwnErrorHandler();
  OwnErrorHandler(const OwnErrorHandler&) = delete;
  OwnErrorHandler& operator=(const OwnErrorHandler&) = delete;

 private:
  DosFs& fs_;
};

}  // namespace platform
