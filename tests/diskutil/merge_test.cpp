#include "diskutil/merge.h"

#include <errno.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/duplicate_keys.h"
#include "keywords/keyword_files.h"
#include "platform/key.h"
#include "support/app_fixture.h"
#include "support/fault_host.h"
#include "support/generator.h"

namespace {

using data::ContactRecord;
using keyword_tests::KeywordBytes;
using testing_support::HostCall;
using testing_support::Person;
using testing_support::RecordBytes;

// Drive A: is the host directory FLOPPY below the test's drive C:, reached through a host
// whose calls a test can make fail.
class MergeTest : public testing_support::AppFixture {
 protected:
  MergeTest() {
    MapFloppy(host);
    UseDataDirectory("DATA");
    screen.Color(15, 1);
    terminal.KeepSnapshots(true);
  }
  ~MergeTest() override {
    app.reset();
    fs.reset();  // before the host it uses
  }

  // The merge of the given floppy files, answered y, a and the type letter.
  void Merge(const std::string& type = "B") {
    terminal.Type("ya" + type);
    diskutil::MergeFloppyFiles(*app);
    EXPECT_EQ(terminal.Pending(), 0u) << "keys left over";
    EXPECT_EQ(fs->OpenCount(), 0);
  }
  // The screen at the "Added" note of the last merge; empty when there was none.
  std::string AddedNote() const {
    std::string note;
    for (const auto& shot : terminal.Snapshots())
      if (shot.Text(9, 22, 5) == "Added") note = shot.Text(9, 22, 20);
    return note;
  }
  std::vector<std::string> DataFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(HostFile("DATA")))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::vector<std::string> Phones(const std::string& bytes) {
    std::vector<std::string> phones;
    for (std::size_t at = 0; at + sizeof(data::ContactRecord) <= bytes.size();
         at += sizeof(data::ContactRecord))
      phones.push_back(data::Trim(bytes.substr(at + 81, 14)));
    std::sort(phones.begin(), phones.end());
    return phones;
  }
  // The error screen's rows that carry the number and its text.
  void ExpectError(const std::string& number, const std::string& text) {
    EXPECT_EQ(RowText(11, 1, 15), " DOS ERROR " + number + " ");
    EXPECT_EQ(RowText(13, 1, 1 + static_cast<int>(text.size()) + 1), " " + text + " ");
    EXPECT_EQ(RowText(15, 1, 30), " press any key to continue... ");
  }

  testing_support::FaultHost host;
};

TEST_F(MergeTest, AnyAnswerButYLeavesEveryFileAlone) {
  const platform::Key answers[] = {platform::Char('n'), platform::Char('N'), platform::keys::kEnter,
                                   platform::keys::kEsc, platform::keys::F(1)};
  for (const platform::Key answer : answers) {
    terminal.Add(answer);
    diskutil::MergeFloppyFiles(*app);
    EXPECT_EQ(DataFiles(), std::vector<std::string>{}) << "key " << int(answer.code);
    EXPECT_EQ(RowText(21, 1, 17), " Continue? (y/N) ");
  }
  EXPECT_EQ(RowText(2, 1, 65), " This utility will merge the files CONTACTS.BAK and KEYWORDS.BAK ");
  EXPECT_EQ(RowText(18, 1, 72),
            " Your original CONTACTS.DAT and KEYWORDS.DAT files will be LOST, so you ");
}

TEST_F(MergeTest, AMissingContactFileShowsTheMessageAndTouchesNoDataFile) {
  const std::string current = RecordBytes(testing_support::GenerateContacts(3));
  WriteHostFile("DATA/CONTACTS.DAT", current);
  WriteHostFile("DATA/KEYWORDS.DAT", KeywordBytes({"golf"}));
  terminal.Type("yaxP");  // x is no answer to the P/B question
  terminal.Add(platform::Char(' '));
  diskutil::MergeFloppyFiles(*app);
  EXPECT_EQ(terminal.Pending(), 0u);
  EXPECT_EQ(fs->OpenCount(), 0);

  const auto& asked = terminal.Snapshots().at(2);
  EXPECT_EQ(asked.Text(22, 1, 57), " drive containing file(s) you wish to merge? (ie A or B) ");
  EXPECT_EQ(asked.Text(23, 1, 67),
            " look for (P)ublic merge files (.MER) or complete (B)ackups (.BAK)?");
  // The drive question waits behind its text; the type question has ended its line, so the
  // empty line and " working..." that follow reach the bottom and scroll the screen.
  EXPECT_EQ(terminal.Snapshots().at(1).Row(), 22);
  EXPECT_EQ(terminal.Snapshots().at(1).Col(), 58);
  EXPECT_EQ(asked.Row(), 24);
  EXPECT_EQ(asked.Col(), 1);
  const std::vector<std::string> message = {
      "",
      " There is a problem reading the .MER files ",
      " from A:",
      "",
      " It could be that the drive is not ready, or that the specified files",
      " are not there at all.",
      "",
      " Please check everything out and try again. ",
  };
  for (std::size_t i = 0; i < message.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    EXPECT_EQ(RowText(row, 1, 75), message[i] + std::string(75 - message[i].size(), ' '))
        << "row " << row;
  }
  ExpectError(" 53", "File not found");
  EXPECT_EQ(terminal.Beeps(), 1);

  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), current);
  EXPECT_EQ(ReadHostFile("DATA/KEYWORDS.DAT"), KeywordBytes({"golf"}));
  EXPECT_FALSE(HostFileExists("DATA/TEMP.$$$")) << "nothing of the merge is left";
  EXPECT_TRUE(std::filesystem::is_empty(HostFile("FLOPPY"))) << "nothing made on the drive";
}

