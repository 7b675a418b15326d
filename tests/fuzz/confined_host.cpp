#include "fuzz/confined_host.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace fuzz {

using platform::HostResult;
using platform::HostStat;

ConfinedHost::ConfinedHost(std::string root, std::string currentDirectory, platform::Host& real)
    : ForwardingHost(real), root_("/"), currentDirectory_("/") {
  root_ = Absolute(root);
  currentDirectory_ = Absolute(currentDirectory);
}

std::string ConfinedHost::Full(const std::string& path) const {
  if (!path.empty() && path.front() == '/') return path;
  return currentDirectory_ + "/" + path;
}

namespace {

// Whether an absolute path is already in the form Absolute gives: no empty, "." or ".."
// component. Most paths the program asks for are, and this is every call's cost.
bool Plain(const std::string& path) {
  if (path.size() > 1 && path.back() == '/') return false;
  for (std::size_t at = 0; at < path.size(); ++at) {
    if (path[at] != '/') continue;
    const std::size_t end = std::min(path.find('/', at + 1), path.size());
    const std::size_t length = end - at - 1;
    if (length == 0 && path.size() > 1) return false;
    if (length == 1 && path[at + 1] == '.') return false;
    if (length == 2 && path[at + 1] == '.' && path[at + 2] == '.') return false;
  }
  return true;
}

}  // namespace

std::string ConfinedHost::Absolute(const std::string& path) const {
  const std::string full = Full(path);
  if (Plain(full)) return full;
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
  return real_.Open(Full(path), flags, mode);
}

HostResult<HostStat> ConfinedHost::Stat(const std::string& path) {
  if (!Allowed(path)) return HostResult<HostStat>::Failure(EACCES);
  return real_.Stat(Full(path));
}

HostResult<HostStat> ConfinedHost::Lstat(const std::string& path) {
  if (!Allowed(path)) return HostResult<HostStat>::Failure(EACCES);
  return real_.Lstat(Full(path));
}

int ConfinedHost::Rename(const std::string& from, const std::string& to) {
  if (!Allowed(from) || !Allowed(to)) return EACCES;
  return real_.Rename(Full(from), Full(to));
}

int ConfinedHost::RenameNoReplace(const std::string& from, const std::string& to) {
  if (!Allowed(from) || !Allowed(to)) return EACCES;
  return real_.RenameNoReplace(Full(from), Full(to));
}

int ConfinedHost::Link(const std::string& existing, const std::string& newPath) {
  if (!Allowed(existing) || !Allowed(newPath)) return EACCES;
  return real_.Link(Full(existing), Full(newPath));
}

int ConfinedHost::Unlink(const std::string& path) {
  if (!Allowed(path)) return EACCES;
  return real_.Unlink(Full(path));
}

HostResult<std::vector<std::string>> ConfinedHost::ListDirectory(const std::string& path) {
  if (!Allowed(path)) return HostResult<std::vector<std::string>>::Failure(EACCES);
  return real_.ListDirectory(Full(path));
}

HostResult<std::string> ConfinedHost::CurrentDirectory() {
  return currentDirectory_;
}

HostResult<std::string> ConfinedHost::CanonicalPath(const std::string& path) {
  if (!Allowed(path)) return HostResult<std::string>::Failure(EACCES);
  HostResult<std::string> canonical = real_.CanonicalPath(Full(path));
  if (canonical.Ok() && !Allowed(*canonical)) return HostResult<std::string>::Failure(EACCES);
  return canonical;
}

HostResult<platform::HostChild> ConfinedHost::StartWithInput(const std::string&) {
  ++refusals_;
  return HostResult<platform::HostChild>::Failure(EACCES);
}

HostResult<std::string> ConfinedHost::MakePrivateDirectory() {
  std::string pattern = root_ + "/PRIVATE-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return HostResult<std::string>::Failure(errno);
  return pattern;
}

int ConfinedHost::RemoveDirectory(const std::string& path) {
  if (!Allowed(path)) return EACCES;
  return ::rmdir(Full(path).c_str()) == 0 ? 0 : errno;
}

HostResult<int> ConfinedHost::WaitExit(pid_t, int) {
  return HostResult<int>::Failure(ECHILD);
}

}  // namespace fuzz
