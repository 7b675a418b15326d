// Printer ports and floppy drives as the real program reaches them through its settings: a
// printer that is a command, a printer command that fails, a merge whose files are not on the
// drive, and a backup to a drive that no setting maps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "journey.h"
#include "support/generator.h"
#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Checks how settings in the environment turn printer ports and drive letters into commands and
// directories, and what the user sees when one of them fails. Each test passes its own settings
// when it starts the session, then works through the print window or the disk utility menu. The
// contact bytes written at the start are kept, so that a failed merge can be shown to leave the
// file as it was. Both tests must get back to the main screen before they quit.
class OutsideToolsE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    contacts_ =
        testing_support::RecordBytes({testing_support::Organization('2', "Acme Tools", "555-2000"),
                                      testing_support::Person('1', "Smith", "Anna", "555-1234")});
    testing_support::WriteFile(data_.Path() / "CONTACTS.DAT", contacts_);
  }
  // The main screen alone: no print window, note or menu over it any more.
  static bool AtTheMainScreen(TmuxSession& session) {
    // Each poll takes one copy of the screen, so the four conditions judge the same moment.
    // RECORDS alone is not enough, since it may still be visible around a window. On a timeout the
    // result is false, and the caller asserts it.
    return session.WaitUntil([&] {
      const std::string text = session.Text();
      return text.find("RECORDS") != std::string::npos &&
             text.find("SCREEN") == std::string::npos &&
             text.find("check your printer") == std::string::npos &&
             text.find("DISK UTILITY MENU") == std::string::npos;
    });
  }

  TempDir data_;
  TempDir work_;
  TempDir floppy_;
  std::string contacts_;
};

TEST_F(OutsideToolsE2e, APrinterCommandReceivesTheReportAndAFailingOneSaysCheckYourPrinter) {
  const fs::path printed = work_.Path() / "printed.txt";
  // A leading | makes the setting a command instead of a file. The path is quoted because it
  // becomes part of a shell command line. LPT2 gets a command that just exits with a failure.
  TmuxSession session(
      ProgramOn(data_.Path()), work_.Path(),
      {{"BRINDLOW_LPT1", "|cat > " + ShellQuote(printed.string())}, {"BRINDLOW_LPT2", "|false"}});
  ASSERT_TRUE(session.WaitFor("RECORDS")) << session.Text();
  session.WaitSettled();

  // Choice 0 is LPT1 and choice 1, used further down, is LPT2.
  ASSERT_NO_FATAL_FAILURE(PrintPhoneList(session, 0));
  ASSERT_TRUE(AtTheMainScreen(session)) << session.Text();
  // The command has ended when the main screen is back: everything it was sent is in.
  const std::string report = ReadFile(printed);
  const std::string heading = " All Individuals and Organizations\r\n printed: ";
  // This has to be an assertion: the substr below skips the heading and would throw on a report
  // shorter than that.
  ASSERT_EQ(report.rfind(heading, 0), 0u) << report;
  // The ten characters after "printed: " are left out of the comparison.
  const std::string rest = report.substr(heading.size() + 10);
  // The match is exact, so the blanks after the word fax and the form feed at the end count too.
  EXPECT_EQ(rest,
            "\r\n"
            "\r\n"
            " Acme Tools                              555-2000            fax               \r\n"
            " Smith               Anna                555-1234            fax               \r\n"
            "\x0c\r\n");

  ASSERT_NO_FATAL_FAILURE(PrintPhoneList(session, 1));
  ASSERT_TRUE(session.WaitUntil([&] {
    // The whole row is compared: 29 blanks put the first letter in column 30, where the colour is
    // read next.
    return Row(session, 12) == std::string(29, ' ') + "check your printer";
  })) << session.Text();
  EXPECT_EQ(session.ColorAt(12, 30), (CellColor{kRed, 7})) << "4 on 7, as the pick left it";
  // No key is sent here, so the note has to go away by itself.
  ASSERT_TRUE(AtTheMainScreen(session)) << session.Text();
  EXPECT_EQ(ReadFile(printed), report) << "a failing LPT2 leaves what LPT1 printed alone";
  Quit(session);
}

TEST_F(OutsideToolsE2e, AMergeWithoutItsFilesShowsTheDosErrorAndAnUnmappedDriveNamesItsSetting) {
  // Drive A is mapped to an empty directory, so the drive is there but its files are not. Drive B
  // gets no setting.
  TmuxSession session(ProgramOn(data_.Path()), work_.Path(),
                      {{"BRINDLOW_DRIVE_A", floppy_.Path().string()}});
  ASSERT_TRUE(session.WaitFor("RECORDS")) << session.Text();
  session.WaitSettled();
  ASSERT_NO_FATAL_FAILURE(OpenDiskUtility(session));

  ASSERT_NO_FATAL_FAILURE(MergeFromDriveA(session, "p"));
  ASSERT_TRUE(session.WaitFor("press any key to continue...")) << session.Text();
  const std::vector<std::string> expected = {
      "",
      " There is a problem reading the .MER files",
      " from A:",
      "",
      " It could be that the drive is not ready, or that the specified files",
      " are not there at all.",
      "",
      " Please check everything out and try again.",
      "",
      "",
      " DOS ERROR  53",
      "",
      " File not found",
      "",
      " press any key to continue...",
  };
  // Entry i belongs to row i + 1, so the DOS error at index 10 is on row 11, where the colour is
  // checked. EXPECT lets the loop go on and report each row that differs.
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(Row(session, static_cast<int>(i) + 1), expected[i]) << session.Text();
  EXPECT_EQ(session.ColorAt(11, 2), (CellColor{kWhite, kBlue}));
  session.Type("x");
  ASSERT_TRUE(session.WaitFor("PRESS 1, 2, 3, OR 4")) << session.Text();
  // The merge failed before it changed anything: the contact file still has its starting bytes.
  EXPECT_EQ(ReadFile(data_.Path() / "CONTACTS.DAT"), contacts_);

  ASSERT_NO_FATAL_FAILURE(BackupTo(session, "b"));
  const std::string unmapped =
      std::string(14, ' ') + "Invalid drive - set BRINDLOW_DRIVE_B to map B:";
  // Just the start of the row is compared, so whatever stands to the right of the note does not
  // matter.
  EXPECT_EQ(Row(session, 20).substr(0, unmapped.size()), unmapped) << session.Text();
  EXPECT_EQ(Row(session, 21).substr(0, unmapped.size()), unmapped) << session.Text();
  // 14 blanks and the 5 characters of Done! make the 19 compared.
  EXPECT_EQ(Row(session, 22).substr(0, 19), std::string(14, ' ') + "Done!") << session.Text();
  // This directory is drive A, so it being empty shows that the backup meant for B did not go
  // there instead.
  EXPECT_TRUE(fs::is_empty(floppy_.Path()));

  // The menu takes its next choice once Done! has gone, which happens without a key.
  ASSERT_TRUE(session.WaitUntil([&] { return session.Text().find("Done!") == std::string::npos; }))
      << session.Text();
  session.Type("4");
  ASSERT_TRUE(AtTheMainScreen(session)) << session.Text();
  Quit(session);
}

}  // namespace
}  // namespace e2e