TEST_F(MergeTest, OnlyRecordsThatDifferInTheirNamesAreAdded) {
  data::ContactRecord current = Person('1', "Smith", "Anna", "current");
  data::SetField(current.organization, "Acme");
  const struct {
    const char* last;
    const char* first;
    const char* organization;
    char category;
    const char* phone;  // "new..." when the record is to be added
  } cases[] = {
      {"Smith", "Anna", "Acme", '1', "same"},
      {" SMITH", "anna  ", "  aCME", '1', "case and blanks"},
      {"Smith", "Anna", "Acme", '3', "personal copy"},
      {"Smith", "Anna", "Acme Inc", '1', "new org"},
      {"Smith", "Ann", "Acme", '1', "new first"},
      {"Smyth", "Anna", "Acme", '1', "new last"},
      {"Smith", "Anna", "", '1', "new no org"},
      {"Kohl", "Eva", "", '3', "new personal"},
      {"Twin", "Tom", "", '1', "new twin 1"},
      {"Twin", "Tom", "", '1', "new twin 2"},
  };
  std::vector<data::ContactRecord> incoming;
  std::vector<std::string> expected = {"current"};
  for (const auto& c : cases) {
    data::ContactRecord r = Person(c.category, c.last, c.first, c.phone);
    data::SetField(r.organization, c.organization);
    data::SetField(r.city, "Elsewhere");  // other fields play no part
    incoming.push_back(r);
    if (std::string(c.phone).starts_with("new")) expected.push_back(c.phone);
  }
  std::sort(expected.begin(), expected.end());
  WriteHostFile("DATA/CONTACTS.DAT", RecordBytes({current}));
  WriteHostFile("FLOPPY/CONTACTS.BAK", RecordBytes(incoming));
  Merge();
  EXPECT_EQ(Phones(ReadHostFile("DATA/CONTACTS.DAT")), expected);
  EXPECT_EQ(AddedNote(), "Added  7  entries...");
}

TEST_F(MergeTest, TheMergedFilesAreSortedAndTheSameBackupAddsNothingTheSecondTime) {
  const auto people = testing_support::GenerateContacts(6);
  WriteHostFile("DATA/CONTACTS.DAT", RecordBytes({people[1], people[3], people[5]}));
  WriteHostFile("DATA/KEYWORDS.DAT", KeywordBytes({"golf", "Tennis"}));
  WriteHostFile("FLOPPY/CONTACTS.BAK", RecordBytes({people[4], people[0], people[3], people[2]}));
  WriteHostFile("FLOPPY/KEYWORDS.BAK", KeywordBytes({" GOLF", "chess", "tennis ", "Chess"}));
  // Leftovers of earlier work: replaced, and every *.old deleted at the end.
  WriteHostFile("DATA/TEMP.$$$", RecordBytes(testing_support::GenerateContacts(9, 7)));
  WriteHostFile("DATA/NOTES.OLD", "x");
  WriteHostFile("DATA/keep.old", "y");

  for (const char* run : {"first", "second"}) {
    Merge();
    EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), RecordBytes(people)) << run;
    EXPECT_EQ(ReadHostFile("DATA/KEYWORDS.DAT"), KeywordBytes({"chess", "Chess", "golf", "Tennis"}))
        << run;
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"CONTACTS.DAT", "KEYWORDS.DAT"})) << run;
  }
  EXPECT_EQ(AddedNote(), "Added  0  entries...");
}

