#include "fuzz/confined_host.h"

#include <cerrno>
#include <vector>

namespace fuzz {

using platform::HostResult;
using platform::HostStat;

ConfinedHost::ConfinedHost(std::string root, platform::Host& real)
    : root_(Absolute(root)), real_(real) {}

std::string ConfinedHost::Absolute(const std::string& path) const {
  std::string full = path;
  if (full.empty() || full.front() != '/') {
    HostResult<std::string> cwd = real_.CurrentDirectory();
    // Without a current directory a relative name lies nowhere, so nowhere inside either.
    if (!cwd.Ok()) return {};
    full = *cwd + "/" + full;
  }
  std::vector<std::string> parts;
  std::size_t at = 0;
  while (at <= full.size()) {
    std::size_t end = full.find('/', at);
    if (end == std::string::npos) end = full.size();
    const std::string part = full.substr(at, end - at);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    at = end + 1;
  }
  std::string result;
  for (const std::string& part : parts) result += "/" + part;
  return result.empty() ? "/" : result;
}

bool ConfinedHost::Inside(const std::string& path) const {
  const std::string full = Absolute(path);
  if (full.empty() || root_.empty()) return false;
  if (full == root_) return true;
  return full.size() > root_.size() && full.compare(0, root_.size(), root_) == 0 &&
         (root_ == "/" || full[root_.size()] == '/');
}

bool ConfinedHost::Allowed(const std::string& path) {
  if (Inside(path)) return true;
  ++refusals_;
  return false;
}

HostResult<int> ConfinedHost::Open(const std::string& path, int flags, mode_t mode) {
  if (!Allowed(path)) return HostResult<int>::Failure(EACCES);
  return real_.Open(path, flags, mode);
}

HostResult<HostStat> ConfinedHost::Stat(const std::string& path) {
  if (!Allowed(path)) return HostResult<HostStat>::Failure(EACCES);
  return real_.Stat(path);
}

HostResult<HostStat> ConfinedHost::Lstat(const std::string& path) {
  if (!Allowed(path)) return HostResult<HostStat>::Failure(EACCES);
  return real_.Lstat(path);
}

int ConfinedHost::Rename(const std::string& from, const std::string& to) {
  if (!Allowed(from) || !Allowed(to)) return EACCES;
  return real_.Rename(from, to);
}

int ConfinedHost::RenameNoReplace(const std::string& from, const std::string& to) {
  if (!Allowed(from) || !Allowed(to)) return EACCES;
  return real_.RenameNoReplace(from, to);
}

int ConfinedHost::Link(const std::string& existing, const std::string& newPath) {
  if (!Allowed(existing) || !Allowed(newPath)) return EACCES;
  return real_.Link(existing, newPath);
}

int ConfinedHost::Unlink(const std::string& path) {
  if (!Allowed(path)) return EACCES;
  return real_.Unlink(path);
}

HostResult<std::vector<std::string>> ConfinedHost::ListDirectory(const std::string& path) {
  if (!Allowed(path)) return HostResult<std::vector<std::string>>::Failure(EACCES);
  return real_.ListDirectory(path);
}

HostResult<std::string> ConfinedHost::CurrentDirectory() {
  HostResult<std::string> cwd = real_.CurrentDirectory();
  if (cwd.Ok() && !Allowed(*cwd)) return HostResult<std::string>::Failure(EACCES);
  return cwd;
}

HostResult<std::string> ConfinedHost::CanonicalPath(const std::string& path) {
  if (!Allowed(path)) return HostResult<std::string>::Failure(EACCES);
  HostResult<std::string> canonical = real_.CanonicalPath(path);
  if (canonical.Ok() && !Allowed(*canonical)) return HostResult<std::string>::Failure(EACCES);
  return canonical;
}

HostResult<platform::HostChild> ConfinedHost::StartWithInput(const std::string&) {
  ++refusals_;
  return HostResult<platform::HostChild>::Failure(EACCES);
}

HostResult<int> ConfinedHost::WaitExit(pid_t) {
  return HostResult<int>::Failure(ECHILD);
}

}  // namespace fuzz
