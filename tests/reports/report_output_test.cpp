/*
 * Sends small reports through the print calls and compares the host files they end up in, byte for
 * byte. SetReportDestination names the target without opening it; the first write opens it, text
 * collects until a block is full, and FlushReport sends the rest. A result is therefore read back
 * only after a flush. CloseAll closes the channel but leaves unsent text collected for the next
 * opening.
 */
#include "reports/report_output.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/dos_error.h"
#include "platform/host.h"
#include "support/app_fixture.h"

namespace {

using reports::FlushReport;
using reports::ReportPrint;
using reports::ReportPrintLine;
using reports::ReportTab;
using reports::SetReportDestination;

class ReportOutputTest : public testing_support::AppFixture {
 protected:
  // LPT1 goes to a host file, so that what a printer would receive can be read back.
  void UsePrinterFile() {
    platform::FsSettings settings;
    settings.drives['C'] = Root().string();
    settings.printers[0] = HostFile("LPT1.OUT").string();
    // The old app was built on *fs, so it goes before the assignment below destroys that file
    // system; a new one is then built on the replacement.
    app.reset();
    fs = std::make_unique<platform::DosFs>(platform::TheSystemHost(), settings);
    app = std::make_unique<app::App>(screen, terminal, *fs, clock);
  }
};

TEST_F(ReportOutputTest, OpensOnTheFirstWriteAndEndsLinesWithCrLf) {
  SetReportDestination(*app, "OUT.TXT");
  EXPECT_FALSE(HostFileExists("WORK/OUT.TXT")) << "setting the destination opens nothing";
  EXPECT_FALSE(app->reportOutput.IsOpen(*fs));
  ReportPrint(*app, "ab");
  // Opened by the first write, filled when the report ends.
  EXPECT_EQ(ReadHostFile("WORK/OUT.TXT"), "");
  // Goes on in the line that "ab" began. The call without text after it adds a bare CR LF, which
  // gives the empty second line.
  ReportPrintLine(*app, "c");
  ReportPrintLine(*app);
  FlushReport(*app);
  EXPECT_EQ(ReadHostFile("WORK/OUT.TXT"), "abc\r\n\r\n");
}

TEST_F(ReportOutputTest, TabWritesBlanksUpToTheColumnAndNothingWhenThere) {
  SetReportDestination(*app, "OUT.TXT");
  ReportTab(*app, 1);
  EXPECT_FALSE(HostFileExists("WORK/OUT.TXT")) << "a tab to column 1 writes nothing";
  ReportPrint(*app, "abc");
  // After "abc" the column is 4, so two blanks bring it to 6; "d" then moves it to 7, and the next
  // tab has nothing to add.
  ReportTab(*app, 6);
  ReportPrint(*app, "d");
  ReportTab(*app, 7);  // already there
  ReportPrintLine(*app, "e");
  ReportTab(*app, 3);  // a new line starts at column 1
  ReportPrintLine(*app, "f");
  FlushReport(*app);
  EXPECT_EQ(ReadHostFile("WORK/OUT.TXT"), "abc  de\r\n  f\r\n");
}

// A field may hold a line feed: the column counts from the last one written, however far
// back it lies.
TEST_F(ReportOutputTest, TabCountsFromTheLastLineFeedInsideAText) {
  // Each case gains exactly two blanks. In the first, "cd" leaves the column at 3 and the tab goes
  // to 5; in the last, 25 characters without a line feed leave it at 26 and the tab goes to 28.
  const struct {
    std::string text;
    int column;
    std::string want;
  } cases[] = {
      {"ab\ncd", 5, "ab\ncd  "},
      {"abcdefghij\nklmnopqrstuvw", 16, "abcdefghij\nklmnopqrstuvw  "},
      {"a\nbcdefghijklmnopqrstuvwxyz", 28, "a\nbcdefghijklmnopqrstuvwxyz  "},
      {"no line feed at all, long", 28, "no line feed at all, long  "},
  };
  for (const auto& c : cases) {
    // An existing file is appended to, so the text of the previous case has to go first.
    std::filesystem::remove(HostFile("WORK/OUT.TXT"));
    SetReportDestination(*app, "OUT.TXT");
    ReportPrint(*app, c.text);
    ReportTab(*app, c.column);
    FlushReport(*app);
    EXPECT_EQ(ReadHostFile("WORK/OUT.TXT"), c.want) << c.text;
    fs->CloseAll();
  }
}

TEST_F(ReportOutputTest, AnExistingFileIsAppendedToAfterItsContentOrOverAFinalCtrlZ) {
  // Puts the mark at offset 1 of 202 bytes, while the last 128 bytes start at offset 74.
  const std::string padding(200, 'x');
  struct Case {
    const char* name;
    std::string old;
    std::string kept;
  } cases[] = {
      {"plain", "old\r\n", "old\r\n"},
      {"Ctrl-Z at the end", "old\r\n\x1a", "old\r\n"},
      {"Ctrl-Z padding", "old\r\n\x1a\x1a\x1a", "old\r\n"},
      // Only the last 128 bytes are searched: an earlier mark is text like any other.
      {"Ctrl-Z too far back", "a\x1a" + padding, "a\x1a" + padding},
  };
  for (const Case& c : cases) {
    WriteHostFile("WORK/OLD.TXT", c.old);
    // The name in lower case has to reach the host file OLD.TXT.
    SetReportDestination(*app, "old.txt");
    ReportPrintLine(*app, "new");
    FlushReport(*app);
    fs->CloseAll();
    EXPECT_EQ(ReadHostFile("WORK/OLD.TXT"), c.kept + "new\r\n") << c.name;
  }
}

TEST_F(ReportOutputTest, ClosingAllFilesClosesItAndTheNextWriteAppends) {
  SetReportDestination(*app, "OUT.TXT");
  ReportPrint(*app, "abc");
  fs->CloseAll();  // "abc" is still collected, and goes out first when the channel opens again
  EXPECT_FALSE(app->reportOutput.IsOpen(*fs));
  EXPECT_EQ(app->reportOutput.Column(*fs), 1) << "a reopened channel starts a fresh column";
  ReportPrintLine(*app, "d");
  EXPECT_TRUE(app->reportOutput.IsOpen(*fs));
  FlushReport(*app);
  fs->CloseAll();
  EXPECT_EQ(ReadHostFile("WORK/OUT.TXT"), "abcd\r\n");
}

TEST_F(ReportOutputTest, ANewDestinationClosesTheOldOne) {
  SetReportDestination(*app, "ONE.TXT");
  ReportPrintLine(*app, "one");
  // No FlushReport ran for ONE.TXT, so the change of destination itself has to send "one" before
  // it closes the file.
  SetReportDestination(*app, "TWO.TXT");
  EXPECT_FALSE(app->reportOutput.IsOpen(*fs));
  EXPECT_EQ(fs->OpenCount(), 0);
  ReportPrintLine(*app, "two");
  FlushReport(*app);
  fs->CloseAll();
  EXPECT_EQ(ReadHostFile("WORK/ONE.TXT"), "one\r\n");
  EXPECT_EQ(ReadHostFile("WORK/TWO.TXT"), "two\r\n");
  EXPECT_EQ(app->reportOutput.Destination(), "TWO.TXT");
}

TEST_F(ReportOutputTest, AnEmptyNameIsTheFirstPrinterPort) {
  // Has to come before the destination is set, because it replaces app and the report state held
  // in it.
  UsePrinterFile();
  WriteHostFile("LPT1.OUT", "before\r\n");
  SetReportDestination(*app, "");
  ReportPrintLine(*app, "to the printer");
  FlushReport(*app);
  fs->CloseAll();
  EXPECT_EQ(ReadHostFile("LPT1.OUT"), "before\r\nto the printer\r\n");
}

TEST_F(ReportOutputTest, AMissingDirectoryFailsAtTheFirstWrite) {
  SetReportDestination(*app, "C:\\NODIR\\OUT.TXT");
  try {
    // The destination is set outside the try block, so the bad path must be accepted there; only
    // this write may throw.
    ReportPrintLine(*app, "x");
    FAIL() << "no error";
  } catch (const platform::DosError& error) {
    EXPECT_EQ(error.Number(), platform::dos::kPathNotFound);
  }
  EXPECT_FALSE(app->reportOutput.IsOpen(*fs));
}

TEST_F(ReportOutputTest, ALongReportGoesOutInBlocksAndWhollyAtItsEnd) {
  SetReportDestination(*app, "OUT.TXT");
  const std::string line(38, 'x');
  std::uintmax_t lastSize = 0;
  std::string want;
  // Each line takes 38 + 2 = 40 bytes, and the count is three blocks' worth, rounded down. If a
  // block were 1000 bytes, that would be 3000 / 40 = 75 lines.
  const auto lines = static_cast<int>(3 * app::ReportOutput::kBlockBytes / (line.size() + 2));
  for (int i = 0; i < lines; ++i) {
    ReportPrintLine(*app, line);
    want += line + "\r\n";
    // file_size throws when the file is missing, so the first line must already have created it.
    const std::uintmax_t size = std::filesystem::file_size(HostFile("WORK/OUT.TXT"));
    // From one line to the next the file either keeps its size or grows by at least a block.
    if (size != lastSize) {
      EXPECT_GE(size - lastSize, app::ReportOutput::kBlockBytes) << "after line " << i + 1;
      lastSize = size;
    }
  }
  EXPECT_GT(lastSize, 0u) << "full blocks go out before the end";
  // The last lines are still in memory here and reach the file only with the flush.
  EXPECT_LT(lastSize, want.size());
  FlushReport(*app);
  EXPECT_EQ(ReadHostFile("WORK/OUT.TXT"), want);
  FlushReport(*app);  // nothing left to send
  EXPECT_EQ(ReadHostFile("WORK/OUT.TXT"), want);
}

}  // namespace
