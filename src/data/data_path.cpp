/*
 * Turns a command tail into the data directory's path: DataPathFromTail resolves the text, or
 * takes the current directory, and SettledPath then adds a missing drive and closing backslash.
 */
#include "data/data_path.h"

namespace data {

namespace {

bool HasDrive(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

}  // namespace

std::string WithBackslash(std::string path) {
  // An empty path stays empty instead of turning into the root.
  if (!path.empty() && path.back() != '\\') path.push_back('\\');
  return path;
}

std::string SettledPath(platform::DosFs& fs, std::string path) {
  // With C:\HOME current, \DATA gets "C:" in front and ends up as C:\DATA\.
  if (!HasDrive(path)) path = fs.CurrentDirectory().substr(0, 2) + path;
  return WithBackslash(std::move(path));
}

std::string DataPathFromTail(platform::DosFs& fs, std::string_view commandTail) {
  const auto first = commandTail.find_first_not_of(' ');
  const std::string given =
      first == std::string_view::npos ? std::string() : std::string(commandTail.substr(first));
  // Whatever the form given (a host path, data/, ..\\x), one DOS form of the place:
  // C:\HOME\ALICE\DATA\.
  std::string path = fs.TrueName(given);
  if (path.empty()) path = fs.CurrentDirectory();
  return SettledPath(fs, std::move(path));
}

}  // namespace data
