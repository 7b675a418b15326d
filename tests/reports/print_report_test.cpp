// The print command: the dialogue, the destinations, the command's own handler and its end.
#include "reports/print_report.h"

#include <optional>

#include <gtest/gtest.h>

#include "data/record_file.h"
#include "platform/host.h"
#include "platform/key.h"
#include "reports/phone_list.h"
#include "support/app_fixture.h"
#include "support/foreign_lock.h"
#include "support/forwarding_terminal.h"
#include "support/generator.h"
#include "support/temp_dir.h"

namespace {

namespace keys = platform::keys;
using platform::Cell;
using platform::Key;

const std::string kFormFeedLine = "\x0c\r\n";

// A row of a screen with code 0 shown as a blank.
std::string Shown(const platform::Screen& s, int row, int col = 1, int count = platform::kCols) {
  std::string text = s.Text(row, col, count);
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

class PrintReportTest : public testing_support::AppFixture {
 protected:
  PrintReportTest() {
    UseDataDirectory("DATA");
    terminal.KeepSnapshots(true);
    UsePrinters({HostFile("LPT1.OUT").string(), HostFile("LPT2.OUT").string(), ""});
  }

  // The ports go where the test says; a test may build its own file layer like this.
  void UsePrinters(std::array<std::string, 3> printers, int timeoutSeconds = 30) {
    platform::FsSettings settings;
    settings.drives['C'] = Root().string();
    settings.printers = std::move(printers);
    settings.printTimeoutSeconds = timeoutSeconds;
    const std::string dataPath = app->dataPath;
    app.reset();
    fs = std::make_unique<platform::DosFs>(platform::TheSystemHost(), settings);
    app = std::make_unique<app::App>(screen, terminal, *fs, clock);
    app->dataPath = dataPath;
  }

  void Store(const std::vector<data::ContactRecord>& records) {
    WriteHostFile("DATA/CONTACTS.DAT", testing_support::RecordBytes(records));
  }

  // Runs the command on the keys; the whole script must be used up.
  void Print(std::vector<Key> script) {
    for (Key k : script) terminal.Add(k);
    reports::PrintReport(*app);
    EXPECT_EQ(terminal.Pending(), 0u) << "keys left over";
    EXPECT_EQ(fs->OpenCount(), 0) << "the command returns with every file closed";
  }

  // Both kinds, no keyword, no skipping, both visibilities, phone list: then the destination.
  static std::vector<Key> Everything(std::vector<Key> destination) {
    std::vector<Key> script = {keys::kUp,       keys::kEnter,    Key{false, 'n'},
                               Key{false, 'n'}, Key{false, 'b'}, Key{false, 'p'}};
    script.insert(script.end(), destination.begin(), destination.end());
    return script;
  }
  static std::vector<Key> ToFile(std::string_view name) {
    std::vector<Key> keys = {keys::kUp, keys::kEnter};
    for (char c : name) keys.push_back(platform::Char(static_cast<std::uint8_t>(c)));
    keys.push_back(keys::kEnter);
    return keys;
  }

  std::string Report(const std::vector<data::ContactRecord>& lines, bool closingFeed = true) {
    std::string text = " All Individuals and Organizations\r\n printed: 12-23-2026\r\n\r\n";
    for (const auto& r : lines) text += reports::PhoneLine(r) + "\r\n";
    return closingFeed ? text + kFormFeedLine : text;
  }

  const data::ContactRecord anna = testing_support::Person('1', "Smith", "Anna", "555-1234");
  const data::ContactRecord acme = testing_support::Organization('4', "Acme", "555-2000");
};

TEST_F(PrintReportTest, EveryWindowInItsPlaceAndColours) {
  Store({anna});
  Print(Everything(ToFile("out.txt")));
  const auto& shots = terminal.Snapshots();
  ASSERT_GE(shots.size(), 8u);
  const struct {
    std::size_t shot;  // the key read at which the window waits
    int row, col;
    std::string text;
    Cell first;  // the first cell of the text
  } cases[] = {
      {0, 3, 3, std::string(2, '\0'), Cell{0, 11, 1}},  // the pointer column blanked
      {0, 22, 4, std::string(1, '\0'), Cell{0, 11, 1}},
      {0, 3, 5, "\xc9", Cell{201, 1, 7}},
      {0, 7, 36, "\xbc", Cell{188, 1, 7}},
      {0, 4, 7, "\x10", Cell{16, 4, 7}},
      {0, 4, 9, "Print Only Individuals", Cell{'P', 1, 7}},
      {0, 5, 9, "Print Only Organizations", Cell{'P', 1, 7}},
      {0, 6, 9, "Print Both Together", Cell{'P', 1, 7}},
      {2, 8, 5, "\xc9", Cell{201, 1, 7}},
      {2, 10, 36, "\xbc", Cell{188, 1, 7}},
      {2, 9, 7, "Select by Keyword? (y/n)", Cell{'S', 1, 7}},
      {3, 10, 8, "\xc9", Cell{201, 1, 7}},
      {3, 12, 64, "\xbc", Cell{188, 1, 7}},
      {3, 11, 10, " skip records with no phone number? (y/n) ", Cell{' ', 1, 7}},
      {4, 13, 8, "\xc9", Cell{201, 1, 7}},
      {4, 14, 10, " print pe(R)sonal, (P)ublic, or (B)oth type records? ", Cell{' ', 1, 7}},
      {5, 16, 8, "\xc9", Cell{201, 1, 7}},
      {5, 18, 64, "\xbc", Cell{188, 1, 7}},
      {5, 17, 10, " (P)hone list, (C)omplete records, or (L)abels? ", Cell{' ', 1, 7}},
      {6, 11, 5, "\xc9", Cell{201, 1, 7}},
      {6, 17, 22, "\xbc", Cell{188, 1, 7}},
      {6, 12, 7, "\x10", Cell{16, 4, 7}},
      {6, 12, 9, "LPT1", Cell{'L', 1, 7}},
      {6, 13, 9, "LPT2", Cell{'L', 1, 7}},
      {6, 14, 9, "LPT3", Cell{'L', 1, 7}},
      {6, 15, 9, "SCREEN", Cell{'S', 1, 7}},
      {6, 16, 9, "FILE", Cell{'F', 1, 7}},
      {8, 18, 5, "\xc9", Cell{201, 1, 7}},
      {8, 20, 58, "\xbc", Cell{188, 1, 7}},
      {8, 19, 7, "full path and filename ", Cell{'f', 1, 7}},
      {9, 19, 30, "o", Cell{'o', 1, 7}},  // the typed name echoes after the prompt
  };
  for (const auto& c : cases) {
    const platform::Screen& s = shots[c.shot];
    const std::string where = "shot " + std::to_string(c.shot) + " row " + std::to_string(c.row) +
                              " col " + std::to_string(c.col);
    EXPECT_EQ(s.Text(c.row, c.col, static_cast<int>(c.text.size())), c.text) << where;
    EXPECT_EQ(s.At(c.row, c.col), c.first) << where;
  }
  EXPECT_EQ(ReadHostFile("WORK/OUT.TXT"), Report({anna}));
  EXPECT_EQ(RowText(1), std::string(80, ' ')) << "the screen is cleared at the end";
}

TEST_F(PrintReportTest, EscInTheTypeOrDestinationWindowEndsWithNothingOpenedOrWritten) {
  const struct {
    const char* name;
    std::vector<Key> script;
  } cases[] = {
      {"type window", {keys::kEsc}},
      {"destination window", Everything({keys::kDown, keys::kEsc})},
  };
  for (const auto& c : cases) {
    Print(c.script);
    EXPECT_FALSE(HostFileExists("DATA/CONTACTS.DAT")) << c.name << ": the contact file opened";
    EXPECT_FALSE(HostFileExists("LPT1.OUT")) << c.name;
  }
}

TEST_F(PrintReportTest, OtherCodesDrawTheWindowAgainWithThePointerOnTop) {
  Store({anna, acme});
  // Down then F1 in the type window: row 4 again, individuals. Down then PgDn in the
  // destination window: row 12 again, LPT1.
  Print({keys::kDown, keys::F(1), keys::kEnter, Key{false, 'n'}, Key{false, 'n'}, Key{false, 'b'},
         Key{false, 'p'}, keys::kDown, keys::kPgDn, keys::kEnter});
  EXPECT_EQ(ReadHostFile("LPT1.OUT"), " All Individuals\r\n printed: 12-23-2026\r\n\r\n" +
                                          reports::PhoneLine(anna) + "\r\n" + kFormFeedLine);
}

TEST_F(PrintReportTest, TheQuestionsTakeOnlyTheirLettersInEitherCase) {
  data::ContactRecord noPhone = testing_support::Organization('2', "Quiet", "");
  data::ContactRecord publicAcme = testing_support::Organization('2', "Acme", "555-2000");
  Store({noPhone, publicAcme, acme});
  const std::vector<Key> junk = {keys::kEsc,      keys::kEnter,
                                 keys::F(2),      platform::Extended('Y'),
                                 Key{false, 'x'}, Key{false, '1'}};
  std::vector<Key> script = {keys::kDown, keys::kEnter};  // organizations
  for (char answer : {'n', 'Y', 'p', 'C'}) {
    script.insert(script.end(), junk.begin(), junk.end());
    script.push_back(Key{false, static_cast<std::uint8_t>(answer)});
  }
  script.push_back(keys::kEnter);  // LPT1
  Print(script);
  EXPECT_EQ(ReadHostFile("LPT1.OUT"),
            " All Organizations (Public)\r\n printed: 12-23-2026\r\n\r\n" +
                reports::PhoneLine(publicAcme) + "\r\n\r\n" + kFormFeedLine);
}

TEST_F(PrintReportTest, AKeywordPickedFromTheListSelectsAndHeadsTheReport) {
  WriteHostFile("DATA/KEYWORDS.DAT", "FRIENDS       WORK          ");
  data::ContactRecord friendAnna = anna;
  data::SetField(friendAnna.keyword2, "friends");
  Store({friendAnna, acme});
  // Enter on the list's first row picks FRIENDS.
  Print({keys::kUp, keys::kEnter, Key{false, 'y'}, keys::kEnter, Key{false, 'n'}, Key{false, 'b'},
         Key{false, 'p'}, keys::kEnter});
  EXPECT_EQ(ReadHostFile("LPT1.OUT"),
            " All Individuals and Organizations with keyword: FRIENDS       \r\n"
            " printed: 12-23-2026\r\n\r\n" +
                reports::PhoneLine(friendAnna) + "\r\n" + kFormFeedLine);
}

TEST_F(PrintReportTest, EscInTheKeywordListMeansNoKeywordSelection) {
  WriteHostFile("DATA/KEYWORDS.DAT", "FRIENDS       ");
  Store({anna, acme});
  Print({keys::kUp, keys::kEnter, Key{false, 'y'}, keys::kEsc, Key{false, 'n'}, Key{false, 'b'},
         Key{false, 'p'}, keys::kEnter});
  EXPECT_EQ(ReadHostFile("LPT1.OUT"), Report({anna, acme}));
}

TEST_F(PrintReportTest, PortsAndFilesReceiveTheReport) {
  Store({anna});
  const struct {
    const char* name;
    std::vector<Key> destination;
    const char* hostFile;
    std::string old;
    std::string kept;
  } cases[] = {
      {"LPT1", {keys::kEnter}, "LPT1.OUT", "", ""},
      {"LPT2", {keys::kDown, keys::kEnter}, "LPT2.OUT", "", ""},
      {"an empty file name is LPT1", ToFile(""), "LPT1.OUT", "", ""},
      {"a new file", ToFile("new.txt"), "WORK/NEW.TXT", "", ""},
      {"an existing file", ToFile("C:\\WORK\\OLD.TXT"), "WORK/OLD.TXT", "old\r\n", "old\r\n"},
      {"over a Ctrl-Z", ToFile("old.txt"), "WORK/OLD.TXT", "old\r\n\x1a", "old\r\n"},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(HostFile(c.hostFile));
    if (!c.old.empty()) WriteHostFile(c.hostFile, c.old);
    Print(Everything(c.destination));
    EXPECT_EQ(ReadHostFile(c.hostFile), c.kept + Report({anna})) << c.name;
    EXPECT_EQ(terminal.PausedMs(), 0) << c.name << ": no message";
  }
}

// A report appended to CONTACTS.DAT left it an odd length with junk records: a name that
// leads to a data file or its backup is refused the way a copy refuses an unfit target, and
// the destinations are offered again.
TEST_F(PrintReportTest, ANameOfADataFileOrItsBackupIsRefusedAndNothingIsWritten) {
  Store({anna});
  WriteHostFile("DATA/KEYWORDS.DAT", std::string(14, 'K'));
  std::filesystem::create_directory_symlink(HostFile("DATA"), HostFile("WORK/LINKED"));
  const char* names[] = {"C:\\DATA\\CONTACTS.DAT", "\\data\\keywords.dat", "c:\\data\\Contacts.Bak",
                         "linked\\contacts.dat"};
  for (const char* name : names) {
    const std::string contacts = ReadHostFile("DATA/CONTACTS.DAT");
    std::vector<Key> script = Everything(ToFile(name));
    script.push_back(keys::kEsc);  // the destinations again: none
    Print(script);
    EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), contacts) << name;
    EXPECT_EQ(ReadHostFile("DATA/KEYWORDS.DAT"), std::string(14, 'K')) << name;
    EXPECT_FALSE(HostFileExists("DATA/CONTACTS.BAK")) << name;
    const auto& shots = terminal.Snapshots();
    EXPECT_TRUE(std::any_of(shots.begin(), shots.end(), [](const platform::Screen& shot) {
      return shot.Text(19, 7, 13) == "Access denied";
    })) << name;
  }
  // Any other name is a report file as before.
  Print(Everything(ToFile("contacts.txt")));
  EXPECT_EQ(ReadHostFile("WORK/CONTACTS.TXT"), Report({anna}));
}