// Thousands of records, so that the merged file is written in several pieces: each record
// once, in the stable order of the keys, duplicates of current records left out.
TEST_F(MergeTest, ALargeMergeHoldsEveryRecordOnceInKeyOrder) {
  const auto people = testing_support::GenerateContacts(6000);
  std::vector<ContactRecord> current, incoming;
  for (std::size_t i = 0; i < people.size(); ++i) {
    (i % 2 == 0 ? current : incoming).push_back(people[i]);
    if (i % 30 == 0) incoming.push_back(people[i]);
  }
  WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(current));
  WriteHostFile("FLOPPY/CONTACTS.BAK", RecordBytes(incoming));

  std::vector<std::string> currentKeys;
  for (const auto& r : current) currentKeys.push_back(data::DuplicateKey(r));
  std::sort(currentKeys.begin(), currentKeys.end());
  std::vector<ContactRecord> want = current;
  for (const auto& r : incoming)
    if (!std::binary_search(currentKeys.begin(), currentKeys.end(), data::DuplicateKey(r)))
      want.push_back(r);
  std::stable_sort(want.begin(), want.end(), [](const ContactRecord& a, const ContactRecord& b) {
    std::string ka, kb;
    data::SortKeyText(a, ka);
    data::SortKeyText(b, kb);
    return data::CompareKeys(ka, kb) < 0;
  });
  ASSERT_GT(want.size(), 5000u);

  Merge();
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), RecordBytes(want));
  EXPECT_EQ(AddedNote(), "Added  " + std::to_string(want.size() - current.size()) + "  entries");
}

TEST_F(MergeTest, AMissingKeywordFileAddsNoKeywordAndMakesNoFile) {
  WriteHostFile("DATA/KEYWORDS.DAT", KeywordBytes({"golf"}));
  WriteHostFile("FLOPPY/CONTACTS.MER", RecordBytes({Person('1', "Ames", "Al")}));
  Merge("p");
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), RecordBytes({Person('1', "Ames", "Al")}));
  EXPECT_EQ(ReadHostFile("DATA/KEYWORDS.DAT"), KeywordBytes({"golf"}));
  EXPECT_FALSE(HostFileExists("FLOPPY/KEYWORDS.MER"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(HostFile("FLOPPY")),
                          std::filesystem::directory_iterator()),
            1);
}

// An interrupted merge's second names once blocked every later merge with error 58.
TEST_F(MergeTest, LeftoverOldFilesOfAStoppedMergeNeverStopTheNextOne) {
  for (const bool links : {true, false}) {
    WriteHostFile("DATA/CONTACTS.DAT", RecordBytes({Person('1', "Ames", "Al")}));
    WriteHostFile("DATA/CONTACTS.OLD", "left");
    WriteHostFile("DATA/KEYWORDS.OLD", "left too");
    WriteHostFile("FLOPPY/CONTACTS.BAK", RecordBytes({Person('1', "Bell", "Bo")}));
    if (!links) host.Fail(HostCall::kLink, EPERM);
    Merge();
    EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"),
              RecordBytes({Person('1', "Ames", "Al"), Person('1', "Bell", "Bo")}))
        << "links " << links;
    EXPECT_EQ(DataFiles(), (std::vector<std::string>{"CONTACTS.DAT", "KEYWORDS.DAT"}))
        << "links " << links;
  }
}

// Renaming the data file away first left a moment without it; a failure there hid the
// user's data. Now the data file is there whatever fails. (A rename merely refused is written
// in place instead; a file system gone read-only is a failure.)
TEST_F(MergeTest, AFailureWhileTheNewFileIsPutInPlaceLeavesTheOldDataFile) {
  const std::string current = RecordBytes({Person('1', "Ames", "Al")});
  WriteHostFile("DATA/CONTACTS.DAT", current);
  WriteHostFile("FLOPPY/CONTACTS.BAK", RecordBytes({Person('1', "Bell", "Bo")}));
  host.Fail(HostCall::kRename, EROFS, "TEMP.$$$");
  terminal.Type("yaB");
  // The merged file is sorted before it is put in place: each of its two passes takes a key
  // from the keyboard; the third is for the message.
  terminal.Type("   ");
  diskutil::MergeFloppyFiles(*app);
  ExpectError(" 75", "Path/File access error");
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), current);
  EXPECT_FALSE(HostFileExists("DATA/TEMP.$$$")) << "the merge's own file is removed";
}

