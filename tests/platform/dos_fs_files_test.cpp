// Whole-file operations: temporary files, delete, delete by wildcard, rename, replace, link
// and copy.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "support/dos_fs_fixture.h"

namespace {

using testing_support::DosFsFixture;
using testing_support::HostCall;

// Runs DosFs file operations against real files in a host directory. The drive object plants and
// reads host files directly, fs is called with DOS names, and host can be told to fail chosen
// calls. A name without a directory lands in WORK, and new names reach the disk in upper case.
// ErrorOf turns a thrown DOS error into its number, with 0 for success.
class DosFsFilesTest : public DosFsFixture {};

TEST_F(DosFsFilesTest, FreshTemporaryFilesLoseLeftoversKeptOnesDoNot) {
  struct Case {
    const char* name;
    platform::TempFile temp;
    bool output;
    long long lengthAfterOpen;
  } cases[] = {
      {"fresh random", platform::TempFile::kFresh, false, 0},
      {"fresh output", platform::TempFile::kFresh, true, 0},
      {"kept random", platform::TempFile::kKeep, false, 8},
  };
  for (const auto& row : cases) {
    // Written again for each row, because a fresh open has emptied it. The text is 8 bytes, which
    // is the length a kept file must still show.
    drive.Write("WORK/TEMP.$$$", "leftover");
    if (row.output) {
      fs->OpenOutput(1, "temp.$$$", row.temp);
    } else {
      // Length counts bytes, so the kept row gives 8 and not the 2 records of 4 bytes.
      fs->OpenRandom(1, "temp.$$$", 4, row.temp);
    }
    EXPECT_EQ(fs->Length(1), row.lengthAfterOpen) << row.name;
    fs->Close(1);
  }
}

// The link belongs to the running user, yet the opens that keep the contents are refused: for
// these names ownership does not excuse a link.
TEST_F(DosFsFilesTest, TemporaryFilesAreNeverOpenedThroughALink) {
  drive.Write("SECRET.TXT", "secret");
  struct Case {
    const char* name;
    void (*open)(platform::DosFs&);
    int expected;
  } cases[] = {
      {"fresh random", [](platform::DosFs& d) { d.OpenRandom(1, "LINK.$$$", 4); }, 0},
      {"fresh output", [](platform::DosFs& d) { d.OpenOutput(1, "link.$$$"); }, 0},
      {"kept random",
       [](platform::DosFs& d) { d.OpenRandom(1, "LINK.$$$", 4, platform::TempFile::kKeep); },
       platform::dos::kPathFileAccess},
      {"input", [](platform::DosFs& d) { d.OpenInput(1, "LINK.$$$"); },
       platform::dos::kPathFileAccess},
      {"append", [](platform::DosFs& d) { d.OpenAppend(1, "LINK.$$$"); },
       platform::dos::kPathFileAccess},
  };
  for (const auto& row : cases) {
    // Removes the link itself and not its target. create_symlink fails on a name that exists, and
    // a fresh open has left a plain file here.
    std::filesystem::remove(drive.Path() / "WORK/LINK.$$$");
    std::filesystem::create_symlink(drive.Path() / "SECRET.TXT", drive.Path() / "WORK/LINK.$$$");
    EXPECT_EQ(ErrorOf([&] { row.open(*fs); }), row.expected) << row.name;
    // A fresh one replaces the link by a file of its own.
    EXPECT_EQ(std::filesystem::is_symlink(drive.Path() / "WORK/LINK.$$$"), row.expected != 0)
        << row.name;
    // The fresh rows succeed and leave number 1 open, which the next row needs.
    fs->CloseAll();
    EXPECT_EQ(drive.Read("SECRET.TXT"), "secret") << row.name;
  }
}

TEST_F(DosFsFilesTest, KillMatchingDeletesOnlyMatchingFiles) {
  for (const char* name :
       {"contacts.old", "KEYWORDS.OLD", "x.Old", "keep.dat", "old", "a.old.txt"}) {
    drive.Write(std::string("DATA/") + name, "x");
  }
  // Fits the pattern by name, but a directory must survive.
  drive.MakeDirectory("DATA/DIR.OLD");
  fs->KillMatching("C:\\DATA\\", "*.old");
  for (const char* gone : {"contacts.old", "KEYWORDS.OLD", "x.Old"}) {
    EXPECT_FALSE(drive.Exists(std::string("DATA/") + gone)) << gone;
  }
  for (const char* kept : {"keep.dat", "old", "a.old.txt", "DIR.OLD"}) {
    EXPECT_TRUE(drive.Exists(std::string("DATA/") + kept)) << kept;
  }
  // Only DIR.OLD still fits, and a directory does not count as a match, so this is "file not
  // found". The directory is also accepted without its final backslash.
  EXPECT_EQ(ErrorOf([&] { fs->KillMatching("C:\\DATA", "*.old"); }), platform::dos::kFileNotFound);
  EXPECT_EQ(ErrorOf([&] { fs->KillMatching("C:\\NODIR", "*.old"); }), platform::dos::kPathNotFound);
}

TEST_F(DosFsFilesTest, RenameMovesWithinADriveNeverOverAFile) {
  drive.Write("DATA/TEMP.$$$", "t");
  drive.MakeDirectory("BACK");
  fs->Rename("C:\\DATA\\temp.$$$", "C:\\BACK\\contacts.dat");
  EXPECT_EQ(drive.Read("BACK/CONTACTS.DAT"), "t");
  EXPECT_FALSE(drive.Exists("DATA/TEMP.$$$"));
  EXPECT_EQ(ErrorOf([&] { fs->Rename("C:\\DATA\\temp.$$$", "C:\\DATA\\x"); }),
            platform::dos::kFileNotFound);
}

TEST_F(DosFsFilesTest, RenameWithoutNoReplaceOnTheHostStillNeverReplaces) {
  // EINVAL is what a file system without a no-replace rename answers, so Rename has to reach its
  // result another way.
  host.Fail(HostCall::kRenameNoReplace, EINVAL);
  drive.Write("DATA/A", "a");
  drive.Write("DATA/B", "b");
  fs->Rename("C:\\DATA\\A", "C:\\DATA\\C");
  EXPECT_EQ(drive.Read("DATA/C"), "a");
  // With hard links refused too, a taken name must still be an error and a free one must still
  // work.
  host.Fail(HostCall::kLink, EPERM);
  EXPECT_EQ(ErrorOf([&] { fs->Rename("C:\\DATA\\C", "C:\\DATA\\b"); }),
            platform::dos::kFileAlreadyExists);
  // Also shows that the refused rename left its source C in place.
  fs->Rename("C:\\DATA\\C", "C:\\DATA\\D");
  EXPECT_EQ(drive.Read("DATA/D"), "a");
  EXPECT_EQ(drive.Read("DATA/B"), "b");
}

TEST_F(DosFsFilesTest, ReplacePutsTheFinishedFileInPlace) {
  drive.Write("DATA/CONTACTS.DAT", "old");
  drive.Write("DATA/TEMP.$$$", "new");
  fs->Replace("C:\\DATA\\temp.$$$", "C:\\DATA\\contacts.dat");
  EXPECT_EQ(drive.Read("DATA/CONTACTS.DAT"), "new");
  EXPECT_FALSE(drive.Exists("DATA/TEMP.$$$"));
  // The first Replace used up its source, so a new one is needed to try a target that does not
  // exist yet.
  drive.Write("DATA/TEMP.$$$", "newer");
  fs->Replace("C:\\DATA\\temp.$$$", "C:\\DATA\\fresh.dat");
  EXPECT_EQ(drive.Read("DATA/FRESH.DAT"), "newer");
}

TEST_F(DosFsFilesTest, LinkGivesASecondNameOrSaysTheHostHasNone) {
  drive.Write("DATA/CONTACTS.DAT", "c");
  EXPECT_TRUE(fs->Link("C:\\DATA\\contacts.dat", "C:\\DATA\\contacts.old"));
  EXPECT_EQ(drive.Read("DATA/CONTACTS.OLD"), "c");
  EXPECT_EQ(ErrorOf([&] { fs->Link("C:\\DATA\\contacts.dat", "C:\\DATA\\contacts.old"); }),
            platform::dos::kFileAlreadyExists);
  for (int error : {EPERM, EOPNOTSUPP, EXDEV}) {
    // Clears the failure of the round before, so each error is tried by itself.
    host.Heal();
    host.Fail(HostCall::kLink, error);
    EXPECT_FALSE(fs->Link("C:\\DATA\\contacts.dat", "C:\\DATA\\other.old")) << error;
  }
}

TEST_F(DosFsFilesTest, CopyCreatesOrEmptiesTheTarget) {
  drive.Write("DATA/CONTACTS.DAT", "0123456789");
  fs->Copy("C:\\DATA\\contacts.dat", "C:\\contacts.bak");
  EXPECT_EQ(drive.Read("CONTACTS.BAK"), "0123456789");
  // Shorter than the first copy on purpose: a target not emptied would read "abc3456789".
  drive.Write("DATA/CONTACTS.DAT", "abc");
  fs->Copy("C:\\DATA\\contacts.dat", "C:\\contacts.bak");
  EXPECT_EQ(drive.Read("CONTACTS.BAK"), "abc");
}

TEST_F(DosFsFilesTest, CopyOfAnOpenFileSeesItsWrites) {
  drive.MakeDirectory("DATA");
  fs->OpenRandom(1, "C:\\DATA\\CONTACTS.DAT", 3);
  // Record 2 of length 3 starts at byte 3, so bytes 0 to 2 are a gap that reads as zeros. The file
  // stays open during the copy, which must see this write without a Close.
  fs->Put(1, 2, std::string_view("xyz"));
  fs->Copy("C:\\DATA\\contacts.dat", "C:\\contacts.bak");
  EXPECT_EQ(drive.Read("CONTACTS.BAK"), std::string(3, '\0') + "xyz");
}

}  // namespace
