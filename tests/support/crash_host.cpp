#include "support/crash_host.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <utility>

namespace testing_support {

using platform::HostResult;

// After the stop nothing the process asks for happens any more.
constexpr int kGone = EIO;

CrashHost::~CrashHost() {
  CloseAll();
  // What the stopped process could not remove; through the real host, which lets go of the
  // directory's lock as it removes it.
  std::error_code ignored;
  for (const std::string& directory : privateDirectories_) {
    for (const auto& entry : std::filesystem::directory_iterator(directory, ignored))
      std::filesystem::remove_all(entry.path(), ignored);
    real_.RemoveDirectory(directory);
  }
}

void CrashHost::StopAt(long long n, bool tearWrites) {
  stopAt_ = n;
  tearWrites_ = tearWrites;
  calls_ = 0;
  stopped_ = false;
}

void CrashHost::CloseAll() {
  for (int fd : open_) real_.Close(fd);
  open_.clear();
}

namespace {

// What a file-changing call does, for HostStopped; empty for a call that changes no file.
// Making and removing the private directory do not count: it holds no file that a stop could
// leave half-changed.
std::string Change(const HostCallInfo& call) {
  switch (call.kind) {
    case HostCall::kOpen:
      return (call.flags & (O_CREAT | O_TRUNC)) != 0 ? "open " + *call.path : "";
    case HostCall::kPwrite:
      return "pwrite";
    case HostCall::kWrite:
      return "write";
    case HostCall::kTruncate:
      return "ftruncate";
    case HostCall::kFsync:
      return "fsync";
    case HostCall::kChangeMode:
      return "fchmod";
    case HostCall::kChangeOwner:
      return "fchown";
    case HostCall::kRename:
    case HostCall::kRenameNoReplace:
      return "rename " + *call.path + " -> " + *call.otherPath;
    case HostCall::kLink:
      return "link " + *call.path + " -> " + *call.otherPath;
    case HostCall::kUnlink:
      return "unlink " + *call.path;
    default:
      return "";
  }
}

}  // namespace

int CrashHost::Admit(const HostCallInfo& call) {
  // Waiting until a command's pipe takes more bytes changes no file; it goes on after the stop.
  if (call.kind == HostCall::kWaitWritable || call.kind == HostCall::kPipePending) return 0;
  if (stopped_) return kGone;
  if (std::string what = Change(call); !what.empty() && ++calls_ == stopAt_) {
    stopped_ = true;
    throw HostStopped{calls_, std::move(what)};
  }
  return 0;
}

HostResult<int> CrashHost::Open(const std::string& path, int flags, mode_t mode) {
  HostResult<int> fd = ForwardingHost::Open(path, flags, mode);
  if (fd.Ok()) open_.insert(*fd);
  return fd;
}

// The descriptor goes away even after the stop: the kernel closes it when a process ends.
int CrashHost::Close(int fd) {
  open_.erase(fd);
  return ForwardingHost::Close(fd);
}

HostResult<std::size_t> CrashHost::Pwrite(int fd, std::span<const char> bytes, long long offset) {
  try {
    return ForwardingHost::Pwrite(fd, bytes, offset);
  } catch (const HostStopped&) {
    if (tearWrites_) real_.Pwrite(fd, bytes.first(bytes.size() / 2), offset);
    throw;
  }
}

HostResult<std::size_t> CrashHost::Write(int fd, std::span<const char> bytes) {
  try {
    return ForwardingHost::Write(fd, bytes);
  } catch (const HostStopped&) {
    if (tearWrites_) real_.Write(fd, bytes.first(bytes.size() / 2));
    throw;
  }
}

HostResult<std::string> CrashHost::MakePrivateDirectory() {
  HostResult<std::string> made = ForwardingHost::MakePrivateDirectory();
  if (made.Ok()) privateDirectories_.insert(*made);
  return made;
}

}  // namespace testing_support
