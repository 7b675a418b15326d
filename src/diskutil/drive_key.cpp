/*
 * Turns one key press into drive text.
 */
#include "diskutil/drive_key.h"

namespace diskutil {

std::string ReadDriveKey(app::App& app) {
  const platform::Key key = app.terminal.ReadKey();
  // Built from a character list, so the leading zero byte is kept.
  if (key.extended) return std::string{'\0', static_cast<char>(key.code)};
  return std::string(1, static_cast<char>(key.code));
}

}  // namespace diskutil
