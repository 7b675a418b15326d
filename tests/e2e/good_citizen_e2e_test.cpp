// The first hour of a new user on an ordinary Unix machine: long host paths, two spellings of
// one file, a current directory that cannot be written or is shared, long file names typed at a
// prompt, and a fatal report that names its file.
#include <signal.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/contact_record.h"
#include "journey.h"
#include "support/generator.h"
#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testing_support::Organization;

// A host path as the program shows it on drive C: (which is /).
std::string AsDos(const fs::path& host) {
  std::string dos = "C:" + host.string();
  for (char& c : dos) {
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return dos;
}

class GoodCitizenE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }
  TempDir data_;
  TempDir work_;
  TempDir tmp_;
};

// A data directory of 200 characters as DOS shows it, given as a host path with a slash at
// the end: the main screen, the record view and F9 keep their rows.
TEST_F(GoodCitizenE2e, ALongHostDataDirectoryLeavesEveryScreenWhole) {
  // Levels up to 180 characters or a few more, then a last directory as long as it takes to
  // make 200, whatever the length of the temporary directory they stand in.
  fs::path data = data_.Path();
  for (int level = 1; AsDos(data).size() < 180; ++level)
    data /= "Level-" + std::to_string(level) + "-contacts";
  data /= std::string("Last-of-the-levels").substr(0, 200 - AsDos(data).size() - 2);
  const std::string host = data.string();
  fs::create_directories(data);
  const std::string dataPath = AsDos(data) + "\\";
  ASSERT_EQ(dataPath.size(), 200u);
  const std::string lastDirectory = dataPath.substr(dataPath.rfind('\\', dataPath.size() - 2));
  testing_support::WriteFile(data / "CONTACTS.DAT",
                             testing_support::RecordBytes({Organization('2', "Acme", "555-0100")}));

  TmuxSession session(ProgramOn(host + "/"), work_.Path());
  ASSERT_TRUE(session.WaitFor(" 1  RECORDS")) << session.Text();
  session.WaitSettled();
  ASSERT_EQ(session.Lines().size(), 25u);
  EXPECT_TRUE(Row(session, 1).starts_with(" <ESC> QUIT")) << session.Text();
  EXPECT_TRUE(Row(session, 2).starts_with("\u2554")) << session.Text();
  EXPECT_TRUE(RowHas(session, 3, "Acme")) << session.Text();
  EXPECT_TRUE(Row(session, 24).starts_with("    1  RECORDS \u2666 <F9> DIRECTORY ->  C:\\...\\"))
      << session.Text();
  EXPECT_TRUE(Row(session, 24).ends_with(lastDirectory)) << session.Text();
  EXPECT_TRUE(RowHas(session, 25, "Thistlebrooke Software")) << session.Text();

  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("this is a PUBLIC record")) << session.Text();
  EXPECT_TRUE(RowHas(session, 1, "<ESC> BACK")) << session.Text();
  EXPECT_TRUE(RowHas(session, 4, "Acme")) << session.Text();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor(" 1  RECORDS")) << session.Text();
  session.WaitSettled();

  session.SendKeys({"F9"});
  ASSERT_TRUE(session.WaitFor("change this? (y/N)")) << session.Text();
  EXPECT_TRUE(Row(session, 1).starts_with("using data files -> C:\\...\\")) << session.Text();
  EXPECT_TRUE(Row(session, 1).ends_with(lastDirectory + "*.DAT")) << session.Text();
  EXPECT_EQ(Row(session, 2), "change this? (y/N)");
  // Enter at the prompt: the current directory, as DOS shows it.
  session.Type("y");
  ASSERT_TRUE(session.WaitFor("type in new path ->")) << session.Text();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("using data files -> " + AsDos(work_.Path()) + "\\*.DAT"))
      << session.Text();
  session.Type("n");
  ASSERT_TRUE(session.WaitFor(" 0  RECORDS")) << session.Text();
  Quit(session);
}

