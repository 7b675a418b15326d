// Symbolic links in front of data and drive files: followed only when the running user or the
// owner of the directory made them, in every way a file is opened, and also when the link
// changes between the look and the open.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "support/dos_fs_fixture.h"
#include "support/forwarding_host.h"

namespace {

namespace stdfs = std::filesystem;
using testing_support::DosFsFixture;

constexpr uid_t kOtherUser = 65534;  // nobody

class DosFsLinksTest : public DosFsFixture {
 protected:
  DosFsLinksTest() { drive.Write("VICTIM", "victim's own\n"); }
  // WORK/<name> as a link to the victim (or another file of C:), owned by owner.
  void Plant(const std::string& name, uid_t owner, const std::string& target = "VICTIM") {
    const stdfs::path link = drive.Path() / "WORK" / name;
    stdfs::remove(link);
    stdfs::create_symlink(drive.Path() / target, link);
    ASSERT_EQ(::lchown(link.c_str(), owner, static_cast<gid_t>(-1)), 0);
  }
};

TEST_F(DosFsLinksTest, EveryOpenRefusesAnotherUsersLinkAndGoesThroughTheUsersOwn) {
  // Another user's link can be planted only by root (lchown to a user not ours).
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  drive.Write("WORK/SOURCE.DAT", "copied");
  const struct {
    const char* name;
    std::function<void(platform::DosFs&)> use;
    const char* throughOwnLink;  // the victim afterwards, when the link is the user's
  } cases[] = {
      {"random access",
       [](platform::DosFs& d) {
         d.OpenRandom(1, "R.DAT", 4);
         d.Put(1, 1, std::string_view("RAND"));
       },
       "RANDim's own\n"},
      {"read-only random access",
       [](platform::DosFs& d) {
         d.OpenRandomReadOnly(1, "R.DAT", 4);
         std::string record(4, ' ');
         d.Get(1, 1, record);
       },
       "victim's own\n"},
      {"input",
       [](platform::DosFs& d) {
         d.OpenInput(1, "R.DAT");
         (void)d.LineInput(1);
       },
       "victim's own\n"},
      {"output",
       [](platform::DosFs& d) {
         d.OpenOutput(1, "R.DAT");
         d.Write(1, "new");
       },
       "new"},
      {"append",
       [](platform::DosFs& d) {
         d.OpenAppend(1, "R.DAT");
         d.Write(1, "more");
       },
       "victim's own\nmore"},
      {"copy onto it", [](platform::DosFs& d) { d.Copy("SOURCE.DAT", "R.DAT"); }, "copied"},
      {"copy from it", [](platform::DosFs& d) { d.Copy("R.DAT", "OUT.DAT"); }, "victim's own\n"},
  };
  for (const auto& row : cases) {
    drive.Write("VICTIM", "victim's own\n");
    stdfs::remove(drive.Path() / "WORK/OUT.DAT");
    Plant("R.DAT", kOtherUser);
    EXPECT_EQ(ErrorOf([&] { row.use(*fs); }), platform::dos::kPathFileAccess) << row.name;
    fs->CloseAll();
    EXPECT_EQ(drive.Read("VICTIM"), "victim's own\n") << row.name;
    EXPECT_FALSE(drive.Exists("WORK/OUT.DAT")) << row.name << ": nothing read through it";

    Plant("R.DAT", ::geteuid());
    EXPECT_EQ(ErrorOf([&] { row.use(*fs); }), 0) << row.name;
    fs->CloseAll();
    EXPECT_EQ(drive.Read("VICTIM"), row.throughOwnLink) << row.name;
    EXPECT_TRUE(stdfs::is_symlink(drive.Path() / "WORK/R.DAT")) << row.name;
  }
}

// A link of the user's own that leads to a file not made yet: the file is made there.
TEST_F(DosFsLinksTest, TheUsersOwnLinkToAFileNotYetMadeCreatesIt) {
  Plant("R.DAT", ::geteuid(), "ELSEWHERE.DAT");
  fs->OpenRandom(1, "R.DAT", 4);
  fs->Put(1, 1, std::string_view("abcd"));
  fs->CloseAll();
  EXPECT_EQ(drive.Read("ELSEWHERE.DAT"), "abcd");
  EXPECT_TRUE(stdfs::is_symlink(drive.Path() / "WORK/R.DAT"));
}

// Another user who swaps the entry between the program's look at it and its open gains
// nothing: a plain file's open refuses any link, and a followed link must still be the one
// looked at.
TEST_F(DosFsLinksTest, ALinkPutInPlaceBetweenTheLookAndTheOpenIsRefused) {
  // Another user's link can be planted only by root (lchown to a user not ours).
  if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
  const struct {
    const char* name;
    bool ownLinkFirst;  // else a plain file
    const char* plantedTarget;
  } cases[] = {{"a plain file", false, "VICTIM"},
               {"the user's own link", true, "VICTIM"},
               {"the user's own link, swapped for one that leads nowhere", true, "NOWHERE"}};
  for (const auto& row : cases) {
    drive.Write("VICTIM", "victim's own\n");
    drive.Write("MINE", "mine");
    stdfs::remove(drive.Path() / "WORK/R.DAT");
    if (row.ownLinkFirst) {
      stdfs::create_symlink(drive.Path() / "MINE", drive.Path() / "WORK/R.DAT");
    } else {
      drive.Write("WORK/R.DAT", "file");
    }
    host.BeforeNextOpen([&] { Plant("R.DAT", kOtherUser, row.plantedTarget); });
    EXPECT_EQ(ErrorOf([&] {
                fs->OpenRandom(1, "R.DAT", 4);
                fs->Put(1, 1, std::string_view("XXXX"));
              }),
              platform::dos::kPathFileAccess)
        << row.name;
    fs->CloseAll();
    EXPECT_EQ(drive.Read("VICTIM"), "victim's own\n") << row.name;
    EXPECT_EQ(drive.Read("MINE"), "mine") << row.name;
    EXPECT_FALSE(drive.Exists("NOWHERE")) << row.name << ": no file made where it points";
  }
}

// In a sticky directory only a file's owner (or the directory's) may remove a name of it: a
// second name of another user's file would stay for good, so none is made there. Elsewhere,
// or for the user's own file, the name is made.
TEST_F(DosFsLinksTest, NoSecondNameOfAnotherUsersFileInAStickyDirectory) {
  // The program run as a user who owns neither the directory nor its files.
  class OtherUser final : public testing_support::ForwardingHost {
   public:
    using ForwardingHost::ForwardingHost;
    uid_t UserId() override { return ::geteuid() + 4711; }
  };
  OtherUser other{static_cast<platform::Host&>(host)};
  const struct {
    mode_t directory;
    bool asOwner;
    bool made;
  } cases[] = {{01777, false, false}, {01777, true, true}, {0777, false, true}};
  for (const auto& row : cases) {
    drive.Write("WORK/A.DAT", "a");
    stdfs::remove(drive.Path() / "WORK/A.OLD");
    ASSERT_EQ(::chmod((drive.Path() / "WORK").c_str(), row.directory), 0);
    platform::DosFs linking(row.asOwner ? static_cast<platform::Host&>(host) : other,
                            platform::FsSettings{{{'C', drive.Path().string()}}, {}});
    EXPECT_EQ(linking.Link("A.DAT", "A.OLD"), row.made) << std::oct << row.directory;
    EXPECT_EQ(drive.Exists("WORK/A.OLD"), row.made) << std::oct << row.directory;
  }
  ASSERT_EQ(::chmod((drive.Path() / "WORK").c_str(), 0755), 0);
}

}  // namespace
