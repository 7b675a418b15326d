#include "screen/line_input.h"

#include "platform/key.h"

namespace screen {

std::string ReadLine(shell::App& app) {
  auto& s = app.screen;
  const int startRow = s.Row();
  const int startCol = s.Col() > platform::kCols ? platform::kCols : s.Col();
  std::string line;
  for (;;) {
    const platform::Key key = app.terminal.ReadKey();
    if (key == platform::keys::kEnter) break;
    if (key.extended) continue;
    if (key == platform::keys::kBackspace) {
      if (line.empty()) continue;
      line.pop_back();
      s.Locate(startRow, startCol + static_cast<int>(line.size()));
      s.Print(std::string(1, ' '));
      s.Locate(startRow, startCol + static_cast<int>(line.size()));
      continue;
    }
    if (key.code < 32 || key.code == 127) continue;
    // The end of the screen row ends what can be typed.
    if (startCol + static_cast<int>(line.size()) > platform::kCols) {
      app.terminal.Beep();
      continue;
    }
    line.push_back(static_cast<char>(key.code));
    s.Locate(startRow, startCol + static_cast<int>(line.size()) - 1);
    s.Print(std::string(1, static_cast<char>(key.code)));
  }
  s.Locate(startRow, platform::kCols);
  s.PrintLine();
  return line;
}

}  // namespace screen