// A host path on a drive of its own reads as that drive's: D:\DATA\, not C:/.../data/\.
TEST_F(GoodCitizenE2e, AHostPathOnAMappedDriveReadsAsThatDrive) {
  fs::create_directories(data_.Path() / "data");
  TmuxSession session(ProgramOn(data_.Path().string() + "/data/"), work_.Path(),
                      {{"BRINDLOW_DRIVE_D", data_.Path().string()}});
  ASSERT_TRUE(session.WaitFor(" 0  RECORDS")) << session.Text();
  EXPECT_TRUE(Row(session, 24).ends_with("<F9> DIRECTORY ->  D:\\DATA\\")) << session.Text();
  EXPECT_TRUE(fs::exists(data_.Path() / "data" / "CONTACTS.DAT"));
  Quit(session);
}

// A file copied from an old disk beside the current one: the list, the view and the delete
// all work on CONTACTS.DAT, and the other spelling is left alone.
TEST_F(GoodCitizenE2e, TwoSpellingsOfTheContactFileAreOneFile) {
  const std::string upper = testing_support::RecordBytes({Organization('2', "Upper Case Co")});
  const std::string lower = testing_support::RecordBytes({Organization('2', "Lower Case Co")});
  testing_support::WriteFile(data_.Path() / "contacts.dat", lower);
  testing_support::WriteFile(data_.Path() / "CONTACTS.DAT", upper);

  TmuxSession session(ProgramOn(data_.Path()), work_.Path());
  ASSERT_TRUE(session.WaitFor(" 1  RECORDS")) << session.Text();
  EXPECT_TRUE(RowHas(session, 3, "Upper Case Co")) << session.Text();
  session.WaitSettled();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor("this is a PUBLIC record")) << session.Text();
  EXPECT_TRUE(RowHas(session, 4, "Upper Case Co")) << session.Text();
  session.SendKeys({"F10"});
  ASSERT_TRUE(session.WaitFor("ARE YOU SURE YOU WANT TO DELETE THIS ? (y/N)")) << session.Text();
  session.Type("y");
  ASSERT_TRUE(session.WaitFor(" 0  RECORDS")) << session.Text();
  EXPECT_EQ(ReadFile(data_.Path() / "CONTACTS.DAT"), "");
  EXPECT_EQ(ReadFile(data_.Path() / "contacts.dat"), lower) << "the other spelling untouched";
  Quit(session);
}

// Started where nothing can be written (/proc), the keyword search still works: its results
// are the copy's own, in its private directory, gone when it ends.
TEST_F(GoodCitizenE2e, AKeywordSearchFromADirectoryThatCannotBeWritten) {
  data::ContactRecord member = Organization('2', "Chess Club", "555-0200");
  data::SetField(member.keyword1, "CLUB");
  testing_support::WriteFile(data_.Path() / "CONTACTS.DAT", testing_support::RecordBytes({member}));
  testing_support::WriteFile(data_.Path() / "KEYWORDS.DAT", Padded("CLUB"));

  TmuxSession session(ProgramOn(data_.Path()), "/proc", {{"TMPDIR", tmp_.Path().string()}});
  ASSERT_TRUE(session.WaitFor(" 1  RECORDS")) << session.Text();
  session.WaitSettled();
  session.SendKeys({"F8"});
  ASSERT_TRUE(session.WaitFor(" SELECT KEYWORD ")) << session.Text();
  session.SendKeys({"Enter"});
  ASSERT_TRUE(session.WaitFor(" 1  ENTRIES CONTAIN THE KEYWORD -> CLUB")) << session.Text();
  EXPECT_TRUE(RowHas(session, 3, "Chess Club")) << session.Text();
  EXPECT_TRUE(PrivateFileIn(tmp_.Path(), "TEMPCONT.$$$"));
  session.WaitSettled();
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor(" 1  RECORDS")) << session.Text();
  Quit(session);
  EXPECT_TRUE(PrivateDirectories(tmp_.Path()).empty());
}

