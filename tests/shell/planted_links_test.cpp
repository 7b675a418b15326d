// Symbolic links in a shared data directory or on a target drive: a link that another user
// planted is never gone through, whatever the command; the user's own links are.
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "contacts/edit_record.h"
#include "diskutil/backup.h"
#include "diskutil/merge_files.h"
#include "keywords/add_keyword.h"
#include "keywords/keyword_files.h"
#include "platform/dos_error.h"
#include "platform/key.h"
#include "support/app_fixture.h"
#include "support/generator.h"

namespace {

namespace keys = platform::keys;
using keyword_tests::KeywordBytes;

constexpr uid_t kOtherUser = 65534;  // nobody
constexpr const char* kVictim = "HOME/.profile";
// Longer than a contact record, so that an edit of record 1 could reach it.
const std::string kProfile = [] {
  std::string text;
  for (int i = 0; i < 40; ++i) text += "export PATH=/usr/local/bin:$PATH\n";
  return text;
}();

class PlantedLinksTest : public testing_support::AppFixture {
 protected:
  PlantedLinksTest() {
    MapFloppy();
    UseDataDirectory("DATA");
    std::filesystem::create_directories(HostFile("HOME"));
  }

  // Every file as a plain file again (the data files) or gone (the drive files).
  void Reset() {
    for (const char* name : {"DATA/CONTACTS.DAT", "DATA/KEYWORDS.DAT", "FLOPPY/CONTACTS.BAK",
                             "FLOPPY/KEYWORDS.BAK", "FLOPPY/CONTACTS.MER", "FLOPPY/KEYWORDS.MER"}) {
      std::filesystem::remove(HostFile(name));
    }
    WriteHostFile("DATA/CONTACTS.DAT", contacts_);
    WriteHostFile("DATA/KEYWORDS.DAT", keywords_);
  }
  // Replaces the file at relative by a link to the victim, owned by owner.
  void Plant(const std::string& relative, uid_t owner) {
    std::filesystem::remove(HostFile(relative));
    std::filesystem::create_symlink(HostFile(kVictim), HostFile(relative));
    ASSERT_EQ(::lchown(HostFile(relative).c_str(), owner, static_cast<gid_t>(-1)), 0);
  }
  static int ErrorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const platform::DosError& error) {
      return error.Number();
    }
    return 0;
  }

  const std::string contacts_ = testing_support::RecordBytes(testing_support::GenerateContacts(5));
  const std::string keywords_ = KeywordBytes({"CLUB", "golf"});
};

struct Case {
  const char* name;
  std::string link;
  std::function<void(PlantedLinksTest&, app::App&, platform::ScriptedTerminal&)> run;
  // Where the command shows the copy's reason for a refused link, if it copies (row 0: it
  // does not, and the error reaches the program's handler). The keyword merge file's line is
  // the one that "Done!" is written over afterwards.
  int reasonRow;
  int reasonCol;
  const char* reason;
};

