// A merge reads its incoming files only, so that a write-protected drive A: serves.
#include <errno.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "diskutil/merge.h"
#include "keywords/keyword_files.h"
#include "support/app_fixture.h"
#include "support/fault_host.h"
#include "support/generator.h"

namespace {

using keyword_tests::KeywordBytes;
using testing_support::HostCall;
using testing_support::RecordBytes;

class MergeReadOnlyTest : public testing_support::AppFixture {
 protected:
  // Drive A: goes through the fault host, so a test can have opens on it refused.
  MergeReadOnlyTest() {
    MapFloppy(host);
    UseDataDirectory("DATA");
  }
  // The floppy directory may still be write-protected, and a user who is not root could not delete
  // its files, so its mode is restored before the fixture cleans up.
  ~MergeReadOnlyTest() override {
    ::chmod(HostFile("FLOPPY").c_str(), 0755);
    // host belongs to this class and is destroyed before the members of the base class, so app and
    // then fs have to be released here, users first.
    app.reset();
    fs.reset();  // before the host it uses
  }
  // The drive as a write-protected floppy: modes that a user who is not root meets, and a
  // host that refuses every open that could change a file on it, as a read-only mount does.
  void WriteProtect(int error) {
    for (const auto& entry : std::filesystem::directory_iterator(HostFile("FLOPPY")))
      ::chmod(entry.path().c_str(), 0444);
    ::chmod(HostFile("FLOPPY").c_str(), 0555);
    // Clears the fault of the previous case first, so that only the error given here applies.
    host.Heal();
    host.Fail(HostCall::kOpenForWriting, error, HostFile("FLOPPY").string());
  }

  testing_support::FaultHost host;
};

TEST_F(MergeReadOnlyTest, AWriteProtectedDriveIsMergedFrom) {
  // Expected results are written as indexes into this list, which works because the generator
  // returns people in the merge's sort order.
  const auto people = testing_support::GenerateContacts(6);
  const struct {
    const char* type;
    const char* contacts;
    const char* keywords;
    // EROFS is the answer of a read-only mount to an open for writing, EACCES that of file modes;
    // the merge has to get through with either.
    int error;
  } cases[] = {
      {"B", "CONTACTS.BAK", "KEYWORDS.BAK", EROFS},
      {"P", "CONTACTS.MER", "KEYWORDS.MER", EACCES},
  };
  for (const auto& c : cases) {
    ::chmod(HostFile("FLOPPY").c_str(), 0755);
    // Deleting entries needs write permission on the directory, which the previous case took away;
    // hence the mode is set back first.
    std::filesystem::remove_all(HostFile("FLOPPY"));
    std::filesystem::create_directories(HostFile("FLOPPY"));
    WriteHostFile("DATA/CONTACTS.DAT", RecordBytes({people[1], people[3]}));
    WriteHostFile("DATA/KEYWORDS.DAT", KeywordBytes({"golf"}));
    // Out of order on purpose, and person 3 is also in the current data: 1, 3 merged with 0, 3, 2
    // has to give 0, 1, 2, 3 with person 3 once.
    const std::string incoming = RecordBytes({people[0], people[3], people[2]});
    const std::string incomingKeywords = KeywordBytes({"chess", "golf"});
    WriteHostFile(std::string("FLOPPY/") + c.contacts, incoming);
    WriteHostFile(std::string("FLOPPY/") + c.keywords, incomingKeywords);
    // Has to follow the writing of the incoming files, which the new modes would refuse.
    WriteProtect(c.error);

    // The keys answer in turn: y to continue, a for the drive, then the letter for backup or
    // public files.
    terminal.Type(std::string("ya") + c.type);
    diskutil::MergeFloppyFiles(*app);
    EXPECT_EQ(terminal.Pending(), 0u) << c.type;
    EXPECT_EQ(fs->OpenCount(), 0) << c.type;
    EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"),
              RecordBytes({people[0], people[1], people[2], people[3]}))
        << c.type;
    EXPECT_EQ(ReadHostFile("DATA/KEYWORDS.DAT"), KeywordBytes({"chess", "golf"})) << c.type;
    EXPECT_EQ(ReadHostFile(std::string("FLOPPY/") + c.contacts), incoming) << c.type;
    EXPECT_EQ(ReadHostFile(std::string("FLOPPY/") + c.keywords), incomingKeywords) << c.type;
    EXPECT_FALSE(HostFileExists("DATA/TEMP.$$$")) << c.type;
  }
}

// The same on a drive that the kernel itself keeps read-only (a read-only bind mount), where
// the machine allows one.
TEST_F(MergeReadOnlyTest, AReadOnlyMountIsMergedFrom) {
  const auto people = testing_support::GenerateContacts(4);
  std::filesystem::create_directories(HostFile("STICK"));
  // Filled before mounting, because nothing can be written through the floppy directory once it is
  // read-only.
  WriteHostFile("STICK/CONTACTS.BAK", RecordBytes({people[0], people[2]}));
  WriteHostFile("STICK/KEYWORDS.BAK", KeywordBytes({"chess"}));
  const std::string floppy = HostFile("FLOPPY").string();
  // Mounting needs privileges that an ordinary test run lacks, so a failure skips the test.
  if (::mount(HostFile("STICK").c_str(), floppy.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    GTEST_SKIP() << "no bind mounts here";
  }
  // Stands between the two mount calls so that the skip after a failed remount also undoes the
  // first mount. MNT_DETACH takes the mount away even if something still uses it, before the
  // fixture removes its directories.
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{floppy};
  // Linux ignores MS_RDONLY when a bind mount is first made, so read-only takes this second call.
  if (::mount(nullptr, floppy.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
    GTEST_SKIP() << "no read-only remount here";
  }
  WriteHostFile("DATA/CONTACTS.DAT", RecordBytes({people[1], people[3]}));
  WriteHostFile("DATA/KEYWORDS.DAT", KeywordBytes({"golf"}));

  terminal.Type("yaB");
  diskutil::MergeFloppyFiles(*app);
  EXPECT_EQ(terminal.Pending(), 0u);
  EXPECT_EQ(fs->OpenCount(), 0);
  // People 0 and 2 from the mount fall between 1 and 3 of the data file, which gives the whole
  // list in order.
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), RecordBytes(people));
  EXPECT_EQ(ReadHostFile("DATA/KEYWORDS.DAT"), KeywordBytes({"chess", "golf"}));
  EXPECT_FALSE(HostFileExists("DATA/TEMP.$$$"));
}

}  // namespace