// Printing only reads: another user who is reading the file too (a read lock) does not hold it
// up, and one who writes (a write lock) has to wait for it.
TEST_F(PrintReportTest, PrintingReadsUnderALockThatOtherReadersShare) {
  Store({anna});
  const std::string path = HostFile("DATA/CONTACTS.DAT").string();
  {
    testing_support::ForeignLock reader(path, platform::LockKind::kRead);
    Print(Everything({keys::kEnter}));
    EXPECT_EQ(ReadHostFile("LPT1.OUT"), Report({anna}));
  }
  // The file as every reader opens it (printing, the search, the browse).
  data::ContactFile::OpenToRead(*app, 1);
  EXPECT_TRUE(testing_support::ForeignLock::CanLock(path, platform::LockKind::kRead));
  EXPECT_FALSE(testing_support::ForeignLock::CanLock(path, platform::LockKind::kWrite));
  fs->CloseAll();
}

TEST_F(PrintReportTest, APrinterCommandReadsTheReport) {
  UsePrinters({"|cat > " + HostFile("PIPED.OUT").string(), "", ""});
  Store({anna});
  Print(Everything({keys::kEnter}));
  EXPECT_EQ(ReadHostFile("PIPED.OUT"), Report({anna}));
}

TEST_F(PrintReportTest, AFailingDestinationEndsInCheckYourPrinter) {
  Store({anna});
  const struct {
    const char* name;
    std::string port;
    std::vector<Key> destination;
    int fg, bg;
  } cases[] = {
      {"a missing directory", "", ToFile("C:\\NODIR\\OUT.TXT"), 1, 7},
      {"a port that cannot be opened", HostFile("NODIR/LPT1").string(), {keys::kEnter}, 4, 7},
      {"a printer command that fails", "|false", {keys::kEnter}, 4, 7},
  };
  for (const auto& c : cases) {
    UsePrinters({c.port, "", ""});
    const long long pausedBefore = terminal.PausedMs();
    Print(Everything(c.destination));
    EXPECT_EQ(terminal.PausedMs() - pausedBefore, 5000) << c.name;
    EXPECT_EQ(RowText(12, 30, 18), "check your printer") << c.name;
    EXPECT_EQ(screen.At(12, 30),
              (Cell{'c', static_cast<std::uint8_t>(c.fg), static_cast<std::uint8_t>(c.bg)}))
        << c.name;
    EXPECT_EQ(RowText(1), std::string(80, ' ')) << c.name << ": the screen was cleared";
    EXPECT_FALSE(HostFileExists("NODIR")) << c.name;
  }
}

