// Other users: locks held while files are open, error 70 and its retry, and the sharing of
// one lock by the opens of one process.
#include <array>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "support/dos_fs_fixture.h"
#include "support/foreign_lock.h"

namespace {

using platform::LockKind;
using testing_support::DosFsFixture;
using testing_support::ForeignLock;

// Checks how DosFs locks files against other users. ForeignLock plays the other user, holding a
// lock on a host path or probing whether one could be had, while fs opens the same file by its DOS
// name. The two CONTACTS.DAT files differ in content, so what is read back tells which one an open
// ended on. Each is 4 bytes, one full record at the record length used here.
class DosFsLocksTest : public DosFsFixture {
 protected:
  DosFsLocksTest() {
    drive.Write("OLD/CONTACTS.DAT", "old!");
    drive.Write("NEW/CONTACTS.DAT", "new!");
  }
  std::string Path(const char* relative) { return drive.HostPath(relative); }
};

// Opens that can write shut out other readers as well; an input open shuts out only writers.
TEST_F(DosFsLocksTest, OpenFilesHoldLocksOfTheirKind) {
  struct Case {
    const char* name;
    void (*open)(platform::DosFs&);
    bool otherMayRead;
  } cases[] = {
      {"random", [](platform::DosFs& d) { d.OpenRandom(1, "C:\\OLD\\CONTACTS.DAT", 4); }, false},
      {"output", [](platform::DosFs& d) { d.OpenOutput(1, "C:\\OLD\\CONTACTS.DAT"); }, false},
      {"append", [](platform::DosFs& d) { d.OpenAppend(1, "C:\\OLD\\CONTACTS.DAT"); }, false},
      {"input", [](platform::DosFs& d) { d.OpenInput(1, "C:\\OLD\\CONTACTS.DAT"); }, true},
  };
  for (const auto& row : cases) {
    row.open(*fs);
    EXPECT_EQ(ForeignLock::CanLock(Path("OLD/CONTACTS.DAT"), LockKind::kRead), row.otherMayRead)
        << row.name;
    EXPECT_FALSE(ForeignLock::CanLock(Path("OLD/CONTACTS.DAT"), LockKind::kWrite)) << row.name;
    fs->Close(1);
    // Close must give the lock up at once; the next row opens the same file again.
    EXPECT_TRUE(ForeignLock::CanLock(Path("OLD/CONTACTS.DAT"), LockKind::kWrite)) << row.name;
  }
}

TEST_F(DosFsLocksTest, AnotherUsersLockIsError70ForEveryOperation) {
  struct Case {
    const char* name;
    // The weakest foreign lock that must stop the operation. A reader is enough for those that
    // change the file, but input gets along with readers, so its row needs a writer.
    LockKind held;
    void (*act)(platform::DosFs&);
  } cases[] = {
      {"random", LockKind::kRead,
       [](platform::DosFs& d) { d.OpenRandom(1, "\\old\\contacts.dat", 4); }},
      {"input", LockKind::kWrite,
       [](platform::DosFs& d) { d.OpenInput(1, "\\old\\contacts.dat"); }},
      {"delete", LockKind::kRead, [](platform::DosFs& d) { d.Kill("\\old\\contacts.dat"); }},
      {"rename", LockKind::kRead,
       [](platform::DosFs& d) { d.Rename("\\old\\contacts.dat", "\\old\\x.dat"); }},
      {"replace", LockKind::kRead,
       [](platform::DosFs& d) { d.Replace("\\new\\contacts.dat", "\\old\\contacts.dat"); }},
      {"delete by wildcard", LockKind::kRead,
       [](platform::DosFs& d) { d.KillMatching("\\old", "*.dat"); }},
  };
  for (const auto& row : cases) {
    // Lives for one round, so the next row can take its own kind of lock.
    ForeignLock lock(Path("OLD/CONTACTS.DAT"), row.held);
    EXPECT_EQ(ErrorOf([&] { row.act(*fs); }), platform::dos::kPermissionDenied) << row.name;
    // A refused open must not leave its file number in use.
    EXPECT_EQ(fs->OpenCount(), 0) << row.name;
    EXPECT_EQ(drive.Read("OLD/CONTACTS.DAT"), "old!") << row.name;
  }
}

TEST_F(DosFsLocksTest, AFileReplacedBetweenTheOpenAndTheLockIsOpenedAgain) {
  // Another user puts a finished copy in the file's place (as a delete or a merge does) while
  // this open is between its open and its lock: the open must end on the new file.
  host.BeforeNextLock(
      [&] { std::filesystem::rename(Path("NEW/CONTACTS.DAT"), Path("OLD/CONTACTS.DAT")); });
  // The rename runs before the lock is taken, so the file opened first no longer has the name.
  // Locking it would guard a file that others can no longer reach by that name.
  fs->OpenRandom(1, "C:\\OLD\\CONTACTS.DAT", 4);
  std::array<char, 4> record{};
  fs->Get(1, 1, record);
  EXPECT_EQ(std::string(record.data(), record.size()), "new!");
  // Record 2 starts at byte 4, right behind "new!". Had the open stayed on the old file, these
  // bytes would be missing from the one now in place.
  fs->Put(1, 2, std::span<const char>("more", 4));
  fs->CloseAll();
  EXPECT_EQ(drive.Read("OLD/CONTACTS.DAT"), "new!more") << "written to the file in place";
}

TEST_F(DosFsLocksTest, ReadersShareAFile) {
  ForeignLock lock(Path("OLD/CONTACTS.DAT"), LockKind::kRead);
  fs->OpenInput(1, "C:\\OLD\\CONTACTS.DAT");
  EXPECT_EQ(fs->LineInput(1), "old!");
}

TEST_F(DosFsLocksTest, RetryFormsTheNameAgainUntilTheFileIsFree) {
  std::string dataPath = "C:\\OLD\\";
  // Stays held to the end, so the open can succeed only through the NEW directory.
  auto lock = std::make_unique<ForeignLock>(Path("OLD/CONTACTS.DAT"), LockKind::kRead);
  // Held by pointer so that the hook can release it in the middle of the open.
  auto newLock = std::make_unique<ForeignLock>(Path("NEW/CONTACTS.DAT"), LockKind::kRead);
  int asked = 0;
  fs->SetRetryHook([&](const platform::DosError& error) {
    EXPECT_EQ(error.Number(), platform::dos::kPermissionDenied);
    ++asked;
    if (asked == 1) dataPath = "C:\\NEW\\";  // the next try goes to the new directory
    if (asked == 2) newLock.reset();
    return platform::RetryAnswer::kRetry;
  });
  // Try 1 meets the lock in OLD and the hook changes dataPath; try 2 meets the lock in NEW and the
  // hook frees it; try 3 succeeds, so the hook is asked twice. This needs a name built from
  // dataPath at each try, where a finished string would keep pointing to OLD.
  fs->OpenRandom(1, platform::FileName::Under(dataPath, "contacts.dat"), 4);
  EXPECT_EQ(asked, 2);
  std::string record(4, ' ');
  fs->Get(1, 1, record);
  EXPECT_EQ(record, "new!");
}

TEST_F(DosFsLocksTest, HookThatGivesUpOrThrowsLeavesNothingOpen) {
  ForeignLock lock(Path("OLD/CONTACTS.DAT"), LockKind::kRead);
  // An unrelated open file, there to show below that CloseAll inside the hook really closes it and
  // frees its lock.
  fs->OpenRandom(2, "C:\\NEW\\CONTACTS.DAT", 4);
  fs->SetRetryHook([](const platform::DosError&) { return platform::RetryAnswer::kFail; });
  EXPECT_EQ(ErrorOf([&] { fs->OpenRandom(1, "C:\\OLD\\CONTACTS.DAT", 4); }),
            platform::dos::kPermissionDenied);
  EXPECT_FALSE(fs->IsOpen(1));

  struct Abandoned {};
  // The hook calls back into fs while Kill is still running, then leaves by an exception. Kill
  // must cope with its open files vanishing and let the exception through unchanged.
  fs->SetRetryHook([&](const platform::DosError&) -> platform::RetryAnswer {
    fs->CloseAll();
    throw Abandoned{};
  });
  EXPECT_THROW(fs->Kill("C:\\OLD\\CONTACTS.DAT"), Abandoned);
  EXPECT_EQ(fs->OpenCount(), 0);
  EXPECT_TRUE(ForeignLock::CanLock(Path("NEW/CONTACTS.DAT"), LockKind::kWrite));
  lock.Release();
  // The throwing hook is still set, but the lock is free now, so it is not asked.
  fs->OpenRandom(1, "C:\\OLD\\CONTACTS.DAT", 4);
  EXPECT_TRUE(fs->IsOpen(1));
}

TEST_F(DosFsLocksTest, OneProcessSharesItsLockUntilTheLastClose) {
  fs->OpenInput(1, "C:\\OLD\\CONTACTS.DAT");
  // Another spelling of the same file must find the lock already held.
  fs->OpenInput(2, "c:\\old\\contacts.dat");
  EXPECT_FALSE(ForeignLock::CanLock(Path("OLD/CONTACTS.DAT"), LockKind::kWrite));
  EXPECT_TRUE(ForeignLock::CanLock(Path("OLD/CONTACTS.DAT"), LockKind::kRead));
  fs->OpenRandom(3, "C:\\OLD\\CONTACTS.DAT", 4);  // upgrades the shared lock
  EXPECT_FALSE(ForeignLock::CanLock(Path("OLD/CONTACTS.DAT"), LockKind::kRead));
  fs->Put(3, 1, std::string_view("NEW?"));
  // File 1 was opened before the Put and still sees the new bytes, so an input open must not serve
  // contents read earlier.
  EXPECT_EQ(fs->LineInput(1), "NEW?");
  fs->Close(3);
  fs->Close(1);
  // File 2 only reads, yet the lock stays exclusive: it is not lowered when the writer closes,
  // only dropped with the last close.
  EXPECT_FALSE(ForeignLock::CanLock(Path("OLD/CONTACTS.DAT"), LockKind::kRead));
  fs->Close(2);
  EXPECT_TRUE(ForeignLock::CanLock(Path("OLD/CONTACTS.DAT"), LockKind::kWrite));
}

TEST_F(DosFsLocksTest, UpgradeMeetingAnotherReaderIs70AndKeepsTheReadLock) {
  fs->OpenInput(1, "C:\\OLD\\CONTACTS.DAT");
  ForeignLock reader(Path("OLD/CONTACTS.DAT"), LockKind::kRead);
  EXPECT_EQ(ErrorOf([&] { fs->OpenRandom(2, "C:\\OLD\\CONTACTS.DAT", 4); }),
            platform::dos::kPermissionDenied);
  reader.Release();
  // With the other reader gone, only this process's own read lock can refuse the writer, so the
  // failed upgrade did not lose it.
  EXPECT_FALSE(ForeignLock::CanLock(Path("OLD/CONTACTS.DAT"), LockKind::kWrite));
  EXPECT_EQ(fs->LineInput(1), "old!");
}

// The process's own lock must not count as another user's. File 1 stays open through both the
// rename and the delete.
TEST_F(DosFsLocksTest, OwnOpenFilesMayBeDeletedAndRenamed) {
  fs->OpenRandom(1, "C:\\OLD\\CONTACTS.DAT", 4);
  fs->Rename("C:\\OLD\\CONTACTS.DAT", "C:\\OLD\\CONTACTS.OLD");
  fs->Kill("C:\\OLD\\CONTACTS.OLD");
  EXPECT_FALSE(drive.Exists("OLD/CONTACTS.OLD"));
}

}  // namespace
