/*
 * Confines a host by the text of its paths. Absolute joins a path to the current directory through
 * Rewrite and resolves its dots, Inside compares the result with root_, and Allowed counts a
 * refusal when that fails. Admit turns the verdict into 0 or an errno value, while CanonicalPath
 * and RemoveDirectory ask Allowed themselves.
 */
#include "fuzz/confined_host.h"

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace fuzz {

using platform::HostResult;

ConfinedHost::ConfinedHost(std::string root, std::string currentDirectory, platform::Host& real)
    : ForwardingHost(real), root_("/"), currentDirectory_("/") {
  // Both members start as "/" because Absolute reads currentDirectory_ through Rewrite. Inside
  // compares plain text, so root_ must be stored without a closing slash or dots.
  root_ = Absolute(root);
  currentDirectory_ = Absolute(currentDirectory);
}

std::string ConfinedHost::Rewrite(const std::string& path) const {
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
    // The size test lets "/" itself pass, whose one component is empty.
    if (length == 0 && path.size() > 1) return false;
    if (length == 1 && path[at + 1] == '.') return false;
    if (length == 2 && path[at + 1] == '.' && path[at + 2] == '.') return false;
  }
  return true;
}

}  // namespace

std::string ConfinedHost::Absolute(const std::string& path) const {
  const std::string full = Rewrite(path);
  if (Plain(full)) return full;
  std::vector<std::string> parts;
  std::size_t at = 0;
  // The bound includes full.size(), where a closing slash leaves an empty part that is skipped.
  while (at <= full.size()) {
    std::size_t end = full.find('/', at);
    if (end == std::string::npos) end = full.size();
    const std::string part = full.substr(at, end - at);
    if (part == "..") {
      // At the top ".." has nothing to remove and stays at "/". "/r/WORK/../x" becomes "/r/x".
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
  // A shared prefix is not enough: with root "/r", "/rX/f" matches two characters but then has 'X'
  // instead of a slash. Root "/" already ends in its slash, so that test is waived.
  return full.size() > root_.size() && full.compare(0, root_.size(), root_) == 0 &&
         (root_ == "/" || full[root_.size()] == '/');
}

bool ConfinedHost::Allowed(const std::string& path) {
  if (Inside(path)) return true;
  ++refusals_;
  return false;
}

int ConfinedHost::Admit(const testing_support::HostCallInfo& call) {
  using testing_support::HostCall;
  if (call.kind == HostCall::kStartWithInput) {
    ++refusals_;
    return EACCES;
  }
  if (call.kind == HostCall::kWaitExit) return ECHILD;  // none was started
  // Returning at the first bad path makes a call with two paths count one refusal at most.
  if (call.path != nullptr && !Allowed(*call.path)) return EACCES;
  if (call.otherPath != nullptr && !Allowed(*call.otherPath)) return EACCES;
  return 0;
}

HostResult<std::string> ConfinedHost::CurrentDirectory() {
  return currentDirectory_;
}

HostResult<std::string> ConfinedHost::CanonicalPath(const std::string& path) {
  HostResult<std::string> canonical = ForwardingHost::CanonicalPath(path);
  // The result is judged as well as the argument, since resolving may lead elsewhere. A failure of
  // the lookup itself is passed on uncounted.
  if (canonical.Ok() && !Allowed(*canonical)) return HostResult<std::string>::Failure(EACCES);
  return canonical;
}

HostResult<std::string> ConfinedHost::MakePrivateDirectory() {
  std::string pattern = root_ + "/PRIVATE-XXXXXX";
  // mkdtemp replaces the X's in place, so pattern then holds the name of the directory made.
  if (::mkdtemp(pattern.data()) == nullptr) return HostResult<std::string>::Failure(errno);
  return pattern;
}

int ConfinedHost::RemoveDirectory(const std::string& path) {
  if (!Allowed(path)) return EACCES;
  return ::rmdir(Rewrite(path).c_str()) == 0 ? 0 : errno;
}

}  // namespace fuzz
