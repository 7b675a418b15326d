#pragma once
// An open host file held under an open-file-description lock, shared by every DOS file
// number of this process that has the same inode open, with the in-memory copy of its bytes.
//
// One holder per inode: OFD locks of two descriptors conflict even inside one process, so a
// second open of a file that the process holds must use the first one's descriptor and lock.
// The copy stays valid because the lock keeps other users from writing while the file is open.
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/host.h"

namespace platform {

class FileHolder {
 public:
  // Takes over fd, which already holds the lock of the given kind.
  FileHolder(Host& host, int fd, FileId id, LockKind lock, bool writable, long long sizeBytes,
             std::string hostPath);
  ~FileHolder();
  FileHolder(const FileHolder&) = delete;
  FileHolder& operator=(const FileHolder&) = delete;

  const FileId& Id() const { return id_; }
  bool Writable() const { return writable_; }
  long long Size() const { return sizeBytes_; }
  const std::string& HostPath() const { return hostPath_; }

  // Moves the lock to a write lock on writableFd (a new descriptor of the same file, which
  // the holder takes over on success). Returns 0, or the errno: EAGAIN when another process
  // holds a lock; the read lock is kept then and writableFd stays the caller's.
  int UpgradeToWrite(int writableFd);

  // Bytes from offset; what lies beyond the end reads as zeros. Returns 0 or the errno.
  int Read(long long offset, std::span<char> out);
  // The same straight from the host, leaving the copy as it was: a whole file read once (to
  // be worked on elsewhere) would otherwise be held twice. The host has every byte that the
  // copy has, as writes reach it at once.
  int ReadPast(long long offset, std::span<char> out);
  // The bytes that the copy holds at offset, at least one while offset is inside the file.
  // Returns 0 or the errno.
  int View(long long offset, std::span<const char>& bytes);
  // Written to the host at once, then into the copy. Returns 0 or the errno. A write cut
  // short (a full disk, the file size limit) leaves the file at the length it had before, so
  // that no part of a record stays behind it.
  int Write(long long offset, std::span<const char> bytes);
  int Truncate(long long lengthBytes);
  // Flushes what was written to the disk. Returns 0 or the errno.
  int Sync();
  // Starts the disk's writing of the file without waiting; Sync must still follow.
  void StartSync();

 private:
  static constexpr long long kBlockBytes = 64 * 1024;

  int Block(long long blockNo, const char*& block);
  void Forget();

  Host& host_;
  int fd_ = -1;
  FileId id_;
  LockKind lock_ = LockKind::kRead;
  bool writable_ = false;
  long long sizeBytes_ = 0;
  std::string hostPath_;
  // Loaded by blocks, so that reading a few records of a big file reads only those blocks.
  std::vector<std::unique_ptr<char[]>> blocks_;
};

// A file system without OFD locks (some network mounts): files open unlocked there rather
// than not at all.
bool LocksUnsupported(int error);

// The holders of this process's open files, by inode.
class HolderRegistry {
 public:
  std::shared_ptr<FileHolder> Find(const FileId& id);
  void Add(const std::shared_ptr<FileHolder>& holder);

 private:
  std::map<FileId, std::weak_ptr<FileHolder>> holders_;
};

}  // namespace platform
