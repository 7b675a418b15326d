/*
 * Runs the contact list as a loop of draw, pick and dispatch: RunMainScreen draws what the last
 * Next value asks for, PickRow returns a row or a command code, and Dispatch acts on it and names
 * the next drawing. The ListState local to the loop carries the page from pass to pass. Its count
 * is read only by a full drawing, so one has to come before the paging keys use it.
 */
#include "shell/main_screen.h"

#include "contacts/list_page.h"
#include "contacts/new_entry.h"
#include "contacts/record_view.h"
#include "contacts/resort.h"
#include "data/contact_record.h"
#include "data/record_file.h"
#include "diskutil/disk_utility_menu.h"
#include "keywords/keyword_list.h"
#include "keywords/keyword_search.h"
#include "platform/code_page.h"
#include "reports/print_report.h"
#include "screen/draw_box.h"
#include "screen/key_legend.h"
#include "screen/list_paging.h"
#include "screen/pick_row.h"
#include "shell/error_handling.h"
#include "shell/help.h"
#include "shell/startup.h"

namespace shell {

namespace {

namespace codes = screen::codes;

// Equals the rows 3 to 22 inside the list's box, which RunMainScreen also hands to PickRow; all of
// these have to change together.
constexpr int kPageRows = 20;

// Record numbers from 1, both ends included. pageLast may lie beyond count: a fresh state asks for
// 1 to 20 however few records there are.
struct ListState {
  long long pageFirst = 1;
  long long pageLast = kPageRows;
  long long count = 0;
};

// kRestart goes back to the first page and draws everything, kFullDrawing draws everything but
// keeps the page, and kListDrawing repaints just the list's box.
enum class Next { kRestart, kFullDrawing, kListDrawing, kQuit };

platform::FileName ContactList(app::App& app) {
  return app.DataFile("contacts.dat");
}

void DrawList(app::App& app, const ListState& list) {
  screen::DrawBox(app.screen, screen::Rect{2, 1, 23, 60}, screen::Frame::kDouble,
                  screen::Colors{15, 1}, screen::Shadow::kNone);
  int row = 3;
  contacts::ShowListPage(app, ContactList(app), row, 5, list.pageFirst, list.pageLast);
}

void DrawFull(app::App& app, ListState& list) {
  std::string panel = keywords::kFirstScreen;
  keywords::KeywordList(app, panel, keywords::kDisplayOnly);
  screen::ShowKeyLegend(app.screen, screen::Legend::kMainList, screen::Colors{15, 4});
  screen::DrawBox(app.screen, screen::Rect{2, 1, 23, 60}, screen::Frame::kDouble,
                  screen::Colors{15, 1}, screen::Shadow::kNone);
  data::ContactFile::OpenToRead(app, 1, "contacts.dat");
  list.count = data::ContactFile::Count(app, 1);
  // ShowListPage gets a file name, not the open file 1, so nothing needs to stay open after the
  // count.
  app.fs.CloseAll();
  int row = 3;
  contacts::ShowListPage(app, ContactList(app), row, 5, list.pageFirst, list.pageLast);
}

// Only N or n stays; any other key quits, Enter and Esc included.
bool ConfirmQuit(app::App& app) {
  screen::DrawBox(app.screen, screen::Rect{12, 30, 14, 50}, screen::Frame::kDouble,
                  screen::Colors{14, 5}, screen::Shadow::kDrop);
  app.screen.Locate(13, 32);
  app.screen.Print("Really Quit (Y/n)");
  const platform::Key key = app.terminal.ReadKey();
  if (!key.extended && platform::UpperCase(key.code) == 'N') return false;
  app.fs.CloseAll();
  return true;
}

Next JumpToLetter(app::App& app, ListState& list) {
  screen::DrawBox(app.screen, screen::Rect{12, 25, 14, 55}, screen::Frame::kDouble,
                  screen::Colors{14, 5}, screen::Shadow::kDrop);
  app.screen.Locate(13, 27);
  app.screen.Print("Jump to letter -> (?)");
  const platform::Key key = app.terminal.ReadKey();
  std::string letter = platform::KeyBytes(key);
  const long long found = contacts::FindFirstLetter(app, ContactList(app), letter);
  // The found record heads the page even near the end of the file: 57 gives 57 to 76. With 0 the
  // page is left as it was.
  if (found != 0) {
    list.pageFirst = found;
    list.pageLast = found + (kPageRows - 1);
    return Next::kListDrawing;
  }
  screen::DrawBox(app.screen, screen::Rect{12, 25, 14, 55}, screen::Frame::kDouble,
                  screen::Colors{14, 5}, screen::Shadow::kDrop);
  app.screen.Locate(13, 27);
  app.screen.Print(" No records start with " + letter + " !");
  app.terminal.Beep();
  app.terminal.Pause(2000);
  return Next::kFullDrawing;
}

Next Dispatch(app::App& app, ListState& list, int code) {
  if (code < 100) {
    // Row 3 shows pageFirst, so row 5 on a page that starts at 21 is record 23.
    long long recordNo = list.pageFirst + (code - 3);
    contacts::ViewRecord(app, recordNo);
    return Next::kFullDrawing;
  }
  switch (code) {
    case codes::kPageDown:
      screen::PageForward(app.terminal, list.pageFirst, list.pageLast, list.count, kPageRows,
                          kPageRows);
      return Next::kListDrawing;
    case codes::kPageUp:
      screen::PageBack(app.terminal, list.pageFirst, list.pageLast, kPageRows, kPageRows);
      return Next::kListDrawing;
    case codes::kEnd:
      screen::LastPage(list.pageFirst, list.pageLast, list.count, kPageRows);
      return Next::kListDrawing;
    case codes::kHome:
      list.pageFirst = 1;
      list.pageLast = kPageRows;
      return Next::kListDrawing;
    case codes::kEsc:
      return ConfirmQuit(app) ? Next::kQuit : Next::kRestart;
    case codes::kSpace:
      return JumpToLetter(app, list);
    case codes::F(1):
      shell::ShowHelp(app);
      return Next::kRestart;
    case codes::F(2):
      contacts::NewEntry(app);
      return Next::kRestart;
    case codes::F(4):
      reports::PrintReport(app);
      return Next::kRestart;
    case codes::F(5):
      contacts::ResortContacts(app);
      return Next::kRestart;
    case codes::F(7):
      diskutil::DiskUtilityMenu(app);
      return Next::kRestart;
    case codes::F(8): {
      std::string picked;
      keywords::KeywordList(app, picked, 0);
      if (!data::Trim(picked).empty()) keywords::SearchByKeyword(app, picked);
      return Next::kRestart;
    }
    case codes::F(9):
      // dataPath itself is passed by reference, so the restart lists the new directory; a
      // ProgramEnd thrown inside passes through RunMainScreen.
      ChangeDataPath(app, app.dataPath);
      return Next::kRestart;
    default:  // F3, F6, F10
      return Next::kRestart;
  }
}

}  // namespace

void RunMainScreen(app::App& app) {
  ListState list;
  Next next = Next::kRestart;
  for (;;) {
    // The try sits inside the loop so that a command abandoned with Esc during the wait for a held
    // file comes back to the list. SharedFileRetry has by then closed the files and moved
    // dataPath, hence the restart.
    try {
      if (next == Next::kRestart) {
        list = ListState{};
        app.keywordEdits.clear();  // only a command that is still running needs them
      }
      if (next == Next::kListDrawing)
        DrawList(app, list);
      else
        DrawFull(app, list);
      const int code =
          screen::PickRow(app.screen, app.terminal, screen::Rows{3, 22}, 3, screen::Colors{15, 1});
      next = Dispatch(app, list, code);
      if (next == Next::kQuit) return;
    } catch (const app::CommandAbandoned&) {
      next = Next::kRestart;
    }
  }
}

}  // namespace shell
