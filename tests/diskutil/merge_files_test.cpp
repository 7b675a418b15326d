/*
 * Checks how public merge files are made from a contact file, with or without a keyword chosen
 * first. ExtractKeywordRecords copies the records carrying a keyword to TEMPMERG.$$$ in the data
 * directory, and WriteMergeFiles then turns that extract, or contacts.dat itself, into
 * CONTACTS.MER and KEYWORDS.MER on drive A:. The extract has to come first, as the second step
 * reads it and deletes it. WriteTo wraps the second step and checks that its temporary files are
 * gone after each run.
 */
#include "diskutil/merge_files.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "keywords/keyword_files.h"
#include "platform/host.h"
#include "support/app_fixture.h"
#include "support/generator.h"
#include "support/temp_dir.h"

namespace {

using data::ContactRecord;
using keyword_tests::Holder;
using keyword_tests::KeywordBytes;
using keyword_tests::Padded;
using testing_support::RecordBytes;

// Drive A: is the host directory FLOPPY below the test's drive C:.
class MergeFilesTest : public testing_support::AppFixture {
 protected:
  // The routines are called here without the menu, so its prompt colours, blue on white, are set
  // by hand.
  MergeFilesTest() {
    MapFloppy();
    UseDataDirectory("DATA");
    screen.Color(1, 15);
  }

  // Takes the record by value, so the caller's own copy keeps its category. In these tests 3 and 4
  // mark personal records, while 2 counts as public.
  static data::ContactRecord WithCategory(char category, data::ContactRecord record) {
    record.category[0] = category;
    return record;
  }

  // Runs the routine with the drive key a, then checks what every run must leave.
  void WriteTo(const std::string& source) {
    // Queued beforehand because the routine asks for the drive while it runs.
    terminal.Type("a");
    diskutil::WriteMergeFiles(*app, source);
    EXPECT_EQ(terminal.Pending(), 0u);
    EXPECT_EQ(fs->OpenCount(), 0);
    EXPECT_TRUE(std::filesystem::is_empty(HostFile("WORK"))) << "nothing in the current directory";
    EXPECT_FALSE(std::filesystem::exists(PrivateFile("TEMP.$$$")));
    EXPECT_FALSE(std::filesystem::exists(PrivateFile("TEMPKEY.$$$")));
    EXPECT_EQ(RowText(22, 15, 5), "Done!");
  }
  std::string ContactsMer() const { return ReadHostFile("FLOPPY/CONTACTS.MER"); }
  std::string KeywordsMer() const { return ReadHostFile("FLOPPY/KEYWORDS.MER"); }
};

TEST_F(MergeFilesTest, WithoutAPublicRecordBothFilesAreEmpty) {
  WriteHostFile("DATA/CONTACTS.DAT", RecordBytes({WithCategory('3', Holder("Ames", "golf")),
                                                  WithCategory('4', Holder("Club", "golf"))}));
  WriteHostFile("DATA/KEYWORDS.DAT", KeywordBytes({"golf"}));
  WriteTo("contacts.dat");
  // With nothing public to write, both files are still created and the copy is still reported.
  // Golf stays out of the keyword file because only personal records carry it.
  ASSERT_TRUE(HostFileExists("FLOPPY/CONTACTS.MER"));
  ASSERT_TRUE(HostFileExists("FLOPPY/KEYWORDS.MER"));
  EXPECT_EQ(ContactsMer(), "");
  EXPECT_EQ(KeywordsMer(), "");
  EXPECT_EQ(RowText(21, 15, 24), "        1 file(s) copied");
}

TEST_F(MergeFilesTest, PersonalRecordsSlotsAndKeywordsStayBehind) {
  // The blank before ~club is deliberate: a keyword is personal even when its tilde is not the
  // first character of the slot.
  const data::ContactRecord pub = Holder("Baker", "~home", " ~club", "golf");
  const data::ContactRecord org = WithCategory('2', Holder("Acme", "chess"));
  WriteHostFile("DATA/CONTACTS.DAT",
                RecordBytes({pub, WithCategory('3', Holder("Cole", "tennis", "~home")), org}));
  // Golf in other case and with blanks around still counts as used; tennis is carried only
  // by a personal record.
  WriteHostFile("DATA/KEYWORDS.DAT",
                KeywordBytes({" Golf", "chess", "tennis", "~home", "  ~club", "unused"}));
  // A leftover of an interrupted run is replaced, not extended.
  testing_support::WriteFile(PrivateFile("TEMP.$$$"),
                             RecordBytes(testing_support::GenerateContacts(5)));
  WriteTo("contacts.dat");

  // Personal slots blank, golf still in the third slot.
  data::ContactRecord expected = pub;
  data::SetField(expected.keyword1, "");
  data::SetField(expected.keyword2, "");
  EXPECT_EQ(ContactsMer(), RecordBytes({expected, org}));
  // Keywords keep the spelling of KEYWORDS.DAT, so " Golf" is written although the record says
  // golf. Chess comes in through the record of category 2, and "unused" stays out because no
  // record has it.
  EXPECT_EQ(KeywordsMer(), KeywordBytes({" Golf", "chess"}));
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"),
            RecordBytes({pub, WithCategory('3', Holder("Cole", "tennis", "~home")), org}))
      << "the data file is not touched";
}