// The scripted keyboard, noting at each pause whether another user could write the contact
// file then.
class LockWatchTerminal final : public testing_support::ForwardingTerminal {
 public:
  LockWatchTerminal(platform::Terminal& inner, std::string path)
      : ForwardingTerminal(inner), path_(std::move(path)) {}
  void Pause(int delayMs) override {
    freeAtPause = testing_support::ForeignLock::CanLock(path_, platform::LockKind::kWrite);
    ForwardingTerminal::Pause(delayMs);
  }
  std::optional<bool> freeAtPause;

 private:
  std::string path_;
};

// A printer that takes nothing gives up after the timeout like any failing printer, and the
// contact file is free for other users by the time the message shows. The command that reads
// nothing times out while the report is written and the contact file is held; which kinds of
// port time out is for the file layer's test.
TEST_F(PrintReportTest, AStuckPrinterEndsInCheckYourPrinterAndLetsTheFileGo) {
  Store(testing_support::GenerateContacts(3000));  // a report far beyond what a pipe holds
  UsePrinters({"|sleep 600", "", ""}, 1);
  LockWatchTerminal watch(terminal, HostFile("DATA/CONTACTS.DAT").string());
  app::App run(screen, watch, *fs, clock);
  run.dataPath = app->dataPath;
  for (Key k : Everything({keys::kEnter})) terminal.Add(k);
  reports::PrintReport(run);
  EXPECT_EQ(terminal.Pending(), 0u);
  EXPECT_EQ(fs->OpenCount(), 0);
  EXPECT_EQ(RowText(12, 30, 18), "check your printer");
  EXPECT_EQ(watch.freeAtPause, std::optional<bool>(true));
}