const Case kCases[] = {
    {"the edit through CONTACTS.DAT", "DATA/CONTACTS.DAT",
     [](PlantedLinksTest&, app::App& app, platform::ScriptedTerminal& terminal) {
       // The phone on row 7, then F2.
       for (int row = 3; row < 7; ++row) terminal.Add(keys::kDown);
       terminal.Add(keys::kEnter);
       terminal.Type("555-7777");
       terminal.Add({keys::kEnter, keys::F(2)});
       contacts::EditRecord(app, 1);
     },
     0, 0, ""},
    {"a new keyword through KEYWORDS.DAT", "DATA/KEYWORDS.DAT",
     [](PlantedLinksTest&, app::App& app, platform::ScriptedTerminal& terminal) {
       terminal.Type("bowling\r");
       terminal.Add(platform::Char('P'));
       keywords::AddKeyword(app);
     },
     0, 0, ""},
    {"the backup onto CONTACTS.BAK", "FLOPPY/CONTACTS.BAK",
     [](PlantedLinksTest&, app::App& app, platform::ScriptedTerminal& terminal) {
       terminal.Type("a");
       diskutil::BackupToFloppy(app);
     },
     20, 15, "Access denied"},
    {"the backup onto KEYWORDS.BAK", "FLOPPY/KEYWORDS.BAK",
     [](PlantedLinksTest&, app::App& app, platform::ScriptedTerminal& terminal) {
       terminal.Type("a");
       diskutil::BackupToFloppy(app);
     },
     21, 15, "Access denied"},
    {"the public merge files onto CONTACTS.MER", "FLOPPY/CONTACTS.MER",
     [](PlantedLinksTest&, app::App& app, platform::ScriptedTerminal& terminal) {
       terminal.Type("a");
       diskutil::WriteMergeFiles(app, "contacts.dat");
     },
     21, 15, "Access denied"},
    {"the public merge files onto KEYWORDS.MER", "FLOPPY/KEYWORDS.MER",
     [](PlantedLinksTest&, app::App& app, platform::ScriptedTerminal& terminal) {
       terminal.Type("a");
       diskutil::WriteMergeFiles(app, "contacts.dat");
     },
     22, 20, "s denied"},
};

// As root the rule still holds: the link's owner is compared, not the right to follow it.
TEST_F(PlantedLinksTest, ALinkOfAnotherUserIsAnAccessErrorAndTheVictimStaysWhole) {
  // Another user's link can be planted only by root (lchown to a user not ours).
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  for (const Case& c : kCases) {
    Reset();
    WriteHostFile(kVictim, kProfile);
    Plant(c.link, kOtherUser);
    const int error = ErrorOf([&] { c.run(*this, *app, terminal); });
    fs->CloseAll();
    while (terminal.Pending() > 0) (void)terminal.ReadKey();
    EXPECT_EQ(ReadHostFile(kVictim), kProfile) << c.name << ": the victim byte for byte";
    EXPECT_TRUE(std::filesystem::is_symlink(HostFile(c.link))) << c.name;
    if (c.reasonRow == 0) {
      EXPECT_EQ(error, platform::dos::kPathFileAccess) << c.name;
    } else {
      EXPECT_EQ(error, 0) << c.name;
      const std::string reason = c.reason;
      EXPECT_EQ(RowText(c.reasonRow, c.reasonCol, static_cast<int>(reason.size())), reason)
          << c.name;
    }
  }
}

// A data directory or file kept elsewhere and linked in by its user, or by the owner of the
// directory the link is in, works as the file itself.
TEST_F(PlantedLinksTest, TheUsersOwnLinksAndTheDirectoryOwnersAreFollowed) {
  // Another user's link can be planted only by root (lchown to a user not ours).
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  for (uid_t owner : {::geteuid(), kOtherUser}) {
    for (const Case& c : kCases) {
      Reset();
      // The file the link stands for, as it was before it was moved out.
      const bool dataFile = c.link.starts_with("DATA/");
      WriteHostFile(kVictim, dataFile ? ReadHostFile(c.link) : "x");
      Plant(c.link, owner);
      const std::filesystem::path directory = HostFile(c.link).parent_path();
      ASSERT_EQ(::chown(directory.c_str(), owner, static_cast<gid_t>(-1)), 0);
      const std::string before = ReadHostFile(kVictim);
      EXPECT_EQ(ErrorOf([&] { c.run(*this, *app, terminal); }), 0) << c.name << " " << owner;
      fs->CloseAll();
      EXPECT_NE(ReadHostFile(kVictim), before) << c.name << " " << owner << ": written through";
      EXPECT_TRUE(std::filesystem::is_symlink(HostFile(c.link))) << c.name;
      ASSERT_EQ(::chown(directory.c_str(), ::geteuid(), static_cast<gid_t>(-1)), 0);
    }
  }
}

}  // namespace
