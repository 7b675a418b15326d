/*
 * Drives the command that removes a keyword from the list and, after two questions, from the
 * contacts that hold it. A test stores both files, hands Remove the keys for picking and
 * answering, and then compares the files and the text in the side panel. The keyword leaves the
 * list as soon as it is picked; the answers decide about the contacts alone. TempFilesLeft checks
 * that the rewriting of the list leaves no temporary file behind.
 */
#include "keywords/remove_keyword.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "keyword_files.h"
#include "platform/code_page.h"
#include "platform/host.h"
#include "platform/key.h"
#include "support/app_fixture.h"
#include "support/generator.h"

namespace {

namespace keys = platform::keys;
using keyword_tests::operator+;
using keyword_tests::Holder;
using keyword_tests::KeywordBytes;
using keyword_tests::Padded;
using keyword_tests::PaddedAll;
using keyword_tests::Records;
using keyword_tests::Slots;
using platform::Cell;
using platform::Char;
using platform::Key;

class RemoveKeywordTest : public keyword_tests::KeywordCommandTest {
 protected:
  void Remove(const std::vector<Key>& script) { RunCommand(keywords::RemoveKeyword, script); }
  // Every temporary keyword file below the host directories of the drives.
  int TempFilesLeft() const {
    int found = 0;
    // The search starts at the root and goes through all directories, because the file could be
    // left in the data directory, the current one or on another drive. Names are compared in upper
    // case since the host may keep either spelling.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Root()))
      if (platform::UpperCase(entry.path().filename().string()) == "TEMPKEYS.$$$") ++found;
    return found;
  }
};

TEST_F(RemoveKeywordTest, FromTheListAndFromThreeHolders) {
  StoreKeywords({"CLUB", "FRIENDS", "SKI"});
  StoreContacts({Holder("Ames", "FRIENDS"), Holder("Baker", "SKI", "FRIENDS"),
                 Holder("Cole", "FRIENDS", "CLUB", "FRIENDS"), Holder("Dorn", "CLUB")});
  // Down and Enter pick the second keyword, FRIENDS; the two y answer the two questions.
  Remove({keys::kDown, keys::kEnter, Char('y'), Char('y')});

  const auto& shots = terminal.Snapshots();
  EXPECT_EQ(shots.front().Text(3, 63, 15), " REMOVE WHAT ? ");
  EXPECT_EQ(shots.front().At(2, 61), (Cell{201, 11, 4}));
  EXPECT_EQ(shots.front().At(1, 80), (Cell{0, 11, 4}));
  // With holders found the command makes no pause, so the last two snapshots belong to the two
  // answers. What is written after the second y is read from the live screen below.
  const platform::Screen& first = shots[shots.size() - 2];  // at the first y
  EXPECT_EQ(first.At(24, 1), (Cell{0, 15, 4})) << "row 24 in the colours the pointer left";
  EXPECT_EQ(first.At(12, 62).ch, 0) << "the second question comes only after y";
  EXPECT_EQ(first.At(6, 65), (Cell{0, 11, 4})) << "the panel is emptied";

  // The number on row 13 counts contacts, not slots: Ames, Baker and Cole make 3, although four
  // slots are blanked because Cole holds the keyword twice.
  const struct {
    int row;
    std::string text;
  } lines[] = {{3, Padded("FRIENDS")},   {4, "Has been removed"},    {5, "from keyword list."},
               {7, "Would you also"},    {8, "like it removed"},     {9, "from all your"},
               {10, "records ? (y/N)"},  {12, "ARE YOU SURE (y/N)"}, {13, " 3 "},
               {14, "entries found..."}, {16, "Please wait..."}};
  for (const auto& line : lines)
    EXPECT_EQ(screen.Text(line.row, 62, static_cast<int>(line.text.size())), line.text)
        << "row " << line.row;
  EXPECT_EQ(screen.At(4, 62), (Cell{'H', 11, 4}));

  EXPECT_EQ(Keywords(), PaddedAll({"CLUB", "SKI"}));
  const std::vector<std::vector<std::string>> expected = {
      PaddedAll({"", "", ""}), PaddedAll({"SKI", "", ""}), PaddedAll({"", "CLUB", ""}),
      PaddedAll({"CLUB", "", ""})};
  EXPECT_EQ(Slots(Contacts()), expected) << "slots are blanked where they stand";
  EXPECT_EQ(TempFilesLeft(), 0);
}

TEST_F(RemoveKeywordTest, AnythingButYKeepsTheContacts) {
  // Both questions need a y, in either case, and any other key means no. The extended key carries
  // the code of Y, so a test of the code alone, without the key's kind, would take it for consent.
  const struct {
    const char* name;
    std::vector<Key> answers;
    bool secondQuestion;
  } cases[] = {
      {"n", {Char('n')}, false},
      {"Enter", {keys::kEnter}, false},
      {"Esc", {keys::kEsc}, false},
      {"extended key with the code of Y", {platform::Extended('Y')}, false},
      {"y, then N", {Char('y'), Char('N')}, true},
      {"Y, then Esc", {Char('Y'), keys::kEsc}, true},
  };
  for (const auto& c : cases) {
    StoreKeywords({"CLUB", "FRIENDS"});
    StoreContacts({Holder("Ames", "FRIENDS"), Holder("Baker", "CLUB", "FRIENDS")});
    const std::string contactsBefore = Contacts();
    // The questions stay on the screen after the command, so without clearing it a case would find
    // the text of the one before.
    screen.Cls();
    Remove(std::vector<Key>{keys::kDown, keys::kEnter} + c.answers);
    EXPECT_EQ(Keywords(), PaddedAll({"CLUB"})) << c.name;
    EXPECT_EQ(Contacts(), contactsBefore) << c.name;
    EXPECT_EQ(screen.Text(12, 62, 18) == "ARE YOU SURE (y/N)", c.secondQuestion) << c.name;
    // Row 13 is where the count or the keyword appears once the contacts have been searched; an
    // untouched cell means that the search did not start.
    EXPECT_EQ(screen.At(13, 62).ch, 0) << c.name;
  }
}

TEST_F(RemoveKeywordTest, KeepsTheOrderAndTheOtherCopy) {
  // The file need not be sorted: the removal keeps the order of the rest and sorts nothing.
  StoreKeywords({"ZED", "ALPHA", "ALPHA", "BETA"});
  // The pointer stands on the first ALPHA. One record is removed, not all that have the same text.
  Remove({keys::kDown, keys::kEnter, Char('n')});
  EXPECT_EQ(Keywords(), PaddedAll({"ZED", "ALPHA", "BETA"}));
}

TEST_F(RemoveKeywordTest, TheOnlyKeywordLeavesAnEmptyFile) {
  StoreKeywords({"SKI"});
  Remove({keys::kEnter, Char('n')});
  EXPECT_TRUE(HostFileExists("DATA/KEYWORDS.DAT"));
  // The file must still exist with no bytes in it, rather than be deleted along with its last
  // record.
  EXPECT_EQ(ReadHostFile("DATA/KEYWORDS.DAT"), "");
  EXPECT_EQ(TempFilesLeft(), 0);
}

TEST_F(RemoveKeywordTest, AKeywordThatNoContactHolds) {
  StoreKeywords({"CLUB", "GARDEN"});
  StoreContacts({Holder("Ames", "CLUB")});
  const std::string contactsBefore = Contacts();
  Remove({keys::kDown, keys::kEnter, Char('y'), Char('y')});
  // Finding no holder ends in a pause of two seconds, so here the last snapshot shows the message
  // and not a question.
  const platform::Screen& pause = terminal.Snapshots().back();
  EXPECT_EQ(pause.Text(13, 62, 14), Padded("GARDEN"));
  EXPECT_EQ(pause.Text(14, 62, 12), "not found...");
  EXPECT_EQ(terminal.PausedMs(), 2000);
  EXPECT_EQ(Keywords(), PaddedAll({"CLUB"}));
  EXPECT_EQ(Contacts(), contactsBefore);
}

TEST_F(RemoveKeywordTest, ABlankKeywordChangesNoContact) {
  StoreKeywords({"", "CLUB"});
  // Unused slots are blank as well, so a plain comparison would count both contacts as holders. A
  // blank keyword must find none.
  StoreContacts({Holder("Ames", "CLUB"), Holder("Baker", "")});
  const std::string contactsBefore = Contacts();
  Remove({keys::kEnter, Char('y'), Char('y')});
  EXPECT_EQ(Keywords(), PaddedAll({"CLUB"}));
  EXPECT_EQ(Contacts(), contactsBefore);
  EXPECT_EQ(terminal.Snapshots().back().Text(14, 62, 12), "not found...");
}

TEST_F(RemoveKeywordTest, EscAndBlankRowsRemoveNothing) {
  StoreKeywords({"CLUB", "SKI"});
  // Up from the top row wraps to row 22, below the two keywords. Enter on that blank row starts
  // the selection again, and the screen at the third key shows the pointer back on row 4.
  Remove({keys::kUp, keys::kEnter, keys::kPgDn, keys::kEsc});
  const platform::Screen& again = terminal.Snapshots().at(2);
  EXPECT_EQ(again.Text(3, 63, 15), " REMOVE WHAT ? ");
  EXPECT_EQ(again.At(4, 63).ch, 16);
  EXPECT_EQ(Keywords(), PaddedAll({"CLUB", "SKI"}));
  EXPECT_EQ(TempFilesLeft(), 0);
}

TEST_F(RemoveKeywordTest, DataDirectoryOnAnotherDrive) {
  // Drive D lies inside the directory of drive C, so the host file helpers and TempFilesLeft reach
  // both.
  std::filesystem::create_directories(Root() / "DRIVE_D" / "DATA");
  platform::FsSettings settings;
  settings.drives['C'] = Root().string();
  settings.drives['D'] = (Root() / "DRIVE_D").string();
  // The App was built on the old file system, so it goes first; replacing fs while it lives would
  // leave it with a destroyed object.
  app.reset();
  fs = std::make_unique<platform::DosFs>(platform::TheSystemHost(), settings);
  app = std::make_unique<app::App>(screen, terminal, *fs, clock);
  app->dataPath = "D:\\DATA\\";
  WriteHostFile("DRIVE_D/DATA/KEYWORDS.DAT", KeywordBytes({"CLUB", "FRIENDS", "SKI"}));
  WriteHostFile("DRIVE_D/DATA/CONTACTS.DAT",
                testing_support::RecordBytes({Holder("Ames", "FRIENDS", "SKI")}));

  Remove({keys::kDown, keys::kEnter, Char('y'), Char('y')});
  EXPECT_EQ(Records(ReadHostFile("DRIVE_D/DATA/KEYWORDS.DAT")), PaddedAll({"CLUB", "SKI"}));
  // SKI stays in the second slot: the blanked first one is not closed up.
  EXPECT_EQ(Slots(ReadHostFile("DRIVE_D/DATA/CONTACTS.DAT")).at(0), PaddedAll({"", "SKI", ""}));
  EXPECT_EQ(TempFilesLeft(), 0);
  EXPECT_FALSE(HostFileExists("WORK/KEYWORDS.DAT")) << "nothing in the current directory";
}

}  // namespace
