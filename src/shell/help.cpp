#include "shell/help.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos_error.h"
#include "platform/key.h"
#include "screen/browse_text_file.h"
#include "screen/draw_box.h"
#include "version/version.h"

namespace shell {

namespace {

constexpr int kPageSize = 22;

struct HelpLine {
  int row;
  std::string_view text;
};

constexpr std::array<HelpLine, 14> kHelpLines{{
    {4, "- Select items on screen by pointing with this cursor  \x10"},
    {5, "- Use the Up and Down arrow keys to move cursor up and down."},
    {6, "- Use the Page Up and Page Down keys to switch to the next or"},
    {7, "  previous screenful of data."},
    {8, "- Use the End and Home keys to jump to end or beginning of data file."},
    {9, "- Press the ENTER key to select the item or execute the "},
    {10, "  function that the cursor is currently pointing to."},
    {11, "- The ESCAPE key generally takes you back to the previous screen."},
    {13, "Use the F keys indicated at the top of the screen to perform"},
    {14, "other functions."},
    {16, "- Additional main screen functions:"},
    {18, "Press F5 at the main screen to re-sort your records."},
    {20, "Press F7 at the main screen for the Disk Utility sub-menu."},
    {22, "Press F9 at the main screen to change the data directory path."},
}};

void DrawHelpPage(app::App& app) {
  auto& s = app.screen;
  s.Color(15, 1);
  s.Cls();
  screen::DrawBox(app.screen, screen::Rect{2, 2, 24, 79}, screen::Frame::kDouble,
                  screen::Colors{15, 1}, screen::Shadow::kNone);
  s.Locate(2, 27);
  s.Print(" Brindlow " + std::string(version::kVersion) + " - General Help ");
  for (const HelpLine& line : kHelpLines) {
    s.Locate(line.row, 5);
    s.PrintLine(line.text);
  }
  s.Locate(24, 12);
  const struct {
    int fg;
    std::string_view text;
  } pieces[] = {{15, " ("},
                {11, "M"},
                {15, ")anual ("},
                {11, "A"},
                {15, ")bout - press any other key to continue "}};
  for (const auto& piece : pieces) {
    s.Color(piece.fg, 1);
    s.Print(piece.text);
  }
}

// The text in the current directory, as ever; otherwise the installed one, so that F1 works
// from any directory once the program is installed. A text found nowhere keeps its bare name
// for the browser's message.
platform::FileName HelpText(app::App& app, const std::string& name) {
  auto exists = [&](const std::string& text) {
    try {
      return app.fs.Exists(text);
    } catch (const platform::DosError&) {
      return false;  // a directory that cannot be searched holds nothing to show
    }
  };
  if (app.installedTexts.empty() || exists(name)) return name;
  std::optional<std::string> installed = app.fs.DosNameOf(app.installedTexts + "/" + name);
  if (!installed || !exists(*installed)) return name;
  return *installed;
}

}  // namespace

void ShowHelp(app::App& app) {
  for (;;) {
    DrawHelpPage(app);
    const platform::Key key = app.terminal.ReadKey();
    // An extended key is no letter, even where its scan code equals one (Right is 77, "M").
    if (!key.extended && (key.code == 'M' || key.code == 'm')) {
      screen::BrowseTextFile(app.screen, app.terminal, app.fs, HelpText(app, "BRINDLOW.MAN"),
                             kPageSize);
    } else if (!key.extended && (key.code == 'A' || key.code == 'a')) {
      screen::BrowseTextFile(app.screen, app.terminal, app.fs, HelpText(app, "ABOUT_BW.TXT"),
                             kPageSize);
    } else {
      return;
    }
  }
}

}  // namespace shell
