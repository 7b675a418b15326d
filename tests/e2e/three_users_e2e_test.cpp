// Three users of one group take turns on a shared data directory, each in a terminal of their
// own: in a group directory (2775), in a shared sticky one (3775), where only a file's owner
// may replace it, and in a world-writable sticky one (1777) that has the group but no setgid.
// Whatever each of them does, a merge by a user who owns neither file included, the files stay
// 0664 and the group's, nothing is lost, and every user can go on.
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "journey.h"
#include "support/temp_dir.h"
#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGroup = "brteam";
const std::vector<std::string> kUsers = {"alice", "bob", "mallory"};

// Made when missing, as the machine's administrator would.
bool EnsureUsers() {
  if (::getgrnam(kGroup) == nullptr &&
      std::system((std::string("groupadd ") + kGroup + " >/dev/null 2>&1").c_str()) != 0)
    return false;
  for (const std::string& user : kUsers) {
    if (std::system(("id -u " + user + " >/dev/null 2>&1").c_str()) != 0 &&
        std::system(
            ("useradd -M -s /bin/sh -G " + std::string(kGroup) + " " + user + " >/dev/null 2>&1")
                .c_str()) != 0)
      return false;
    if (std::system(
            ("usermod -aG " + std::string(kGroup) + " " + user + " >/dev/null 2>&1").c_str()) != 0)
      return false;
  }
  return true;
}

// A shell command line run as user: alice and mallory with the umask of a shared directory,
// bob with the common 022, whose files the others could not write.
std::string AsUser(const std::string& user, const std::string& command) {
  const std::string umask = user == "bob" ? "022" : "002";
  return "runuser -u " + user + " -- sh -c " + ShellQuote("umask " + umask + "; " + command);
}

std::string Vcard(const std::string& family, const std::string& given, const std::string& phone,
                  const std::string& categories) {
  return "BEGIN:VCARD\r\nVERSION:3.0\r\nN:" + family + ";" + given + ";;;\r\nFN:" + given + " " +
         family + "\r\nTEL:" + phone + "\r\nCATEGORIES:" + categories + "\r\nEND:VCARD\r\n";
}

