/*
 * Forwards file calls to the crash host and keeps beside them what is needed to take unflushed
 * work back. Open, the writing calls and Fsync maintain the flushed bytes of each followed file,
 * while the calls that change names append to one list in the order they happened. Lose walks that
 * list backwards and then restores file contents. The bookkeeping itself goes straight to the
 * system host, so it is not among the calls that the crash host sees.
 */
#include "support/power_loss_host.h"

#include <algorithm>
#include <system_error>
#include <utility>

namespace testing_support {

namespace {

namespace fs = std::filesystem;

// O_RDONLY is zero and cannot be tested for, so the writing flags are. O_CREAT counts even on a
// read-only open, because it can make a name.
bool Writes(int flags) {
  return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0;
}

// Fsync matches directories by their text, so this must be spelled as the path by which the
// directory is opened.
std::string Parent(const std::string& path) {
  return fs::path(path).parent_path().string();
}

}  // namespace

PowerLossHost::PowerLossHost(CrashHost& crash, fs::path root, fs::path stash)
    // Through the Host base: ForwardingHost(crash) would copy the crash host's own host.
    : ForwardingHost(static_cast<platform::Host&>(crash)),
      root_(std::move(root)),
      stash_(std::move(stash)) {
  fs::create_directories(stash_);
}

PowerLossHost::~PowerLossHost() {
  Reset();
  std::error_code ignored;
  fs::remove_all(stash_, ignored);
}

// The descriptors are closed before the map that holds them is cleared, or they would leak. The
// stash counter runs on, so no stash name is used twice.
void PowerLossHost::Reset() {
  for (auto& [id, file] : files_) platform::TheSystemHost().Close(file.fd);
  files_.clear();
  fileOf_.clear();
  directoryOf_.clear();
  changes_.clear();
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(stash_, ignored)) fs::remove(entry, ignored);
}

// Compares text only. With root /t/a, /t/a/x is below, but /t/a itself and /t/ab are not; the
// slash test rules out the latter.
bool PowerLossHost::Below(const std::string& path) const {
  const std::string root = root_.string();
  return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
         path[root.size()] == '/';
}

std::size_t PowerLossHost::UnflushedRenames() const {
  return static_cast<std::size_t>(std::count_if(
      changes_.begin(), changes_.end(), [](const Change& c) { return c.op == Op::kRename; }));
}

platform::HostResult<int> PowerLossHost::Open(const std::string& path, int flags, mode_t mode) {
  platform::Host& system = platform::TheSystemHost();
  const bool followed = Below(path) && Writes(flags) && (flags & O_DIRECTORY) == 0;
  const bool existed = followed && system.Lstat(path).Ok();
  // What the file held before this open, as the disk has it: a truncating open is a write.
  std::string before;
  // This must come before the forwarded open, which with O_TRUNC would already have emptied the
  // file.
  if (existed) {
    std::error_code ignored;
    const auto size = fs::file_size(path, ignored);
    before.resize(ignored ? 0 : size);
    platform::HostResult<int> peek = system.Open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK, 0);
    if (peek.Ok()) {
      (void)system.Pread(*peek, before, 0);
      system.Close(*peek);
    }
  }
  platform::HostResult<int> fd = ForwardingHost::Open(path, flags, mode);
  if (!fd.Ok()) return fd;
  // Root is named separately because Below leaves it out, yet names made directly in it wait for
  // its flush.
  if ((flags & O_DIRECTORY) != 0 && (path == root_.string() || Below(path)))
    directoryOf_[*fd] = path;
  if (!followed) return fd;
  platform::HostResult<platform::HostStat> st = system.Fstat(*fd);
  if (!st.Ok()) return fd;
  fileOf_[*fd] = st->id;
  if (!files_.contains(st->id)) {
    Tracked tracked;
    tracked.flushed = std::move(before);
    // Opened past the crash host and held until Reset, so the file stays reachable after the
    // program closes, renames or removes it.
    platform::HostResult<int> own = system.Open(path, O_RDWR | O_CLOEXEC | O_NONBLOCK, 0);
    tracked.fd = own.Ok() ? *own : -1;
    tracked.dirty = (flags & O_TRUNC) != 0 && !tracked.flushed.empty();
    files_[st->id] = std::move(tracked);
  }
  if (!existed) Record({Op::kCreate, "", path, "", {Parent(path)}});
  return fd;
}

// The system reuses descriptor numbers, so a stale entry would tie a later file to this one. The
// entry in files_ stays, since closing does not flush.
int PowerLossHost::Close(int fd) {
  fileOf_.erase(fd);
  directoryOf_.erase(fd);
  return ForwardingHost::Close(fd);
}

void PowerLossHost::MarkDirty(int fd) {
  if (auto found = fileOf_.find(fd); found != fileOf_.end()) files_[found->second].dirty = true;
}

platform::HostResult<std::size_t> PowerLossHost::Pwrite(int fd, std::span<const char> bytes,
                                                        long long offset) {
  MarkDirty(fd);  // before: a write stopped half-way changes the file too
  return ForwardingHost::Pwrite(fd, bytes, offset);
}

platform::HostResult<std::size_t> PowerLossHost::Write(int fd, std::span<const char> bytes) {
  MarkDirty(fd);
  return ForwardingHost::Write(fd, bytes);
}

int PowerLossHost::Truncate(int fd, long long lengthBytes) {
  MarkDirty(fd);
  return ForwardingHost::Truncate(fd, lengthBytes);
}

