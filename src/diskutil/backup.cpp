#include "diskutil/backup.h"

#include <string>

#include "data/journal.h"
#include "diskutil/copy_at_cursor.h"
#include "diskutil/drive_key.h"

namespace diskutil {

namespace {
constexpr int kDonePauseMs = 2000;
}  // namespace

// Written in the colours the menu set.
void BackupToFloppy(app::App& app) {
  auto& s = app.screen;
  s.Locate(18, 15);
  s.Print("target drive? (A, B, etc.) ");
  const std::string drive = ReadDriveKey(app);
  s.Locate(19, 15);
  s.Print("working...");
  app.terminal.Present();  // the copies neither wait nor poll

  // A copy into a data file that another user's command left half-done is finished first:
  // the backup must not keep the half.
  data::FinishStoppedCopies(app);
  s.Locate(20, 15);
  CopyAtCursor(app, app.DataFile("contacts.dat"), drive + ":\\contacts.bak");
  s.Locate(21, 15);
  CopyAtCursor(app, app.DataFile("keywords.dat"), drive + ":\\keywords.bak");

  s.Locate(22, 15);
  s.Print("Done!");
  app.terminal.Pause(kDonePauseMs);
}

}  // namespace diskutil
