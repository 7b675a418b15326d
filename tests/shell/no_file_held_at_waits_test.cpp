// Whenever the program waits for a person (a key, a line typed, a pause of whole seconds), no
// file may be held: another user of the data directory would otherwise wait behind the
// "Network file in use" note for as long as this one sits there. Each case drives the whole
// program from the main screen; at every key read and every pause the test looks at every
// file of the data directory, the current directory and drive A: and tries to lock it as
// another user would. Only this copy's own working files (in its private directory, or *.$$$
// in the current directory, which no other user ever opens) may be held, and nothing else may
// be open.
#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "data/contact_record.h"
#include "data/keyword_record.h"
#include "keywords/add_keyword.h"
#include "keywords/remove_keyword.h"
#include "platform/host.h"
#include "platform/key.h"
#include "platform/scripted_terminal.h"
#include "shell/error_handling.h"
#include "shell/main_screen.h"
#include "support/app_fixture.h"
#include "support/foreign_lock.h"
#include "support/forwarding_terminal.h"
#include "support/generator.h"

namespace {

namespace keys = platform::keys;
using platform::Key;

// A terminal that looks around before every wait, then lets the scripted one answer. Keys are
// handed over one at a time as they are waited for, so that a command that only polls for Esc
// while it works (the re-sort) takes none of the keys meant for the screens after it.
class WatchingTerminal final : public testing_support::ForwardingTerminal {
 public:
  WatchingTerminal(platform::ScriptedTerminal& inner, std::function<void(std::string_view)> look)
      : ForwardingTerminal(inner), scripted_(inner), look_(std::move(look)) {}
  void Add(Key key) { script_.push_back(key); }
  std::size_t Pending() const { return script_.size(); }
  // For a second run: the quit is given again at its end.
  void Reset() { quitGiven_ = false; }

  Key ReadKey() override {
    look_("key read");
    if (script_.empty() && !quitGiven_) {
      // The path is done: Esc and the quit question answered yes.
      script_.push_back(platform::keys::kEsc);
      script_.push_back(platform::keys::kEnter);
      quitGiven_ = true;
    }
    if (!script_.empty()) {
      scripted_.Add(script_.front());
      script_.pop_front();
    }
    return ForwardingTerminal::ReadKey();
  }
  void Pause(int delayMs) override {
    look_("pause of " + std::to_string(delayMs) + " ms");
    ForwardingTerminal::Pause(delayMs);
  }