// Two copies started in one directory (a shared checkout) each browse the manual with a copy
// of their own; a copy ended by a signal takes its private directory with it.
TEST_F(GoodCitizenE2e, TwoCopiesInOneDirectoryEachReadTheManual) {
  fs::copy_file(fs::path(BRINDLOW_SOURCE_DIR) / "BRINDLOW.MAN", work_.Path() / "BRINDLOW.MAN");
  TempDir otherData;
  const std::vector<std::pair<std::string, std::string>> env = {{"TMPDIR", tmp_.Path().string()}};
  TmuxSession first(ProgramOn(data_.Path()), work_.Path(), env);
  TmuxSession second(ProgramOn(otherData.Path()), work_.Path(), env);
  for (TmuxSession* session : {&first, &second}) {
    ASSERT_TRUE(session->WaitFor(" 0  RECORDS")) << session->Text();
    session->WaitSettled();
    session->SendKeys({"F1"});
    ASSERT_TRUE(session->WaitFor("General Help")) << session->Text();
    session->WaitSettled();
    session->Type("M");
    ASSERT_TRUE(session->WaitFor("USER MANUAL")) << session->Text();
    EXPECT_FALSE(RowHas(*session, 12, "Permission denied")) << session->Text();
  }
  EXPECT_EQ(PrivateDirectories(tmp_.Path()).size(), 2u);
  EXPECT_FALSE(fs::exists(work_.Path() / "TEMPTEXT.$$$"));

  const int pid = ProgramPid(first);
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ASSERT_TRUE(first.WaitFor(std::string(kExitMarker) + " 143")) << first.Text();
  EXPECT_EQ(PrivateDirectories(tmp_.Path()).size(), 1u) << "the ended copy's directory is gone";

  second.SendKeys({"Escape"});
  ASSERT_TRUE(second.WaitFor("General Help")) << second.Text();
  second.WaitSettled();
  second.SendKeys({"Escape"});
  ASSERT_TRUE(second.WaitFor(" 0  RECORDS")) << second.Text();
  Quit(second);
  EXPECT_TRUE(PrivateDirectories(tmp_.Path()).empty());
}

// A report file name typed at column 30 and much longer than the rest of the row: the report
// goes to that very file.
TEST_F(GoodCitizenE2e, APrintFileNameLongerThanTheRowIsKeptWhole) {
  testing_support::WriteFile(data_.Path() / "CONTACTS.DAT",
                             testing_support::RecordBytes({Organization('2', "Acme", "555-0100")}));
  const fs::path directory = work_.Path() / "reports-of-the-year-two-thousand-and-twenty-six";
  fs::create_directories(directory);
  const fs::path report = directory / "PHONE-LIST-FOR-THE-FRONT-DESK.TXT";
  ASSERT_GT(report.string().size(), 80u);

  TmuxSession session(ProgramOn(data_.Path()), work_.Path());
  ASSERT_TRUE(session.WaitFor(" 1  RECORDS")) << session.Text();
  session.WaitSettled();
  ASSERT_NO_FATAL_FAILURE(PrintPhoneList(session, 4));  // to a file
  ASSERT_TRUE(session.WaitFor("full path and filename")) << session.Text();
  session.Type(report.string());
  session.WaitSettled();
  EXPECT_TRUE(RowHas(session, 19, "FOR-THE-FRONT-DESK.TXT")) << "the end of the name shows";
  EXPECT_EQ(session.Lines().size(), 25u);
  session.SendKeys({"Enter"});
  // The list's count stands beside the dialogue's windows all along: the file tells the end.
  EXPECT_TRUE(session.WaitUntil([&] {
    return fs::exists(report) && ReadFile(report).find("Acme") != std::string::npos;
  })) << "the report is in the file";
  ASSERT_TRUE(session.WaitFor(" 1  RECORDS")) << session.Text();
  int files = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(work_.Path())) ++files;
  EXPECT_EQ(files, 1) << "no stray file beside the directory";
  Quit(session);
}

// A directory where the contact file should be is no fault of the program: it ends with a
// message that names the file, says what it is and what to do, and exit status 1, not with
// the fatal report.
TEST_F(GoodCitizenE2e, ADirectoryInTheContactFilesPlaceGetsAMessageOfItsOwn) {
  fs::create_directory(data_.Path() / "CONTACTS.DAT");
  TmuxSession session(ProgramOn(data_.Path()), work_.Path());
  ASSERT_TRUE(session.WaitFor(std::string(kExitMarker) + " 1")) << session.Text();
  const std::string text = session.Text();
  EXPECT_NE(text.find("brindlow: " + AsDos(data_.Path()) +
                      "\\CONTACTS.DAT\nis a directory, not a "
                      "data file."),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("Move it out of the data directory"), std::string::npos) << text;
  EXPECT_EQ(text.find("Press any key to return to system"), std::string::npos) << text;
}

}  // namespace
}  // namespace e2e
