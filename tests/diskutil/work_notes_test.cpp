// The notes that the disk utilities write before long work that neither waits nor polls must
// reach the terminal before that work starts, not only at the next key read or pause.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "diskutil/backup.h"
#include "diskutil/merge.h"
#include "diskutil/merge_files.h"
#include "keywords/keyword_files.h"
#include "platform/host.h"
#include "support/app_fixture.h"
#include "support/forwarding_terminal.h"
#include "support/generator.h"

namespace {

using platform::Key;

// Drive A: is the host directory FLOPPY below the test's drive C:.
class WorkNotesTest : public testing_support::AppFixture {
 protected:
  // The floppy's .BAK files get the same bytes as the data files, so the contacts the merge reads
  // are all duplicates of current ones. FRIENDS is in the keyword file because the extract case
  // selects by it.
  WorkNotesTest() {
    MapFloppy();
    UseDataDirectory("DATA");
    const std::string contacts = testing_support::RecordBytes(testing_support::GenerateContacts(5));
    const std::string keywords = keyword_tests::KeywordBytes({"FRIENDS", "WORK"});
    WriteHostFile("DATA/CONTACTS.DAT", contacts);
    WriteHostFile("DATA/KEYWORDS.DAT", keywords);
    WriteHostFile("FLOPPY/CONTACTS.BAK", contacts);
    WriteHostFile("FLOPPY/KEYWORDS.BAK", keywords);
  }

  // A cell holding NUL reads as a space here, so a row counts as blank in the cases below whether
  // its cells hold NULs or spaces.
  std::string Text(const platform::Screen& shown, int row, int col, int count) const {
    std::string text = shown.Text(row, col, count);
    for (char& c : text)
      if (c == '\0') c = ' ';
    return text;
  }
  // For a note whose row is not fixed: it tries each row from 1 to kRows, comparing from column 1,
  // so the leading space of " working..." must match too.
  bool AnyRowStartsWith(const platform::Screen& shown, const std::string& text) const {
    for (int row = 1; row <= platform::kRows; ++row)
      if (Text(shown, row, 1, static_cast<int>(text.size())) == text) return true;
    return false;
  }
};

TEST_F(WorkNotesTest, TheWorkingNoteIsShownBeforeTheWorkItAnnounces) {
  // As long as the 24 cells it is compared with; with another length the comparison could never be
  // true.
  const std::string blank(24, ' ');
  const struct {
    const char* name;
    std::string keys;
    std::function<void(app::App&)> run;
    // Whether a presented screen shows the note with the work still undone.
    std::function<bool(const platform::Screen&, int beeps)> noteBeforeWork;
  } cases[] = {
      {"backup, before the copies", "a", [](app::App& a) { diskutil::BackupToFloppy(a); },
       [&](const platform::Screen& s, int) {
         // The note alone is not enough: once row 20 has text, the screen no longer counts as one
         // from before the copies.
         return Text(s, 19, 15, 10) == "working..." && Text(s, 20, 15, 24) == blank;
       }},
      {"keyword extract, before the contacts are read", "",
       [](app::App& a) { diskutil::ExtractKeywordRecords(a, keyword_tests::Padded("FRIENDS")); },
       [&](const platform::Screen& s, int) { return Text(s, 18, 15, 10) == "working..."; }},
      {"merge files, before they are built", "a",
       [](app::App& a) { diskutil::WriteMergeFiles(a, "contacts.dat"); },
       [&](const platform::Screen& s, int beeps) {
         // The same command is run twice, for two notes: this one on row 18 with row 19 still
         // empty and exactly one beep so far, the next on row 20 with row 21 still empty.
         return Text(s, 18, 15, 10) == "working..." && beeps == 1 &&
                Text(s, 19, 15, 27) == std::string(27, ' ');
       }},
      {"merge files, before the copies", "a",
       [](app::App& a) { diskutil::WriteMergeFiles(a, "contacts.dat"); },
       [&](const platform::Screen& s, int) {
         return Text(s, 20, 15, 10) == "working..." && Text(s, 21, 15, 24) == blank;
       }},
      {"merge, before the screen is cleared for the duplicates", "yab",
       [](app::App& a) { diskutil::MergeFloppyFiles(a); },
       [&](const platform::Screen& s, int) { return AnyRowStartsWith(s, " working..."); }},
  };
  // The files are written once, in the constructor, so each case works on what the cases before it
  // left.
  for (const auto& c : cases) {
    // Two cases look for the note at row 18, column 15; without clearing, the text left by the
    // first could pass for the second's.
    screen.Cls();
    testing_support::PresentingTerminal presenting(terminal, screen);
    app::App run(screen, presenting, *fs, clock);
    run.dataPath = app->dataPath;
    terminal.Type(c.keys);
    c.run(run);
    EXPECT_EQ(terminal.Pending(), 0u) << c.name;
    EXPECT_EQ(fs->OpenCount(), 0) << c.name;
    bool shown = false;
    // Each screen is judged with the beep count stored at the same index. One match is enough,
    // since later screens also show the results of the work.
    for (std::size_t i = 0; i < presenting.presented.size(); ++i)
      shown = shown || c.noteBeforeWork(presenting.presented[i], presenting.beepsAtPresent[i]);
    EXPECT_TRUE(shown) << c.name;
  }
}

}  // namespace
