/*
 * Asks the data directory's readOnly flag alone and leaves the screen untouched when it is clear,
 * so a command can call this first.
 */
#include "app/read_only.h"

#include <string>

#include "screen/draw_box.h"

namespace app {

bool RefusedWhileReadOnly(App& app) {
  if (!app.readOnly) return false;
  screen::DrawBox(app.screen, screen::Rect{12, 17, 14, 63}, screen::Frame::kDouble,
                  screen::Colors{14, 5}, screen::Shadow::kDrop);
  app.screen.Locate(13, 19);
  app.screen.Print(std::string(kReadOnlyNote));
  app.terminal.Beep();
  app.terminal.Pause(2000);
  return true;
}

}  // namespace app