int PowerLossHost::Fsync(int fd) {
  const int error = ForwardingHost::Fsync(fd);
  // A failed flush makes nothing durable, so all that was at risk stays at risk.
  if (error != 0) return error;
  if (auto found = fileOf_.find(fd); found != fileOf_.end()) {
    Tracked& file = files_[found->second];
    platform::HostResult<platform::HostStat> st = platform::TheSystemHost().Fstat(fd);
    file.flushed.assign(st.Ok() ? static_cast<std::size_t>(st->sizeBytes) : 0, '\0');
    (void)platform::TheSystemHost().Pread(fd, file.flushed, 0);
    file.dirty = false;
  }
  if (auto found = directoryOf_.find(fd); found != directoryOf_.end()) {
    // A rename from A to B waits for both directories: flushing B leaves {A}, and the change is
    // dropped only once A is flushed too.
    for (Change& change : changes_) change.directories.erase(found->second);
    std::erase_if(changes_, [](const Change& c) { return c.directories.empty(); });
  }
  return 0;
}

// A hard link keeps the same file under a second name without copying, which is why the stash must
// be on root's file system. An empty result means nothing was there or the link failed.
std::string PowerLossHost::Stash(const std::string& path) {
  if (!platform::TheSystemHost().Lstat(path).Ok()) return "";
  const std::string kept = (stash_ / std::to_string(++stashed_)).string();
  return platform::TheSystemHost().Link(path, kept) == 0 ? kept : "";
}

void PowerLossHost::Record(Change change) {
  changes_.push_back(std::move(change));
}

int PowerLossHost::Rename(const std::string& from, const std::string& to) {
  if (!Below(from) && !Below(to)) return ForwardingHost::Rename(from, to);
  // The link must be made first, because the rename takes the old file's name away.
  const std::string stashed = Stash(to);
  int error = EIO;
  try {
    error = ForwardingHost::Rename(from, to);
  } catch (...) {
    // A call that throws is not recorded, so nothing would ever use its stashed link.
    if (!stashed.empty()) platform::TheSystemHost().Unlink(stashed);
    throw;
  }
  if (error != 0) {
    if (!stashed.empty()) platform::TheSystemHost().Unlink(stashed);
    return error;
  }
  Record({Op::kRename, from, to, stashed, {Parent(from), Parent(to)}});
  return 0;
}

int PowerLossHost::RenameNoReplace(const std::string& from, const std::string& to) {
  const int error = ForwardingHost::RenameNoReplace(from, to);
  if (error == 0 && (Below(from) || Below(to))) {
    // Nothing is stashed: success means that no file stood at the new name.
    Record({Op::kRename, from, to, "", {Parent(from), Parent(to)}});
  }
  return error;
}

int PowerLossHost::Link(const std::string& existing, const std::string& newPath) {
  const int error = ForwardingHost::Link(existing, newPath);
  if (error == 0 && Below(newPath)) Record({Op::kLink, "", newPath, "", {Parent(newPath)}});
  return error;
}

int PowerLossHost::Unlink(const std::string& path) {
  if (!Below(path)) return ForwardingHost::Unlink(path);
  const std::string stashed = Stash(path);
  int error = EIO;
  try {
    error = ForwardingHost::Unlink(path);
  } catch (...) {
    if (!stashed.empty()) platform::TheSystemHost().Unlink(stashed);
    throw;
  }
  if (error != 0) {
    if (!stashed.empty()) platform::TheSystemHost().Unlink(stashed);
    return error;
  }
  Record({Op::kUnlink, path, "", stashed, {Parent(path)}});
  return 0;
}

void PowerLossHost::Undo(const Change& change) {
  platform::Host& system = platform::TheSystemHost();
  switch (change.op) {
    case Op::kCreate:
    case Op::kLink:
      (void)system.Unlink(change.to);
      break;
    case Op::kRename:
      (void)system.Rename(change.to, change.from);
      // Only after the new file has moved back, or the old one would overwrite it.
      if (!change.stashed.empty()) (void)system.Rename(change.stashed, change.to);
      break;
    case Op::kUnlink:
      if (!change.stashed.empty()) (void)system.Rename(change.stashed, change.from);
      break;
  }
}

void PowerLossHost::Lose(PowerLoss loss, std::size_t rename) {
  if (loss == PowerLoss::kNothing) return;
  std::size_t renames = 0;
  const Change* kept = nullptr;
  for (const Change& change : changes_) {
    // The count moves only on renames, so rename = 1 picks the second one. An index past the last
    // keeps none.
    if (change.op == Op::kRename && renames++ == rename && loss == PowerLoss::kOneRename)
      kept = &change;
  }
  // Newest first, as later changes build on earlier ones. For T created and then renamed to D,
  // undoing the rename brings T back and undoing the creation removes it. If the rename is kept, D
  // stays, with only its flushed bytes.
  for (auto change = changes_.rbegin(); change != changes_.rend(); ++change) {
    if (&*change != kept) Undo(*change);
  }
  changes_.clear();
  platform::Host& system = platform::TheSystemHost();
  // Emptied first, so that shorter flushed content leaves no tail of the newer bytes.
  for (auto& [id, file] : files_) {
    if (!file.dirty || file.fd < 0) continue;
    (void)system.Truncate(file.fd, 0);
    (void)system.Pwrite(file.fd, file.flushed, 0);
    file.dirty = false;
  }
}

}  // namespace testing_support
