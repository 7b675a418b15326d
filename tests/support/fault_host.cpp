/*
 * Makes chosen host calls fail, runs another user's action just before an open or a lock, and
 * plays a disk that fills up. Admit runs the pending action first and then looks for a matching
 * fault. Pwrite departs from the base method only while a space limit is set.
 */
#include "support/fault_host.h"

#include <algorithm>
#include <utility>

namespace testing_support {

using platform::HostResult;

void FaultHost::Fail(HostCall call, int error, std::string pathPart) {
  faults_.push_back(Fault{call, error, std::move(pathPart)});
}

int FaultHost::FaultFor(HostCall call, const std::string& path) const {
  for (const Fault& fault : faults_) {
    if (fault.call == call &&
        (fault.pathPart.empty() || path.find(fault.pathPart) != std::string::npos)) {
      return fault.error;
    }
  }
  return 0;
}

int FaultHost::Admit(const HostCallInfo& call) {
  // Another user acts first, once.
  if (call.kind == HostCall::kOpen && beforeNextOpen_) std::exchange(beforeNextOpen_, nullptr)();
  // The hook is emptied before it runs, so a lock that the action takes through this host does not
  // start it again.
  if (call.kind == HostCall::kSetLock && beforeNextLock_) {
    std::exchange(beforeNextLock_, nullptr)();
  }
  // A pathPart may name either path of a rename or link.
  std::string path = call.path != nullptr ? *call.path : std::string();
  if (call.otherPath != nullptr) path += "\n" + *call.otherPath;
  if (const int error = FaultFor(call.kind, path)) return error;
  const bool changing =
      (call.flags & O_ACCMODE) != O_RDONLY || (call.flags & (O_CREAT | O_TRUNC)) != 0;
  if (call.kind == HostCall::kOpen && changing) return FaultFor(HostCall::kOpenForWriting, path);
  return 0;
}

HostResult<std::size_t> FaultHost::Pwrite(int fd, std::span<const char> bytes, long long offset) {
  if (spaceBytes_ < 0) return ForwardingHost::Pwrite(fd, bytes, offset);
  // This branch bypasses the base method, so it has to ask Admit itself.
  if (const int error = Admit({.kind = HostCall::kPwrite, .fd = fd})) {
    return HostResult<std::size_t>::Failure(error);
  }
  HostResult<platform::HostStat> st = real_.Fstat(fd);
  const long long size = st.Ok() ? st->sizeBytes : 0;
  if (offset + static_cast<long long>(bytes.size()) <= size) return real_.Pwrite(fd, bytes, offset);
  // What fits: the bytes inside the file, and as much beyond it as there is room for.
  const long long fits = std::max(0LL, size + spaceBytes_ - offset);
  if (fits == 0) return HostResult<std::size_t>::Failure(spaceError_);
  if (fits < static_cast<long long>(bytes.size()))
    bytes = bytes.first(static_cast<std::size_t>(fits));
  HostResult<std::size_t> written = real_.Pwrite(fd, bytes, offset);
  // Only growth uses up room. With size 100, room 10 and 20 bytes at offset 95, 15 fit, the file
  // ends at 110 and the room drops by 10 to 0.
  if (written.Ok()) spaceBytes_ -= std::max(0LL, offset + static_cast<long long>(*written) - size);
  return written;
}

}  // namespace testing_support