class ThreeUsersE2e : public ::testing::TestWithParam<mode_t> {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "making users and a group needs root";
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    if (std::system("command -v runuser >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "runuser is not installed";
    ASSERT_TRUE(EnsureUsers()) << "useradd or groupadd failed";
    group_ = ::getgrnam(kGroup)->gr_gid;
    fs::permissions(base_.Path(), fs::perms(0755));
    data_ = base_.Path() / "shared";
    fs::create_directory(data_);
    ASSERT_EQ(::chown(data_.c_str(), 0, group_), 0);
    ASSERT_EQ(::chmod(data_.c_str(), GetParam()), 0);
    // Public merge files on A:, made by root from a vCard with a keyword nobody has yet.
    floppy_ = base_.Path() / "floppy";
    const fs::path scratch = base_.Path() / "mer";
    fs::create_directories(floppy_);
    fs::create_directories(scratch);
    const fs::path cards = base_.Path() / "mer.vcf";
    testing_support::WriteFile(cards, Vcard("Merged", "Mia", "555-5000", "Chess"));
    ASSERT_EQ(std::system((ShellQuote(BRINDLOW_CONVERT_BINARY) + " import " +
                           ShellQuote(scratch.string()) + " " + ShellQuote(cards.string()) +
                           " >/dev/null")
                              .c_str()),
              0);
    fs::copy_file(scratch / "CONTACTS.DAT", floppy_ / "CONTACTS.MER");
    fs::copy_file(scratch / "KEYWORDS.DAT", floppy_ / "KEYWORDS.MER");
    for (const char* name : {"CONTACTS.MER", "KEYWORDS.MER"})
      fs::permissions(floppy_ / name, fs::perms(0644));
    for (const std::string& user : kUsers) {
      const fs::path work = base_.Path() / ("work-" + user);
      fs::create_directory(work);
      fs::permissions(work, fs::perms(0777));
    }
  }

  // brindlow-convert import of a vCard file, as user.
  void Import(const std::string& user, const std::string& cards) {
    const fs::path file = base_.Path() / ("in-" + user + ".vcf");
    testing_support::WriteFile(file, cards);
    fs::permissions(file, fs::perms(0644));
    const std::string command = ShellQuote(BRINDLOW_CONVERT_BINARY) + " import " +
                                ShellQuote(data_.string()) + " " + ShellQuote(file.string()) +
                                " >/dev/null";
    ASSERT_EQ(std::system(AsUser(user, command).c_str()), 0) << user << " import";
  }

  // The program in a terminal of user's own, up to its main screen with that many records.
  std::unique_ptr<TmuxSession> Start(const std::string& user, int records) {
    const std::string driveA = "BRINDLOW_DRIVE_A=" + ShellQuote(floppy_.string()) + " ";
    auto session = std::make_unique<TmuxSession>(
        ThenStay(AsUser(user, driveA + "exec " + ShellQuote(BRINDLOW_BINARY) + " " +
                                  ShellQuote(data_.string()))),
        base_.Path() / ("work-" + user));
    EXPECT_TRUE(session->WaitFor(" " + std::to_string(records) + "  RECORDS")) << session->Text();
    session->WaitSettled();
    return session;
  }

  // Both data files 0664 and the group's, and nothing else left in the directory.
  void ExpectShared(const std::string& after) {
    for (const char* name : {"CONTACTS.DAT", "KEYWORDS.DAT"}) {
      struct stat st {};
      ASSERT_EQ(::stat((data_ / name).c_str(), &st), 0) << name << " after " << after;
      EXPECT_EQ(st.st_mode & 07777, 0664u) << name << " after " << after;
      EXPECT_EQ(st.st_gid, group_) << name << " after " << after;
    }
    for (const auto& entry : fs::directory_iterator(data_)) {
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(name == "CONTACTS.DAT" || name == "KEYWORDS.DAT")
          << name << " left after " << after;
    }
  }

  std::string Contacts() const { return ReadFile(data_ / "CONTACTS.DAT"); }

  // The first user who owns neither data file.
  std::string OwnerOfNeither() const {
    std::vector<uid_t> owners;
    for (const char* name : {"CONTACTS.DAT", "KEYWORDS.DAT"}) {
      struct stat st {};
      if (::stat((data_ / name).c_str(), &st) == 0) owners.push_back(st.st_uid);
    }
    for (const std::string& user : kUsers) {
      const passwd* entry = ::getpwnam(user.c_str());
      if (entry != nullptr &&
          std::find(owners.begin(), owners.end(), entry->pw_uid) == owners.end())
        return user;
    }
    return {};
  }

  TempDir base_;
  fs::path data_;
  fs::path floppy_;
  gid_t group_ = 0;
};

TEST_P(ThreeUsersE2e, EachUserInTurnThenEveryUserAgain) {
  Import("alice", Vcard("Able", "Ann", "555-1000", "Friends,Work") +
                      Vcard("Zane", "Zed", "555-1001", "Friends"));
  ExpectShared("alice's import");

  {
    auto bob = Start("bob", 2);  // a new contact
    bob->SendKeys({"F2"});
    ASSERT_TRUE(bob->WaitFor("(I)ndividual or (O)rganization?")) << bob->Text();
    bob->Type("i");
    ASSERT_TRUE(bob->WaitFor("pe(R)sonal or (P)ublic?")) << bob->Text();
    bob->Type("p");
    ASSERT_TRUE(bob->WaitFor("Category..................: Individual (Public)")) << bob->Text();
    Fill(*bob, 4, "Moss");
    Fill(*bob, 5, "Bo");
    Fill(*bob, 7, "555-2000");
    bob->SendKeys({"F2"});
    ASSERT_TRUE(bob->WaitFor(" 3  RECORDS")) << bob->Text();
    Quit(*bob);
  }
  ExpectShared("bob's new contact");

  {
    auto mallory = Start("mallory", 3);  // an edit of the first contact's phone
    mallory->SendKeys({"Enter"});
    ASSERT_TRUE(mallory->WaitFor("<F3> EDIT")) << mallory->Text();
    mallory->WaitSettled();
    mallory->SendKeys({"F3"});
    ASSERT_TRUE(mallory->WaitFor("Fax Number")) << mallory->Text();
    mallory->WaitSettled();
    Fill(*mallory, 7, "555-3000");
    mallory->SendKeys({"F2"});
    ASSERT_TRUE(mallory->WaitFor(" 3  RECORDS")) << mallory->Text();
    Quit(*mallory);
  }
  ExpectShared("mallory's edit");
  EXPECT_NE(Contacts().find("555-3000"), std::string::npos) << "mallory's edit kept";

  {
    auto alice = Start("alice", 3);  // the last contact deleted
    alice->SendKeys({"Down", "Down", "Enter"});
    ASSERT_TRUE(alice->WaitFor("<F10> DELETE")) << alice->Text();
    alice->WaitSettled();
    alice->SendKeys({"F10"});
    ASSERT_TRUE(alice->WaitFor("(y/N)")) << alice->Text();
    alice->Type("y");
    ASSERT_TRUE(alice->WaitFor(" 2  RECORDS")) << alice->Text();
    Quit(*alice);
  }
  ExpectShared("alice's deletion");

  {
    auto bob = Start("bob", 2);  // the re-sort
    bob->SendKeys({"F5"});
    ASSERT_TRUE(bob->WaitFor(" DONE! ")) << bob->Text();
    ASSERT_TRUE(bob->WaitFor(" 2  RECORDS")) << bob->Text();
    Quit(*bob);
  }
  ExpectShared("bob's re-sort");

  {
    auto mallory = Start("mallory", 2);  // the second keyword replaced
    OpenKeywordList(*mallory);
    PickSecondToReplace(*mallory);
    ReplaceWith(*mallory, "Golf", "p");
    QuitFromKeywordList(*mallory);
  }
  ExpectShared("mallory's keyword replace");
  EXPECT_NE(ReadFile(data_ / "KEYWORDS.DAT").find("Golf"), std::string::npos);

  {
    // The merge of the public merge files on A:, by a user whose files neither is: in a
    // sticky directory neither may be replaced, and each is written in place.
    const std::string user = OwnerOfNeither();
    ASSERT_FALSE(user.empty()) << "the three users own two files";
    auto merging = Start(user, 2);
    ASSERT_NO_FATAL_FAILURE(OpenDiskUtility(*merging));
    ASSERT_NO_FATAL_FAILURE(MergeFromDriveA(*merging, "p"));
    ASSERT_TRUE(merging->WaitFor("Added  1  entries...")) << merging->Text();
    ASSERT_TRUE(merging->WaitUntil([&] {
      const std::string text = merging->Text();
      return text.find("DISK UTILITY MENU") != std::string::npos &&
             text.find("DONE!") == std::string::npos;
    })) << merging->Text();
    merging->Type("4");
    ASSERT_TRUE(merging->WaitFor(" 3  RECORDS")) << merging->Text();
    Quit(*merging);
    ExpectShared(user + "'s merge");
  }
  EXPECT_NE(Contacts().find("Merged"), std::string::npos) << "the merged contact";
  EXPECT_NE(ReadFile(data_ / "KEYWORDS.DAT").find("Chess"), std::string::npos)
      << "the merged contact's keyword";

  // Every user again: an import, then the program starts on every record.
  int records = 3;
  for (const std::string& user : kUsers) {
    Import(user, Vcard("Late" + user, "Lee", "555-4000", "Friends"));
    ExpectShared(user + "'s second import");
    ++records;
    auto session = Start(user, records);
    Quit(*session);
  }
  const std::string contacts = Contacts();
  for (const char* kept : {"Moss", "555-3000", "Merged", "Latealice", "Latebob", "Latemallory"})
    EXPECT_NE(contacts.find(kept), std::string::npos) << kept << " lost";
}

// The 1777 directory is given the group too (and no setgid): the program gives a new file the
// directory's group as setgid would. One of the root group, as /tmp is, has no group the users
// could share.
INSTANTIATE_TEST_SUITE_P(SharedDirectories, ThreeUsersE2e, ::testing::Values(02775, 03775, 01777),
                         [](const auto& param) {
                           return param.param == 02775   ? std::string("GroupSetgid")
                                  : param.param == 03775 ? std::string("GroupSetgidSticky")
                                                         : std::string("WorldWritableSticky");
                         });

}  // namespace
}  // namespace e2e
