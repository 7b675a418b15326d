#include "shell/error_handling.h"

#include <vector>

#include "platform/key.h"
#include "screen/draw_box.h"

namespace shell {

namespace {
// Time between two tries of a held file: long enough not to spin, short enough that the list
// appears the moment the other user lets go.
constexpr int kRetryDelayMs = 20;
constexpr int kKeyboardLooks = 6;
}  // namespace

platform::RetryAnswer SharedFileRetry(app::App& app, const platform::DosError& error) {
  if (app.fs.OwnHandlers() > 0 || error.Number() != platform::dos::kPermissionDenied)
    return platform::RetryAnswer::kFail;

  screen::DrawBox(app.screen, screen::Rect{11, 5, 13, 57}, screen::Frame::kDouble,
                  screen::Colors{15, 1}, screen::Shadow::kNone);
  app.screen.Locate(12, 8);
  app.screen.Print("Network file in use - please wait. (ESC = local)");

  bool abandoned = false;
  // Keys typed meanwhile other than Esc are meant for what comes after the wait.
  std::vector<platform::Key> typed;
  for (int look = 0; look < kKeyboardLooks; ++look) {
    auto key = app.terminal.PollKey();
    if (!key) continue;
    if (*key != platform::keys::kEsc) {
      typed.push_back(*key);
      continue;
    }
    // Files that a command still holds are gone after this; that command cannot go on.
    if (app.fs.OpenCount() > 0) abandoned = true;
    app.fs.CloseAll();
    std::string local = app.fs.CurrentDirectory();
    if (local.empty() || local.back() != '\\') local.push_back('\\');
    app.dataPath = local;
  }
  for (platform::Key key : typed) app.terminal.KeepForLater(key);
  if (abandoned) throw app::CommandAbandoned{};
  app.terminal.Pause(kRetryDelayMs);
  return platform::RetryAnswer::kRetry;
}

void InstallSharedFileRetry(app::App& app) {
  app.fs.SetRetryHook(
      [&app](const platform::DosError& error) { return SharedFileRetry(app, error); });
}

}  // namespace shell