 private:
  platform::ScriptedTerminal& scripted_;  // inner_ itself, to which the keys are handed
  std::function<void(std::string_view)> look_;
  std::deque<Key> script_;
  bool quitGiven_ = false;
};

// A key script: keys, and texts typed a byte a key.
struct Step {
  Step(Key key) : keys{key} {}  // NOLINT: a script reads as a list of keys
  Step(const char* text) {      // NOLINT
    for (const char* c = text; *c; ++c) keys.push_back(platform::Char(static_cast<uint8_t>(*c)));
  }
  std::vector<Key> keys;
};

std::vector<Key> Keys(std::initializer_list<Step> steps) {
  std::vector<Key> all;
  for (const Step& step : steps) all.insert(all.end(), step.keys.begin(), step.keys.end());
  return all;
}

struct WaitCase {
  std::string name;
  std::vector<Key> keys;  // from the main screen back to it; the quit follows
  std::string shown;      // a text that some wait of the path must show, so the path is taken
};

void PrintTo(const WaitCase& c, std::ostream* os) {
  *os << c.name;
}

// KEYWORDS.DAT, sorted: FRIENDS (held by three contacts), GOLF (by none), WORK, ~FAMILY.
const std::vector<std::string> kKeywords = {"FRIENDS", "GOLF", "WORK", "~FAMILY"};

std::string KeywordBytes() {
  std::string bytes;
  for (const std::string& word : kKeywords) {
    data::Field<data::kKeywordRecordLength> field{};
    data::SetField(field, word);
    bytes.append(field.data(), field.size());
  }
  return bytes;
}

std::vector<WaitCase> Cases() {
  const Key f2 = keys::F(2), f3 = keys::F(3), f4 = keys::F(4), f7 = keys::F(7), f8 = keys::F(8);
  const Key enter = keys::kEnter, esc = keys::kEsc, down = keys::kDown;
  // The print dialogue up to the destination: individuals, no keyword, all records, phone list.
  const auto print = [&](std::initializer_list<Step> destination) {
    std::vector<Key> all = Keys({f4, enter, "n", "n", "b", "p"});
    const std::vector<Key> rest = Keys(destination);
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
  };
  return {
      {"MainListAndQuitQuestion", {}, "Really Quit (Y/n)"},
      {"JumpToMissingLetter", Keys({keys::kSpace, "#"}), " No records start with # !"},
      {"RecordViewPaged", Keys({enter, keys::kPgDn, keys::kPgUp, esc}), ""},
      {"DeleteQuestionAnsweredNo", Keys({enter, keys::F(10), "n"}), "ARE YOU SURE YOU WANT"},
      {"EditAbandoned", Keys({enter, f3, esc}), "Record Has Not Been Changed..."},
      {"EditSavedUnchanged", Keys({enter, f3, f2}), ""},
      {"DeleteConfirmed", Keys({enter, keys::F(10), "y"}), "ARE YOU SURE YOU WANT"},
      {"EditCategoryChangedAndResorted", Keys({enter, f3, enter, "i", "r", f2, "y"}),
       "Re-Sort the file? (N/y)"},
      {"EditKeywordPickedOnTheForm", Keys({enter, f3, f8, "1", "r", enter, f2}),
       " From list ----->>>"},
      {"EditKeywordSlotCleared", Keys({enter, f3, f8, "2", "d", f2}), " (D)elete or (R)eplace "},
      {"KeywordReplacedFromTheForm",
       Keys({enter, f3, f8, "1", "r", f3, down, enter, "CHESS", enter, "p", esc, esc}),
       "not found..."},
      {"NewEntrySaved", Keys({f2, "o", "r", f2}), "Hold on... placing new record in order..."},
      {"NewEntryAborted", Keys({f2, "i", "p", esc}), "New Entry Aborted..."},
      {"HelpManualBrowsed", Keys({keys::F(1), "m", keys::kPgDn, esc, enter}), "FILE BROWSER"},
      {"HelpAboutTextMissing", Keys({keys::F(1), "a", enter}), "ABOUT_BW.TXT"},
      {"Resort", Keys({keys::F(5)}), ""},
      {"ReportOnScreenBrowsed", print({down, down, down, enter, keys::kPgDn, esc}), "FILE BROWSER"},
      {"ReportToFile", print({keys::kUp, enter, "C:\\OUT.TXT", enter}), "full path and filename"},
      {"ReportToFailingPrinter", print({enter}), "check your printer"},
      {"ReportByKeywordFindsNone",
       Keys({f4, enter, "y", down, enter, "n", "b", "p", down, down, down, enter, enter}),
       "No records were found"},
      {"ReportByKeywordOnScreen",
       Keys({f4, enter, "y", enter, "n", "b", "c", down, down, down, enter, keys::kEnd, esc}),
       "FILE BROWSER"},
      {"LabelsOnScreen",
       Keys({f4, down, down, enter, "n", "n", "b", "l", down, down, down, enter, esc}),
       "FILE BROWSER"},
      {"BackupToFloppy", Keys({f7, "1", "a", "4"}), "Done!"},
      {"PublicMergeFiles", Keys({f7, "2", "n", "a", "4"}), "target drive?"},
      {"PublicMergeFilesByKeyword", Keys({f7, "2", "y", enter, "a", "4"}), "target drive?"},
      {"PublicMergeFilesPersonalKeyword", Keys({f7, "2", "y", down, down, down, enter, "4"}),
       "a PUBLIC keyword"},
      {"MergeDeclined", Keys({f7, "3", "n", "4"}), "Continue? (y/N)"},
      {"MergeFromBackup", Keys({f7, "1", "a", "3", "y", "a", "b", "4"}), "Added"},
      {"MergeFromEmptyDrive", Keys({f7, "3", "y", "a", "p", enter, "4"}),
       "There is a problem reading"},
      {"KeywordJumpToMissingLetter", Keys({f8, keys::kSpace, "#", esc}), " No #'s found!"},
      {"KeywordAdded", Keys({f8, f2, "TENNIS", enter, "p", esc}), " NEW KEYWORD ?"},
      {"KeywordReplacedInContacts", Keys({f8, f3, enter, "MATES", enter, "p", esc}),
       "entries found..."},
      {"KeywordReplacedHeldByNone", Keys({f8, f3, down, enter, "CHESS", enter, "p", esc}),
       "not found..."},
      {"KeywordRemovedFromContacts", Keys({f8, keys::F(10), enter, "y", "y", esc}),
       "ARE YOU SURE (y/N)"},
      {"KeywordRemovedHeldByNone", Keys({f8, keys::F(10), down, enter, "y", "y", esc}),
       "not found..."},
      {"KeywordRemovedFromListOnly", Keys({f8, keys::F(10), enter, "n", esc}), "records ? (y/N)"},
      {"SearchResultsViewedAndJumped",
       Keys({f8, enter, enter, keys::kPgDn, esc, keys::kSpace, "#", esc}),
       "ENTRIES CONTAIN THE KEYWORD"},
      {"SearchFindsNone", Keys({f8, down, enter}), "There are no records with keyword"},
      {"SearchEditAbandoned", Keys({f8, enter, enter, f3, esc, esc}),
       "Record Has Not Been Changed..."},
      {"SearchEditSaved", Keys({f8, enter, enter, f3, f2, esc}), ""},
      {"DataPathRetyped", Keys({keys::F(9), "y", "C:\\NOWHERE", enter, "C:\\DATA", enter, "n"}),
       "is not a good path name"},
  };
}

class NoFileHeldAtWaitsTest : public testing_support::AppFixture,
                              public ::testing::WithParamInterface<WaitCase> {
 protected:
  NoFileHeldAtWaitsTest() {
    UseDataDirectory("DATA");
    std::filesystem::create_directories(HostFile("FLOPPY"));
    platform::FsSettings settings;
    settings.drives['C'] = Root().string();
    settings.drives['A'] = HostFile("FLOPPY").string();
    settings.printers[0] = "|exit 3";  // a printer that always fails
    app.reset();
    fs = std::make_unique<platform::DosFs>(platform::TheSystemHost(), settings);
    app = std::make_unique<app::App>(screen, watcher_, *fs, clock);
    app->dataPath = "C:\\DATA\\";

    std::vector<data::ContactRecord> records = testing_support::GenerateContacts(30);
    for (int i : {0, 2, 4}) data::SetField(records[i].keyword1, "FRIENDS");
    data::SetField(records[1].keyword2, "~FAMILY");
    WriteHostFile("DATA/CONTACTS.DAT", testing_support::RecordBytes(records));
    WriteHostFile("DATA/KEYWORDS.DAT", KeywordBytes());
    std::string manual = "Brindlow manual\r\n";
    for (int i = 1; i <= 60; ++i) manual += "line " + std::to_string(i) + "\r\n";
    WriteHostFile("WORK/BRINDLOW.MAN", manual);
  }

  struct Wait {
    std::string what;
    std::vector<std::string> held;  // files another user could not lock
    int openCount = 0;
    int ownHeld = 0;  // of them, this copy's own temporary files
    std::string screenText;
  };

  void Look(std::string_view what) {
    Wait wait{std::string(what), {}, fs->OpenCount(), 0, {}};
    // This copy's private directory holds its own working files, which no other user opens.
    const std::filesystem::path privateDir =
        std::filesystem::path(fs->HostPath(platform::FileName::Private("X"))).parent_path();
    const std::pair<std::string, std::filesystem::path> dirs[] = {{"DATA", HostFile("DATA")},
                                                                  {"WORK", HostFile("WORK")},
                                                                  {"FLOPPY", HostFile("FLOPPY")},
                                                                  {"PRIVATE", privateDir}};
    for (const auto& [dir, path] : dirs) {
      if (!std::filesystem::is_directory(path)) continue;
      for (const auto& entry : std::filesystem::directory_iterator(path)) {
        if (!entry.is_regular_file()) continue;
        if (testing_support::ForeignLock::CanLock(entry.path().string(),
                                                  platform::LockKind::kWrite))
          continue;
        const std::string name = entry.path().filename().string();
        const bool own = dir == "PRIVATE" || (dir == "WORK" && name.size() > 4 &&
                                              name.substr(name.size() - 4) == ".$$$");
        if (own)
          ++wait.ownHeld;
        else
          wait.held.push_back(dir + "/" + name);
      }
    }
    for (int row = 1; row <= platform::kRows; ++row) {
      std::string text = RowText(row);
      for (char& ch : text)
        if (static_cast<unsigned char>(ch) < 32 || static_cast<unsigned char>(ch) > 126) ch = '.';
      while (!text.empty() && text.back() == ' ') text.pop_back();
      if (!text.empty()) wait.screenText += "  | " + text + "\n";
    }
    waits_.push_back(std::move(wait));
    if (atWait_) atWait_(waits_.back());
  }

  std::vector<std::string> KeywordFile() const {
    const std::string bytes = ReadHostFile("DATA/KEYWORDS.DAT");
    std::vector<std::string> words;
    for (std::size_t at = 0; at < bytes.size(); at += data::kKeywordRecordLength)
      words.push_back(data::Trim(bytes.substr(at, data::kKeywordRecordLength)));
    return words;
  }

  WatchingTerminal watcher_{terminal, [this](std::string_view what) { Look(what); }};
  std::vector<Wait> waits_;
  // Runs at every wait, with the screen's text: another user's turn.
  std::function<void(const Wait&)> atWait_;
};

TEST_P(NoFileHeldAtWaitsTest, NothingHeldWhileWaiting) {
  const WaitCase& c = GetParam();
  for (Key key : c.keys) watcher_.Add(key);
  try {
    shell::RunMainScreen(*app);
  } catch (const platform::ScriptExhausted&) {
    const std::string last = waits_.empty() ? std::string() : waits_.back().screenText;
    FAIL() << "the main screen was not quit after the key path; last screen:\n" << last;
  }
  EXPECT_EQ(watcher_.Pending(), 0u) << "keys left over";

  bool shownSeen = c.shown.empty();
  for (std::size_t i = 0; i < waits_.size(); ++i) {
    const Wait& wait = waits_[i];
    if (wait.screenText.find(c.shown) != std::string::npos) shownSeen = true;
    std::string held;
    for (const std::string& name : wait.held) held += " " + name;
    // The one exception: the merge keeps the data files it is replacing until the merged
    // ones are in their place, so that no other user's change lands in a file about to go;
    // its note stands for a second at most, never for as long as a person takes.
    const bool mergeNote = wait.what.find("pause of 1000 ms") != std::string::npos &&
                           wait.screenText.find(" entries...") != std::string::npos;
    if (mergeNote) continue;
    EXPECT_TRUE(wait.held.empty() && wait.openCount == wait.ownHeld)
        << "wait " << i + 1 << " (" << wait.what << "): held:" << (held.empty() ? " -" : held)
        << "; files open " << wait.openCount << ", of them own temporary files " << wait.ownHeld
        << "; the screen:\n"
        << wait.screenText;
  }
  EXPECT_TRUE(shownSeen) << "no wait showed \"" << c.shown << "\"";
}

INSTANTIATE_TEST_SUITE_P(Waits, NoFileHeldAtWaitsTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<WaitCase>& param) {
                           return param.param.name;
                         });

}  // namespace

