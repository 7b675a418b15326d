// A data file put in place whole: whatever fails on the way, the old file stays as it was,
// the temporary file is closed and gone, and the error reaches the caller.
#include "data/whole_file.h"

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/record_file.h"
#include "platform/dos_error.h"
#include "support/app_fixture.h"
#include "support/fault_host.h"
#include "support/generator.h"

namespace {

using testing_support::HostCall;

class WholeFileTest : public testing_support::AppFixture {};

TEST_F(WholeFileTest, PutInPlaceReplacesTheFileAndKeepsTheNewOneHeld) {
  UseDataDirectory("DATA");
  WriteHostFile("DATA/CONTACTS.DAT",
                testing_support::RecordBytes(testing_support::GenerateContacts(2)));
  const std::string bytes = testing_support::RecordBytes(testing_support::GenerateContacts(5, 7));
  const int held = data::PutInPlace(*app, "temp.$$$", data::kContactsFile, bytes);
  EXPECT_TRUE(fs->IsOpen(held));
  fs->Close(held);
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), bytes);
  EXPECT_FALSE(HostFileExists("DATA/TEMP.$$$"));
}

TEST_F(WholeFileTest, AFailureLeavesTheOldFileAndNoTemporaryFile) {
  testing_support::FaultHost host;
  struct Case {
    const char* name;
    std::function<void()> fault;
  };
  const std::vector<Case> cases = {
      {"the replace fails", [&] { host.Fail(HostCall::kRename, EIO); }},
      {"the disk is full", [&] { host.LimitSpace(1000); }},
      {"the flush fails", [&] { host.Fail(HostCall::kFsync, EIO); }},
  };
  MapFloppy(host);
  UseDataDirectory("DATA");
  for (const Case& c : cases) {
    const std::string old = testing_support::RecordBytes(testing_support::GenerateContacts(3));
    WriteHostFile("DATA/CONTACTS.DAT", old);
    const std::string bytes = testing_support::RecordBytes(testing_support::GenerateContacts(4, 9));
    c.fault();
    EXPECT_THROW(fs->Close(data::PutInPlace(*app, "temp.$$$", data::kContactsFile, bytes)),
                 platform::DosError)
        << c.name;
    host.Heal();
    EXPECT_EQ(fs->OpenCount(), 0) << c.name << ": the temporary file is still open";
    EXPECT_FALSE(HostFileExists("DATA/TEMP.$$$")) << c.name << ": the temporary file is left";
    EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), old) << c.name;
    fs->CloseAll();
  }
}

}  // namespace