// Each merged file is flushed once before it is put in place, and the directory once after
// the keywords (so that no power cut keeps the new contacts without their keywords) and once
// at the end; the merged contacts are sorted before they are written, not written twice.
TEST_F(MergeTest, TheMergeFlushesEachFileOnceAndTheDirectoryTwice) {
  class FlushCounter final : public testing_support::ForwardingHost {
   public:
    using ForwardingHost::ForwardingHost;
    int flushes = 0;

   protected:
    int Admit(const testing_support::HostCallInfo& call) override {
      if (call.kind == HostCall::kFsync) ++flushes;
      return 0;
    }
  };
  for (const bool links : {true, false}) {
    WriteHostFile("DATA/CONTACTS.DAT", RecordBytes({Person('1', "Cole", "Cy")}));
    WriteHostFile("DATA/KEYWORDS.DAT", KeywordBytes({"golf"}));
    WriteHostFile("FLOPPY/CONTACTS.BAK", RecordBytes({Person('1', "Bell", "Bo")}));
    WriteHostFile("FLOPPY/KEYWORDS.BAK", KeywordBytes({"bridge"}));
    testing_support::FaultHost noLinks;
    if (!links) noLinks.Fail(HostCall::kLink, EPERM);
    FlushCounter counter{static_cast<platform::Host&>(noLinks)};
    platform::FsSettings settings;
    settings.drives['C'] = Root().string();
    settings.drives['A'] = HostFile("FLOPPY").string();
    platform::DosFs counted(counter, settings);
    app::App merging(screen, terminal, counted, clock);
    merging.dataPath = app->dataPath;
    terminal.Type("yaB");
    diskutil::MergeFloppyFiles(merging);
    EXPECT_EQ(counter.flushes, 4) << "links " << links;
    EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"),
              RecordBytes({Person('1', "Bell", "Bo"), Person('1', "Cole", "Cy")}))
        << "links " << links;
  }
}

TEST_F(MergeTest, WithoutHardLinksTheTwoRenamesGiveTheSameFiles) {
  host.Fail(HostCall::kLink, EPERM);
  WriteHostFile("DATA/CONTACTS.DAT", RecordBytes({Person('1', "Cole", "Cy")}));
  WriteHostFile("DATA/KEYWORDS.DAT", KeywordBytes({"golf"}));
  WriteHostFile("FLOPPY/CONTACTS.BAK", RecordBytes({Person('1', "Bell", "Bo")}));
  WriteHostFile("FLOPPY/KEYWORDS.BAK", KeywordBytes({"bridge"}));
  Merge();
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"),
            RecordBytes({Person('1', "Bell", "Bo"), Person('1', "Cole", "Cy")}));
  EXPECT_EQ(ReadHostFile("DATA/KEYWORDS.DAT"), KeywordBytes({"bridge", "golf"}));
  EXPECT_EQ(DataFiles(), (std::vector<std::string>{"CONTACTS.DAT", "KEYWORDS.DAT"}));
}

// Another user's files in a shared sticky directory: the kernel refuses the rename over them
// (and this copy makes no second name it could not remove). The merge still completes, each
// file written in place, keeping its inode, with nothing left beside them.
TEST_F(MergeTest, AnotherUsersFilesInAStickyDirectoryAreMergedInPlace) {
  host.Fail(HostCall::kRename, EPERM, "CONTACTS.DAT");
  host.Fail(HostCall::kRename, EPERM, "KEYWORDS.DAT");
  host.Fail(HostCall::kLink, EPERM);
  WriteHostFile("DATA/CONTACTS.DAT", RecordBytes({Person('1', "Cole", "Cy")}));
  WriteHostFile("DATA/KEYWORDS.DAT", KeywordBytes({"golf"}));
  WriteHostFile("FLOPPY/CONTACTS.BAK", RecordBytes({Person('1', "Bell", "Bo")}));
  WriteHostFile("FLOPPY/KEYWORDS.BAK", KeywordBytes({"bridge"}));
  auto inode = [this](const char* file) {
    struct stat st {};
    EXPECT_EQ(::stat(HostFile(file).c_str(), &st), 0);
    return st.st_ino;
  };
  const ino_t contacts = inode("DATA/CONTACTS.DAT");
  const ino_t keywords = inode("DATA/KEYWORDS.DAT");
  Merge();
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"),
            RecordBytes({Person('1', "Bell", "Bo"), Person('1', "Cole", "Cy")}));
  EXPECT_EQ(ReadHostFile("DATA/KEYWORDS.DAT"), KeywordBytes({"bridge", "golf"}));
  EXPECT_EQ(inode("DATA/CONTACTS.DAT"), contacts);
  EXPECT_EQ(inode("DATA/KEYWORDS.DAT"), keywords);
  EXPECT_EQ(DataFiles(), (std::vector<std::string>{"CONTACTS.DAT", "KEYWORDS.DAT"}));
}

}  // namespace