TEST_F(PrintReportTest, TheScreenShowsTheReportInTheBrowserAndDeletesItsFile) {
  Store({anna, acme});
  const struct {
    const char* name;
    const char* leftover;
  } cases[] = {
      {"no leftover", nullptr},
      // A failed screen report's file is not shown before this one.
      {"a leftover", "STALE REPORT\r\nold line\r\n"},
  };
  for (const auto& c : cases) {
    if (c.leftover) testing_support::WriteFile(PrivateFile("TEMP.$$$"), c.leftover);
    const std::size_t before = terminal.Snapshots().size();
    Print(Everything({keys::kDown, keys::kDown, keys::kDown, keys::kEnter, keys::kEsc}));
    const platform::Screen& browser = terminal.Snapshots().back();
    ASSERT_GT(terminal.Snapshots().size(), before) << c.name;
    EXPECT_EQ(browser.Text(1, 1, 34), " All Individuals and Organizations") << c.name;
    EXPECT_EQ(browser.Text(2, 1, 20), " printed: 12-23-2026") << c.name;
    EXPECT_EQ(browser.Text(4, 1, 79), reports::PhoneLine(anna)) << c.name;
    EXPECT_EQ(browser.Text(5, 1, 79), reports::PhoneLine(acme)) << c.name;
    // No closing form feed: the report ends with its last line.
    EXPECT_EQ(Shown(browser, 6), std::string(80, ' ')) << c.name;
    EXPECT_FALSE(HostFileExists("WORK/TEMP.$$$")) << c.name;
    EXPECT_FALSE(HostFileExists("WORK/TEMPTEXT.$$$")) << c.name;
    EXPECT_FALSE(std::filesystem::exists(PrivateFile("TEMP.$$$"))) << c.name;
    EXPECT_FALSE(std::filesystem::exists(PrivateFile("TEMPTEXT.$$$"))) << c.name;
    EXPECT_EQ(screen.At(1, 1), (Cell{0, 15, 1})) << c.name << ": cleared after the browser";
  }
}

