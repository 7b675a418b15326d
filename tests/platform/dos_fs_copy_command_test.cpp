// The copy command: what a DOS command interpreter would have said at the cursor.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/file_copy.h"
#include "support/dos_fs_fixture.h"

namespace {

using testing_support::DosFsFixture;
using testing_support::FaultHost;
using testing_support::HostCall;
using testing_support::TempDir;

// The tests reach the fixture's drive directory as C: and call Remake to map further drives for
// the copy to go to.
class DosFsCopyCommandTest : public DosFsFixture {};

// The rows share one source and one floppy directory and run in order. The backup made by the
// first row must therefore outlive the failures after it, which the checks below the loop confirm.
TEST_F(DosFsCopyCommandTest, SaysWhatHappened) {
  TempDir floppy;
  drive.Write("DATA/CONTACTS.DAT", "contacts");
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    // Null in the rows that need no host fault, so the loop tests it before the call.
    void (*arrange)(FaultHost&);
    std::vector<std::string> lines;
  } cases[] = {
      {"copied",
       "C:\\DATA\\contacts.dat",
       "a:\\contacts.bak",
       nullptr,
       {"        1 file(s) copied"}},
      {"missing source",
       "C:\\DATA\\keywords.dat",
       "a:\\keywords.bak",
       nullptr,
       {"File not found - C:\\DATA\\keywords.dat"}},
      {"unmapped drive",
       "C:\\DATA\\contacts.dat",
       "b:\\contacts.bak",
       nullptr,
       {"Invalid drive - set BRINDLOW_DRIVE_B to map B:"}},
      {"drive without its directory",
       "C:\\DATA\\contacts.dat",
       "d:\\contacts.bak",
       nullptr,
       {"Not ready writing drive D"}},
      {"disk full",
       "C:\\DATA\\contacts.dat",
       "a:\\full.bak",
       [](FaultHost& h) { h.Fail(HostCall::kPwrite, ENOSPC); },
       {"Insufficient disk space"}},
      {"onto itself",
       "C:\\DATA\\contacts.dat",
       "\\data\\CONTACTS.DAT",
       nullptr,
       {"File cannot be copied onto itself"}},
  };
  for (const auto& row : cases) {
    platform::FsSettings settings;
    settings.drives['A'] = floppy.Path().string();
    // D: is mapped to a directory that does not exist, while B: is not mapped at all; the two give
    // different messages.
    settings.drives['D'] = floppy.HostPath("ABSENT");
    Remake(settings);
    // Clears a fault before the row sets its own, so that no row fails for the reason of another.
    host.Heal();
    if (row.arrange) row.arrange(host);
    EXPECT_EQ(platform::CopyCommand(*fs, row.from, row.to), row.lines) << row.name;
    host.Heal();
    for (const std::string& line : row.lines) EXPECT_LE(line.size(), 65u) << row.name;
  }
  EXPECT_EQ(floppy.Read("CONTACTS.BAK"), "contacts");
  EXPECT_FALSE(floppy.Exists("FULL.BAK"));  // no half-written copy stays
  // The last row names the source itself without a drive and in other case; the refusal must come
  // before the file is touched.
  EXPECT_EQ(drive.Read("DATA/CONTACTS.DAT"), "contacts");
}

}  // namespace

namespace {

// The copy goes to a file of its own beside the target and takes the target's place only
// when it is whole: a full disk leaves the earlier backup as it was, and nothing else.
TEST_F(DosFsCopyCommandTest, ACopyCutShortLeavesTheEarlierTargetWhole) {
  TempDir floppy;
  // Length and content both differ from the earlier backup, so a partly replaced target could not
  // pass for either one.
  drive.Write("DATA/CONTACTS.DAT", std::string(5000, 'n'));
  floppy.Write("CONTACTS.BAK", "the earlier backup");
  platform::FsSettings settings;
  settings.drives['A'] = floppy.Path().string();
  Remake(settings);
  host.Fail(HostCall::kPwrite, ENOSPC);
  EXPECT_EQ(platform::CopyCommand(*fs, "C:\\DATA\\contacts.dat", "a:\\contacts.bak"),
            std::vector<std::string>{"Insufficient disk space"});
  host.Heal();
  EXPECT_EQ(floppy.Read("CONTACTS.BAK"), "the earlier backup");
  // The interim file has this fixed name in the target's directory and must be gone after a
  // failure as well as after a success.
  EXPECT_FALSE(floppy.Exists("COPY.$$$"));

  // The same copy succeeds once the fault is gone, so the failed attempt left nothing behind that
  // blocks a retry.
  EXPECT_EQ(platform::CopyCommand(*fs, "C:\\DATA\\contacts.dat", "a:\\contacts.bak"),
            std::vector<std::string>{"        1 file(s) copied"});
  EXPECT_EQ(floppy.Read("CONTACTS.BAK"), std::string(5000, 'n'));
  EXPECT_FALSE(floppy.Exists("COPY.$$$"));
}

}  // namespace