TEST_F(MergeFilesTest, AChosenKeywordSelectsTheRecordsThatCarryItExactly) {
  // Golf sits in the third slot here and in the first slot of Eames, so a match cannot depend on
  // one slot alone.
  const data::ContactRecord carrier = Holder("Baker", "chess", "~home", "golf");
  const data::ContactRecord third = Holder("Dunn", "", "", "golf");
  WriteHostFile(
      "DATA/CONTACTS.DAT",
      RecordBytes({carrier, Holder("Cole", "GOLF", "bridge"), third,
                   WithCategory('3', Holder("Eames", "golf", "darts")), Holder("Fox", "tennis")}));
  WriteHostFile("DATA/KEYWORDS.DAT",
                KeywordBytes({"bridge", "chess", "darts", "golf", "tennis", "~home"}));

  diskutil::ExtractKeywordRecords(*app, Padded("golf"));
  // The extract has to be closed at this point, since the next step opens it by name and deletes
  // it.
  EXPECT_EQ(fs->OpenCount(), 0);
  EXPECT_EQ(RowText(18, 15, 10), "working...");
  EXPECT_EQ(ReadHostFile("DATA/TEMPMERG.$$$"),
            RecordBytes({carrier, third, WithCategory('3', Holder("Eames", "golf", "darts"))}))
      << "GOLF in other case is not the keyword; the personal record is dropped later";
  WriteTo("tempmerg.$$$");

  data::ContactRecord expected = carrier;
  data::SetField(expected.keyword2, "");
  EXPECT_EQ(ContactsMer(), RecordBytes({expected, third}));
  // The list follows the records written, not the chosen keyword: chess comes along because the
  // first carrier also has it. Bridge is only on the record that was not selected and darts only
  // on the personal one, so both are missing.
  EXPECT_EQ(KeywordsMer(), KeywordBytes({"chess", "golf"}));
  // The extract is used up by the run, whereas contacts.dat as the source is left in place.
  EXPECT_FALSE(HostFileExists("DATA/TEMPMERG.$$$"));
}

TEST_F(MergeFilesTest, AnExtractIsMadeAfreshAndOnlyWhenAKeywordWasChosen) {
  WriteHostFile("DATA/CONTACTS.DAT", RecordBytes({Holder("Baker", "golf")}));
  // Four old records against one new one: writing over the old file without cutting it short would
  // leave three of them behind.
  WriteHostFile("DATA/TEMPMERG.$$$", RecordBytes(testing_support::GenerateContacts(4)));
  diskutil::ExtractKeywordRecords(*app, Padded("golf"));
  EXPECT_EQ(ReadHostFile("DATA/TEMPMERG.$$$"), RecordBytes({Holder("Baker", "golf")}));

  // Without a keyword, an extract that happens to lie there is neither used nor deleted.
  WriteTo("contacts.dat");
  EXPECT_EQ(ContactsMer(), RecordBytes({Holder("Baker", "golf")}));
  // Deleting depends on the source name passed in, not on whether an extract exists.
  EXPECT_TRUE(HostFileExists("DATA/TEMPMERG.$$$"));
}

}  // namespace
