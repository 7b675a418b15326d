// The disk utilities stopped at each of their file-changing calls in turn: the data files and
// the drive's files, read afresh, are each the one before the command or the one after it.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/contact_record.h"
#include "diskutil/backup.h"
#include "diskutil/merge.h"
#include "diskutil/merge_files.h"
#include "keywords/keyword_files.h"
#include "platform/key.h"
#include "support/app_fixture.h"
#include "support/crash_check.h"
#include "support/generator.h"

namespace {

using data::ContactRecord;
using keyword_tests::KeywordBytes;
using platform::Char;
using platform::Key;
using testing_support::CrashCase;
using testing_support::RecordBytes;

std::vector<Key> Keys(std::string_view typed) {
  std::vector<Key> keys;
  for (char c : typed) keys.push_back(Char(c));
  return keys;
}

class DiskUtilityCrashTest : public testing_support::AppFixture {
 protected:
  DiskUtilityCrashTest() {
    MapFloppy();
    UseDataDirectory("DATA");
  }

  // Two dozen current contacts in no order, with keywords, and a backup on A: that shares a
  // few of them; the drive also holds older backup and merge files.
  void Arrange() {
    std::vector<data::ContactRecord> current = testing_support::GenerateContacts(24, 4);
    std::vector<data::ContactRecord> incoming = testing_support::GenerateContacts(16, 9);
    incoming[2] = current[5];
    incoming[9] = current[11];
    for (std::size_t i = 0; i < current.size(); i += 3) data::SetField(current[i].keyword1, "golf");
    WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(current));
    WriteHostFile("DATA/KEYWORDS.DAT", KeywordBytes({"tennis", "golf", "~diary", "chess"}));
    WriteHostFile("FLOPPY/CONTACTS.BAK", RecordBytes(incoming));
    WriteHostFile("FLOPPY/KEYWORDS.BAK", KeywordBytes({"bridge", "GOLF", "archery"}));
    WriteHostFile("FLOPPY/CONTACTS.MER", RecordBytes({current[1]}));
    WriteHostFile("FLOPPY/KEYWORDS.MER", KeywordBytes({"old"}));
    for (const char* leftover :
         {"DATA/CONTACTS.OLD", "DATA/KEYWORDS.OLD", "DATA/TEMP.$$$", "DATA/TEMPSORT.$$$",
          "WORK/TEMP.$$$", "WORK/TEMPKEY.$$$", "FLOPPY/COPY.$$$"})
      std::filesystem::remove(HostFile(leftover));
  }
};

TEST_F(DiskUtilityCrashTest, MergeBackupAndMergeFilesLeaveEachFileOldOrNew) {
  const std::vector<std::string> files = {"DATA/CONTACTS.DAT",   "DATA/KEYWORDS.DAT",
                                          "FLOPPY/CONTACTS.BAK", "FLOPPY/KEYWORDS.BAK",
                                          "FLOPPY/CONTACTS.MER", "FLOPPY/KEYWORDS.MER"};
  auto arrange = [this] { Arrange(); };
  const std::vector<CrashCase> cases = {
      // Stopped by Esc before its first pass, the re-sort leaves the merged file as the merge
      // put it in place: that is a finished merge too.
      {"merge with its re-sort",
       arrange,
       Keys("yab"),
       [](app::App& a) { diskutil::MergeFloppyFiles(a); },
       {[] {
         std::vector<Key> k = Keys("yab");
         k.push_back(platform::keys::kEsc);
         return k;
       }()},
       files},
      {"backup", arrange, Keys("a"), [](app::App& a) { diskutil::BackupToFloppy(a); }, {}, files},
      {"public merge files",
       arrange,
       Keys("a"),
       [](app::App& a) { diskutil::WriteMergeFiles(a, "contacts.dat"); },
       {},
       files},
  };
  platform::FsSettings settings;
  settings.drives['C'] = Root().string();
  settings.drives['A'] = HostFile("FLOPPY").string();
  testing_support::CrashCheck check(Root(), settings, app->dataPath);
  for (const CrashCase& c : cases) check.ExpectOldOrNewAtEveryStop(c);
}

}  // namespace
