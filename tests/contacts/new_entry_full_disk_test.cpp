// A new entry on a disk that has no room for it: wherever the disk runs out, the contact file
// stays as it was, byte for byte, and the user reads "Disk full".
#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contacts/insert_in_order.h"
#include "data/contact_record.h"
#include "platform/dos_error.h"
#include "platform/key.h"
#include "shell/fatal_report.h"
#include "support/app_fixture.h"
#include "support/fault_host.h"
#include "support/generator.h"

namespace {

using data::ContactRecord;
using testing_support::FaultHost;
using testing_support::Person;
using testing_support::RecordBytes;

class NewEntryFullDiskTest : public testing_support::AppFixture {
 protected:
  NewEntryFullDiskTest() {
    UseDataDirectory("DATA");
    MapFloppy(host);
  }
  // The file layer goes before the host it stands on.
  ~NewEntryFullDiskTest() override {
    app.reset();
    fs.reset();
  }
  bool ScreenShows(const std::string& text) const {
    for (int row = 1; row <= platform::kRows; ++row)
      if (RowText(row).find(text) != std::string::npos) return true;
    return false;
  }
  FaultHost host;
};

TEST_F(NewEntryFullDiskTest, NoRoomAnywhereLeavesTheFileAsItWas) {
  const std::vector<data::ContactRecord> file = {
      Person('1', "BAKER", "Bob"), Person('1', "MILLER", "Mia"), Person('1', "YATES", "Yves")};
  const struct {
    const char* name;
    data::ContactRecord added;
  } cases[] = {{"front", Person('1', "ADAMS", "Ann")},
               {"middle", Person('1', "LANE", "Lou")},
               {"end", Person('1', "ZANE", "Zoe")}};
  const std::string before = RecordBytes(file);
  for (const auto& c : cases) {
    for (const int error : {ENOSPC, EFBIG}) {
      // Room for nothing, for part of a record, and on up to room for everything the command
      // writes; the last run is the first that finds enough.
      bool fitted = false;
      for (long long room = 0; !fitted; room += data::kContactRecordLength / 2) {
        WriteHostFile("DATA/CONTACTS.DAT", before);
        host.LimitSpace(room, error);
        app->currentRecord = c.added;
        try {
          contacts::InsertRecordInOrder(*app);
          fitted = true;
        } catch (const platform::DosError& failure) {
          EXPECT_EQ(failure.Number(), platform::dos::kDiskFull) << c.name << " room " << room;
          fs->CloseAll();
          EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), before) << c.name << " room " << room;
          terminal.Add(platform::keys::kEnter);
          shell::WriteFatalReport(*app, failure);
          EXPECT_TRUE(ScreenShows("Disk full in module ")) << c.name << " room " << room;
          screen.Cls();
        }
        host.Heal();
        ASSERT_LT(room, 100 * data::kContactRecordLength) << c.name;
      }
      EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT").size(), before.size() + 418) << c.name;
    }
  }
}

}  // namespace
