#include "platform/file_lock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace platform {

FileHolder::FileHolder(Host& host, int fd, FileId id, LockKind lock, bool writable,
                       long long sizeBytes, std::string hostPath)
    : host_(host),
      fd_(fd),
      id_(id),
      lock_(lock),
      writable_(writable),
      sizeBytes_(sizeBytes),
      hostPath_(std::move(hostPath)) {}

// Closing the descriptor releases the lock.
FileHolder::~FileHolder() {
  (void)host_.Close(fd_);
}

int FileHolder::UpgradeToWrite(int writableFd) {
  // The old descriptor's read lock would conflict with the new one's write lock, so it goes
  // first; another process that slips in between then reads as a held file.
  if (lock_ != LockKind::kUnlock) (void)host_.SetLock(fd_, LockKind::kUnlock);
  int error = host_.SetLock(writableFd, LockKind::kWrite);
  if (error != 0 && !LocksUnsupported(error)) {
    if (lock_ != LockKind::kUnlock) (void)host_.SetLock(fd_, lock_);
    return error;
  }
  (void)host_.Close(fd_);
  fd_ = writableFd;
  lock_ = error == 0 ? LockKind::kWrite : LockKind::kUnlock;
  writable_ = true;
  return 0;
}

bool LocksUnsupported(int error) {
  return error == ENOLCK || error == EINVAL || error == EOPNOTSUPP;
}

void FileHolder::Forget() {
  blocks_.clear();
}

int FileHolder::Block(long long blockNo, const char*& block) {
  auto index = static_cast<std::size_t>(blockNo);
  if (index >= blocks_.size()) blocks_.resize(index + 1);
  if (!blocks_[index]) {
    auto bytes = std::make_unique_for_overwrite<char[]>(kBlockBytes);
    long long start = blockNo * kBlockBytes;
    long long wanted = std::min(kBlockBytes, sizeBytes_ - start);
    long long got = 0;
    while (got < wanted) {
      HostResult<std::size_t> n = host_.Pread(
          fd_, std::span<char>(bytes.get() + got, static_cast<std::size_t>(wanted - got)),
          start + got);
      if (!n.Ok()) return n.Error();
      if (*n == 0) break;  // shorter than we knew
      got += static_cast<long long>(*n);
    }
    // Beyond what was read, and beyond the end, reads as zero.
    std::fill(bytes.get() + got, bytes.get() + kBlockBytes, '\0');
    blocks_[index] = std::move(bytes);
  }
  block = blocks_[index].get();
  return 0;
}

int FileHolder::View(long long offset, std::span<const char>& bytes) {
  bytes = {};
  if (offset < 0 || offset >= sizeBytes_) return 0;
  const char* block = nullptr;
  if (int error = Block(offset / kBlockBytes, block); error != 0) return error;
  long long inBlock = offset % kBlockBytes;
  long long count = std::min(kBlockBytes - inBlock, sizeBytes_ - offset);
  bytes = std::span<const char>(block + inBlock, static_cast<std::size_t>(count));
  return 0;
}

int FileHolder::Read(long long offset, std::span<char> out) {
  std::size_t done = 0;
  while (done < out.size()) {
    std::span<const char> bytes;
    if (int error = View(offset + static_cast<long long>(done), bytes); error != 0) return error;
    if (bytes.empty()) break;
    std::size_t count = std::min(bytes.size(), out.size() - done);
    std::memcpy(out.data() + done, bytes.data(), count);
    done += count;
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), '\0');
  return 0;
}

int FileHolder::ReadPast(long long offset, std::span<char> out) {
  const std::size_t wanted = static_cast<std::size_t>(
      std::clamp(sizeBytes_ - offset, 0LL, static_cast<long long>(out.size())));
  std::size_t done = 0;
  while (done < wanted) {
    HostResult<std::size_t> n =
        host_.Pread(fd_, out.subspan(done, wanted - done), offset + static_cast<long long>(done));
    if (!n.Ok()) return n.Error();
    if (*n == 0) break;  // shorter than we knew: the rest reads as zeros
    done += *n;
  }
  std::fill(out.begin() + static_cast<std::ptrdiff_t>(done), out.end(), '\0');
  return 0;
}

int FileHolder::Write(long long offset, std::span<const char> bytes) {
  // What the write covers of the file as it stands, to be put back should the write be cut
  // short: no record may be left half old, half new.
  const long long oldSize = sizeBytes_;
  std::vector<char> before(static_cast<std::size_t>(
      std::clamp(oldSize - offset, 0LL, static_cast<long long>(bytes.size()))));
  if (!before.empty() && Read(offset, before) != 0) before.clear();
  std::size_t done = 0;
  while (done < bytes.size()) {
    HostResult<std::size_t> n =
        host_.Pwrite(fd_, bytes.subspan(done), offset + static_cast<long long>(done));
    if (!n.Ok() || *n == 0) {
      // Part of it may have reached the file. What grew it goes again, or the next start
      // would count half a record as one; then the copy starts again from the host.
      if (done > 0) {
        const std::size_t overwritten = std::min(done, before.size());
        if (overwritten > 0)
          (void)host_.Pwrite(fd_, std::span<const char>(before.data(), overwritten), offset);
        if (offset + static_cast<long long>(done) > oldSize) (void)host_.Truncate(fd_, oldSize);
      }
      Forget();
      HostResult<HostStat> st = host_.Fstat(fd_);
      if (st.Ok()) sizeBytes_ = st->sizeBytes;
      return n.Ok() ? ENOSPC : n.Error();
    }
    done += *n;
  }
  long long end = offset + static_cast<long long>(bytes.size());
  for (long long blockNo = offset / kBlockBytes; blockNo * kBlockBytes < end; ++blockNo) {
    auto index = static_cast<std::size_t>(blockNo);
    if (index >= blocks_.size() || !blocks_[index]) continue;  // read from the host later
    long long blockStart = blockNo * kBlockBytes;
    long long from = std::max(offset, blockStart);
    long long to = std::min(end, blockStart + kBlockBytes);
    std::memcpy(blocks_[index].get() + (from - blockStart), bytes.data() + (from - offset),
                static_cast<std::size_t>(to - from));
  }
  sizeBytes_ = std::max(sizeBytes_, end);
  return 0;
}

int FileHolder::Sync() {
  return host_.Fsync(fd_);
}

void FileHolder::StartSync() {
  // Only a head start: whatever goes wrong shows at Sync.
  (void)host_.StartWriteback(fd_);
}

int FileHolder::Truncate(long long lengthBytes) {
  int error = host_.Truncate(fd_, lengthBytes);
  Forget();
  if (error != 0) {
    HostResult<HostStat> st = host_.Fstat(fd_);
    if (st.Ok()) sizeBytes_ = st->sizeBytes;
    return error;
  }
  sizeBytes_ = lengthBytes;
  return 0;
}

std::shared_ptr<FileHolder> HolderRegistry::Find(const FileId& id) {
  auto found = holders_.find(id);
  if (found == holders_.end()) return nullptr;
  std::shared_ptr<FileHolder> holder = found->second.lock();
  if (!holder) holders_.erase(found);
  return holder;
}

void HolderRegistry::Add(const std::shared_ptr<FileHolder>& holder) {
  holders_[holder->Id()] = holder;
}

}  // namespace platform
