// The disk utilities stopped at each of their file-changing calls in turn, and with a power
// cut at each: the data files and the drive's files, read afresh, are each the one before the
// command or the one after it, and every keyword a contact carries is in the keyword file.
#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/contact_record.h"
#include "data/record_file.h"
#include "diskutil/backup.h"
#include "diskutil/merge.h"
#include "diskutil/merge_files.h"
#include "keywords/keyword_files.h"
#include "platform/code_page.h"
#include "platform/key.h"
#include "support/app_fixture.h"
#include "support/crash_check.h"
#include "support/fault_host.h"
#include "support/generator.h"

namespace {

using data::ContactRecord;
using keyword_tests::KeywordBytes;
using platform::Char;
using platform::Key;
using testing_support::CrashCase;
using testing_support::RecordBytes;
using Files = std::map<std::string, std::optional<std::string>>;

std::string KeywordKey(std::string_view text) {
  return platform::UpperCase(data::Trim(text));
}

// Every keyword that a contact of CONTACTS.DAT carries is listed in KEYWORDS.DAT.
std::string KeywordsOfEveryContactListed(const Files& files) {
  const std::optional<std::string>& contacts = files.at("DATA/CONTACTS.DAT");
  const std::optional<std::string>& keywords = files.at("DATA/KEYWORDS.DAT");
  if (!contacts) return "";
  std::set<std::string> listed;
  for (std::size_t at = 0; keywords && at + data::kKeywordRecordLength <= keywords->size();
       at += data::kKeywordRecordLength)
    listed.insert(KeywordKey(keywords->substr(at, data::kKeywordRecordLength)));
  for (std::size_t at = 0; at + sizeof(ContactRecord) <= contacts->size();
       at += sizeof(ContactRecord)) {
    ContactRecord record;
    std::memcpy(&record, contacts->data() + at, sizeof record);
    for (const auto* slot : {&record.keyword1, &record.keyword2, &record.keyword3}) {
      const std::string key = KeywordKey(data::FieldText(*slot));
      if (!key.empty() && !listed.contains(key))
        return "a contact carries " + key + ", which KEYWORDS.DAT does not list";
    }
  }
  return "";
}

// The keywords that the records carry, as a keyword file lists them.
std::vector<std::string> KeywordsOf(const std::vector<ContactRecord>& records) {
  std::set<std::string> keys;
  for (const ContactRecord& record : records) {
    for (const auto* slot : {&record.keyword1, &record.keyword2, &record.keyword3}) {
      if (const std::string key = KeywordKey(data::FieldText(*slot)); !key.empty())
        keys.insert(key);
    }
  }
  return {keys.begin(), keys.end()};
}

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
    // A keyword that only the incoming files know, carried by some of the added contacts.
    for (std::size_t i = 0; i < incoming.size(); i += 4)
      data::SetField(incoming[i].keyword2, "bridge");
    std::vector<std::string> currentWords = KeywordsOf(current);
    currentWords.push_back("~diary");
    std::vector<std::string> incomingWords = KeywordsOf(incoming);
    incomingWords.push_back("archery");
    WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(current));
    WriteHostFile("DATA/KEYWORDS.DAT", KeywordBytes(currentWords));
    WriteHostFile("FLOPPY/CONTACTS.BAK", RecordBytes(incoming));
    WriteHostFile("FLOPPY/KEYWORDS.BAK", KeywordBytes(incomingWords));
    WriteHostFile("FLOPPY/CONTACTS.MER", RecordBytes({current[1]}));
    WriteHostFile("FLOPPY/KEYWORDS.MER", KeywordBytes({"old"}));
    for (const char* leftover : {"DATA/CONTACTS.OLD", "DATA/KEYWORDS.OLD", "DATA/TEMP.$$$",
                                 "DATA/TEMPKEY.$$$", "DATA/TEMPSORT.$$$", "DATA/JOURNAL.$$$",
                                 "WORK/TEMP.$$$", "WORK/TEMPKEY.$$$", "FLOPPY/COPY.$$$"})
      std::filesystem::remove(HostFile(leftover));
  }
};

TEST_F(DiskUtilityCrashTest, MergeBackupAndMergeFilesLeaveEachFileOldOrNew) {
  const std::vector<std::string> files = {"DATA/CONTACTS.DAT",   "DATA/KEYWORDS.DAT",
                                          "FLOPPY/CONTACTS.BAK", "FLOPPY/KEYWORDS.BAK",
                                          "FLOPPY/CONTACTS.MER", "FLOPPY/KEYWORDS.MER"};
  auto arrange = [this] { Arrange(); };
  // Stopped by Esc before its first pass, the re-sort leaves the merged file unsorted: that is
  // a finished merge too.
  const CrashCase merge = {"merge with its re-sort",
                           arrange,
                           Keys("yab"),
                           [](app::App& a) { diskutil::MergeFloppyFiles(a); },
                           {[] {
                             std::vector<Key> k = Keys("yab");
                             k.push_back(platform::keys::kEsc);
                             return k;
                           }()},
                           files};
  CrashCase withRule = merge;
  withRule.rule = KeywordsOfEveryContactListed;
  // A file system without hard links: the old files get no second name.
  CrashCase noLinks = withRule;
  noLinks.name += ", no hard links";
  auto faults = std::make_shared<std::unique_ptr<testing_support::FaultHost>>();
  noLinks.host = [faults](platform::Host& below) -> platform::Host& {
    *faults = std::make_unique<testing_support::FaultHost>(below);
    (*faults)->Fail(testing_support::HostCall::kLink, EPERM);
    return **faults;
  };
  platform::FsSettings settings;
  settings.drives['C'] = Root().string();
  settings.drives['A'] = HostFile("FLOPPY").string();
  // Another user's files in a shared sticky directory: no rename over them and no second name
  // of them; each is written in place through the journal, which the next command of any user
  // finishes where a stop left it.
  CrashCase sticky = withRule;
  sticky.name += ", another user's files in a sticky directory";
  auto refusals = std::make_shared<std::unique_ptr<testing_support::FaultHost>>();
  sticky.host = [refusals](platform::Host& below) -> platform::Host& {
    *refusals = std::make_unique<testing_support::FaultHost>(below);
    for (const char* file : {"CONTACTS.DAT", "KEYWORDS.DAT"})
      (*refusals)->Fail(testing_support::HostCall::kRename, EPERM, file);
    (*refusals)->Fail(testing_support::HostCall::kLink, EPERM);
    return **refusals;
  };
  // A journal left to run again would be a file neither before nor after the merge.
  sticky.files.push_back("DATA/JOURNAL.$$$");
  sticky.next = [settings, dataPath = app->dataPath] {
    platform::DosFs next(platform::TheSystemHost(), settings);
    data::DataDir dir(next);
    dir.dataPath = dataPath;
    data::ContactFile::Open(dir, 1);
    next.CloseAll();
  };
  const std::vector<CrashCase> cases = {
      withRule,
      noLinks,
      sticky,
      {"backup", arrange, Keys("a"), [](app::App& a) { diskutil::BackupToFloppy(a); }, {}, files},
      {"public merge files",
       arrange,
       Keys("a"),
       [](app::App& a) { diskutil::WriteMergeFiles(a, "contacts.dat"); },
       {},
       files},
  };
  testing_support::CrashCheck check(Root(), settings, app->dataPath);
  for (const CrashCase& c : cases) {
    check.ExpectOldOrNewAtEveryStop(c);
    check.ExpectOldOrNewAfterPowerLoss(c);
  }
}

}  // namespace
