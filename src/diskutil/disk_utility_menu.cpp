#include "diskutil/disk_utility_menu.h"

#include <string>

#include "app/read_only.h"
#include "data/contact_record.h"
#include "data/keyword_record.h"
#include "data/record_file.h"
#include "data/whole_file.h"
#include "diskutil/backup.h"
#include "diskutil/merge.h"
#include "diskutil/merge_files.h"
#include "keywords/keyword_list.h"
#include "platform/code_page.h"
#include "screen/draw_box.h"
#include "version/version.h"

namespace diskutil {

namespace {

constexpr int kNotePauseMs = 2000;

void DrawMenu(app::App& app) {
  auto& s = app.screen;
  s.Cls();
  screen::DrawBox(app.screen, screen::Rect{1, 1, 25, 80}, screen::Frame::kNone,
                  screen::Colors{15, 15}, screen::Shadow::kNone);
  screen::DrawBox(app.screen, screen::Rect{2, 61, 23, 80}, screen::Frame::kSingle,
                  screen::Colors{7, 1}, screen::Shadow::kNone);
  std::string panel = keywords::kFirstScreen;
  keywords::KeywordList(app, panel, keywords::kDisplayOnly);
  screen::DrawBox(app.screen, screen::Rect{1, 1, 25, 60}, screen::Frame::kNone,
                  screen::Colors{15, 15}, screen::Shadow::kNone);
  screen::DrawBox(app.screen, screen::Rect{8, 2, 15, 58}, screen::Frame::kDouble,
                  screen::Colors{15, 1}, screen::Shadow::kDrop);
  s.Locate(8, 13);
  s.Print(" Brindlow v." + std::string(version::kVersion) + " DISK UTILITY MENU ");
  s.Locate(10, 5);
  s.Print("1) BACKUP * ALL * FILES TO FLOPPY DRIVE");
  s.Locate(11, 5);
  s.Print("2) CREATE PUBLIC MERGE FILES (No Personal Entries)");
  s.Locate(12, 5);
  s.Print("3) MERGE CURRENT FILES WITH FLOPPY DISK FILES");
  s.Locate(13, 5);
  s.Print("4) QUIT UTILITIES");
  s.Locate(15, 19);
  s.Print(" PRESS 1, 2, 3, OR 4 ");
}

bool AnswerIsYes(app::App& app) {
  for (;;) {
    const platform::Key key = app.terminal.ReadKey();
    if (key.extended) continue;
    const auto answer = static_cast<char>(platform::UpperCase(key.code));
    if (answer == 'Y') return true;
    if (answer == 'N') return false;
  }
}

void RefusePersonalKeyword(app::App& app) {
  auto& s = app.screen;
  screen::DrawBox(app.screen, screen::Rect{21, 61, 24, 80}, screen::Frame::kSingle,
                  screen::Colors{14, 5}, screen::Shadow::kNone);
  app.terminal.Beep();
  s.Locate(22, 63);
  s.Print("Please select");
  s.Locate(23, 63);
  s.Print("a PUBLIC keyword");
  app.terminal.Pause(kNotePauseMs);
}

// Item 2. menuKeyword stays from one use to the next within a visit of the menu, so that Esc
// in the list takes the keyword picked last time. Esc before any keyword was picked in this
// visit writes nothing: the empty keyword selects no record, and the merge files already on
// the drive would be overwritten with two empty files.
void PublicMergeDialogue(app::App& app, std::string& menuKeyword) {
  // The merge files are built in the data directory before they are copied.
  if (app::RefusedWhileReadOnly(app)) return;
  auto& s = app.screen;
  s.Locate(17, 15);
  s.Print("select by keyword? (y/n)");
  if (!AnswerIsYes(app)) {
    WriteMergeFiles(app, "contacts.dat");
    return;
  }
  keywords::KeywordList(app, menuKeyword, keywords::kPickWithoutLegend);
  if (menuKeyword.empty()) return;  // a picked keyword always has its 14 characters
  const std::string bare = data::Trim(menuKeyword);
  if (!bare.empty() && bare.front() == data::kPersonalMark) {
    RefusePersonalKeyword(app);
    return;
  }
  // The contact file stays held from before the extract is made until it has been read and
  // deleted (WriteMergeFiles then closes every file, before it asks for the drive): another
  // user's extract waits behind it instead of taking the same name meanwhile.
  data::ContactFile::Open(app, data::FreeFileNumber(app.fs));
  ExtractKeywordRecords(app, menuKeyword);
  WriteMergeFiles(app, "tempmerg.$$$");
}

}  // namespace

void DiskUtilityMenu(app::App& app) {
  std::string menuKeyword;
  for (;;) {
    DrawMenu(app);
    const platform::Key key = app.terminal.ReadKey();
    if (key.extended) continue;
    switch (key.code) {
      case '1':
        app.screen.Color(1, 15);
        BackupToFloppy(app);
        break;
      case '2':
        app.screen.Color(1, 15);
        PublicMergeDialogue(app, menuKeyword);
        break;
      case '3':
        MergeFloppyFiles(app);
        break;
      case '4':
        return;
      default:
        break;
    }
  }
}

}  // namespace diskutil
