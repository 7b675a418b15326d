#include "screen/shown_path.h"

#include <cstddef>
#include <string_view>

namespace screen {

namespace {
constexpr std::string_view kEllipsis = "...";
}  // namespace

std::string ShownPath(const std::string& path, int width) {
  if (width <= 0) return {};
  const auto room = static_cast<std::size_t>(width);
  if (path.size() <= room) return path;

  // The drive and its root stay in front: "C:\" (or "C:" for a name relative to its drive).
  std::size_t headLength = path.size() >= 2 && path[1] == ':' ? 2 : 0;
  if (headLength < path.size() && path[headLength] == '\\') ++headLength;
  const std::string head = path.substr(0, headLength);
  if (head.size() + kEllipsis.size() >= room) return path.substr(path.size() - room);

  // From the end, whole directories as long as they fit behind "...".
  const std::size_t tailRoom = room - head.size() - kEllipsis.size();
  std::size_t tailStart = path.size();
  const std::size_t searchFrom = path.size() >= 2 ? path.size() - 2 : 0;  // skip the final "\"
  for (std::size_t at = path.rfind('\\', searchFrom);
       at != std::string::npos && at >= headLength && path.size() - at <= tailRoom;
       at = at == 0 ? std::string::npos : path.rfind('\\', at - 1)) {
    tailStart = at;
  }
  if (tailStart == path.size()) {
    // The last directory alone is too long: its end is what tells it apart.
    tailStart = path.size() - tailRoom;
  }
  return head + std::string(kEllipsis) + path.substr(tailStart);
}

}  // namespace screen