namespace {

class ReplaceBesideAnotherUserTest : public NoFileHeldAtWaitsTest {};

// A keyword that no contact holds is reported, and the files go while the message stands; the
// list is then read again, so that what another user did meanwhile is kept and the replacement
// lands where the keyword stands now, or nowhere when it is gone.
TEST_F(ReplaceBesideAnotherUserTest, TheListAsAnotherUserLeftItDuringTheMessage) {
  const struct {
    const char* name;
    void (*otherCommand)(app::App&);
    std::vector<Key> otherKeys;
    std::vector<std::string> listAfter;
    bool done;  // "Done!" shown
  } cases[] = {
      {"another user adds a keyword in front",
       keywords::AddKeyword,
       Keys({"ANTS", keys::kEnter, "p"}),
       {"ANTS", "CHESS", "FRIENDS", "WORK", "~FAMILY"},
       true},
      {"another user removes the keyword",
       keywords::RemoveKeyword,
       Keys({keys::kDown, keys::kEnter, "n"}),
       {"FRIENDS", "WORK", "~FAMILY"},
       false},
  };
  const std::string contactsBefore = ReadHostFile("DATA/CONTACTS.DAT");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteHostFile("DATA/KEYWORDS.DAT", KeywordBytes());
    waits_.clear();
    screen.Cls();

    // Without a retry hook, a file that the first user still held would fail its command
    // with "Permission denied".
    testing_support::OtherUser other(Root());
    bool otherWent = false;
    bool doneShown = false;
    atWait_ = [&](const Wait& wait) {
      const std::string& shown = wait.screenText;
      if (shown.find("Done!") != std::string::npos) doneShown = true;
      if (otherWent || shown.find("not found...") == std::string::npos) return;
      otherWent = true;
      other.Run(c.otherCommand, c.otherKeys);
    };
    for (Key k : Keys({keys::F(8), keys::F(3), keys::kDown, keys::kEnter, "CHESS", keys::kEnter,
                       "p", keys::kEsc}))
      watcher_.Add(k);
    watcher_.Reset();
    shell::RunMainScreen(*app);

    EXPECT_TRUE(otherWent);
    EXPECT_EQ(other.terminal.Pending(), 0u);
    EXPECT_EQ(KeywordFile(), c.listAfter);
    EXPECT_EQ(doneShown, c.done);
    EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), contactsBefore);  // no contact held GOLF
    EXPECT_EQ(fs->OpenCount(), 0);
  }
}