TEST_F(PrintReportTest, NoRecordsGivesTheNotice) {
  Store({acme});  // a personal organization, which none of these runs selects
  const struct {
    const char* name;
    std::vector<Key> script;
    std::string typeRow;
    std::uint8_t fg;       // the colours that the dialogue left set
    const char* hostFile;  // what the destination keeps, or nothing for the screen
    std::string kept;
  } cases[] = {
      {"organizations, public, to LPT1",
       {keys::kDown, keys::kEnter, Key{false, 'n'}, Key{false, 'n'}, Key{false, 'p'},
        Key{false, 'p'}, keys::kEnter, Key{false, ' '}},
       " Record Type: Organization (Public)",
       4,
       "LPT1.OUT",
       " All Organizations (Public)\r\n printed: 12-23-2026\r\n\r\n" + kFormFeedLine},
      {"labels of individuals to a file",
       {keys::kEnter, Key{false, 'n'}, Key{false, 'n'}, Key{false, 'r'}, Key{false, 'l'}, keys::kUp,
        keys::kEnter, Key{false, 'e'}, Key{false, '.'}, Key{false, 't'}, keys::kEnter,
        Key{false, ' '}},
       " Record Type: Individual (Personal)",
       1,
       "WORK/E.T",
       "\r\n" + kFormFeedLine},
      {"both, public, to the screen",
       {keys::kUp, keys::kEnter, Key{false, 'n'}, Key{false, 'y'}, Key{false, 'p'}, Key{false, 'p'},
        keys::kUp, keys::kUp, keys::kEnter, Key{false, ' '}},
       " Record Type:  (Public)",
       4,
       nullptr,
       ""},
  };
  for (const auto& c : cases) {
    Print(c.script);
    const platform::Screen& notice = terminal.Snapshots().back();
    const std::string rows[] = {c.typeRow, " Keyword    : ", "",
                                " No records were found that match the search criteria",
                                " any key to continue..."};
    for (int row = 1; row <= 5; ++row) {
      std::string expected = rows[row - 1];
      expected.resize(80, ' ');
      EXPECT_EQ(Shown(notice, row), expected) << c.name << ", row " << row;
    }
    EXPECT_EQ(notice.At(4, 2), (Cell{'N', c.fg, 7})) << c.name;
    if (c.hostFile) {
      EXPECT_EQ(ReadHostFile(c.hostFile), c.kept) << c.name;
    } else {
      EXPECT_FALSE(HostFileExists("WORK/TEMP.$$$")) << c.name;
    }
  }
}

}  // namespace
