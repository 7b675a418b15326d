/*
 * Runs the whole copy first, then prints the lines it returned, one per row.
 */
#include "diskutil/copy_at_cursor.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file_copy.h"

namespace diskutil {

void CopyAtCursor(app::App& app, const platform::FileName& from, const platform::FileName& to) {
  auto& s = app.screen;
  int row = s.Row();
  const int col = std::min(s.Col(), platform::kCols);
  const std::vector<std::string> lines = platform::CopyCommand(app.fs, from, to);
  for (const std::string& line : lines) {
    s.Locate(row, col);
    s.Print(line);
    // At the bottom row the number stops growing, so further lines overprint the last one.
    row = std::min(row + 1, platform::kRows);
  }
}

}  // namespace diskutil