// The replace takes the contact file and then the keyword file. While another user holds the
// keyword file, the note asks to wait; meanwhile this user holds the contact file no longer,
// and once the keyword file is free the replace goes on as if nothing had happened.
TEST_F(ReplaceBesideAnotherUserTest, TheContactFileIsNotHeldWhileTheKeywordFileIsAwaited) {
  shell::InstallSharedFileRetry(*app);
  std::unique_ptr<testing_support::ForeignLock> other;
  bool taken = false;
  int notePauses = 0;
  int mostOpenAtNote = 0;
  atWait_ = [&](const Wait& wait) {
    if (!taken && wait.screenText.find("(P)ublic?") != std::string::npos) {
      other = std::make_unique<testing_support::ForeignLock>(HostFile("DATA/KEYWORDS.DAT").string(),
                                                             platform::LockKind::kWrite);
      taken = true;
    }
    if (!other || wait.what.find("pause") == std::string::npos) return;
    ++notePauses;
    mostOpenAtNote = std::max(mostOpenAtNote, wait.openCount);
    if (notePauses == 3) other.reset();
  };
  const std::string contactsBefore = ReadHostFile("DATA/CONTACTS.DAT");
  for (Key k : Keys({keys::F(8), keys::F(3), keys::kEnter, "MATES", keys::kEnter, "p", keys::kEsc}))
    watcher_.Add(k);
  shell::RunMainScreen(*app);

  EXPECT_TRUE(taken);
  EXPECT_EQ(notePauses, 3);
  EXPECT_EQ(mostOpenAtNote, 0);
  EXPECT_EQ(KeywordFile(), (std::vector<std::string>{"GOLF", "MATES", "WORK", "~FAMILY"}));
  data::Field<data::kKeywordRecordLength> friends{};
  data::SetField(friends, "FRIENDS");
  std::string expected = contactsBefore;
  for (std::size_t at = 0; at + data::kContactRecordLength <= expected.size();
       at += data::kContactRecordLength) {
    data::ContactRecord r;
    expected.copy(reinterpret_cast<char*>(&r), sizeof r, at);
    for (auto* slot : {&r.keyword1, &r.keyword2, &r.keyword3})
      if (data::FieldText(*slot) == data::FieldText(friends)) data::SetField(*slot, "MATES");
    expected.replace(at, sizeof r, reinterpret_cast<const char*>(&r), sizeof r);
  }
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), expected);
  EXPECT_EQ(fs->OpenCount(), 0);
}

}  // namespace
