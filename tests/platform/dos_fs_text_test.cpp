// Sequential text files: line ends, the Ctrl-Z end of text, output and append.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "support/dos_fs_fixture.h"

namespace {

using testing_support::DosFsFixture;

// Sequential files are read line by line, or written and then compared with the raw host bytes.
// Reading treats the first Ctrl-Z as the end of the text, so Eof and LineInput must agree on that
// point even when more bytes follow. Writing goes through to the host while the file is still
// open, and append first decides where the text ends.
class DosFsTextTest : public DosFsFixture {};

TEST_F(DosFsTextTest, LinesEndAtLineEndsCtrlZOrTheEnd) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF", "one\r\ntwo\r\n", {"one", "two"}},
      {"LF", "one\ntwo\n", {"one", "two"}},
      {"last line without an end", "one\r\ntwo", {"one", "two"}},
      {"empty lines", "\r\n\nx\n", {"", "", "x"}},
      {"Ctrl-Z ends the text", "one\r\ntw\x1Ao\r\nthree\r\n", {"one", "tw"}},
      {"Ctrl-Z after a line end", "one\r\n\x1A\x1A\x1A", {"one"}},
      {"CR alone stays in the line", "a\rb\n", {"a\rb"}},
      {"empty file", "", {}},
  };
  for (const auto& row : cases) {
    drive.Write("WORK/T.TXT", row.bytes);
    fs->OpenInput(1, "T.TXT");
    std::vector<std::string> lines;
    while (!fs->Eof(1)) lines.push_back(fs->LineInput(1));
    EXPECT_EQ(lines, row.lines) << row.name;
    // Also holds for the Ctrl-Z rows, where the file still has bytes left.
    EXPECT_EQ(ErrorOf([&] { (void)fs->LineInput(1); }), platform::dos::kInputPastEnd) << row.name;
    fs->Close(1);
  }
}

TEST_F(DosFsTextTest, LongLinesCrossTheCopysBlocks) {
  std::string longLine(200000, 'q');
  drive.Write("WORK/T.TXT", longLine + "\r\nend");
  fs->OpenInput(1, "T.TXT");
  EXPECT_EQ(fs->LineInput(1), longLine);
  EXPECT_EQ(fs->LineInput(1), "end");
  EXPECT_TRUE(fs->Eof(1));
}

TEST_F(DosFsTextTest, OutputStartsEmptyAndEachWriteReachesTheHost) {
  drive.Write("WORK/OUT.TXT", "old content");
  fs->OpenOutput(1, "OUT.TXT");
  EXPECT_EQ(drive.Read("WORK/OUT.TXT"), "");
  fs->Write(1, "line 1\r\n");
  EXPECT_EQ(drive.Read("WORK/OUT.TXT"), "line 1\r\n");
  fs->Write(1, "line 2\r\n");
  EXPECT_EQ(drive.Read("WORK/OUT.TXT"), "line 1\r\nline 2\r\n");
  // Two lines of 6 characters plus CR LF: 2 * 8 = 16 bytes.
  EXPECT_EQ(fs->Length(1), 16);
}

TEST_F(DosFsTextTest, AppendWritesAtTheEndOrOverTheFirstTrailingCtrlZ) {
  struct Case {
    const char* name;
    std::string before;
    std::string after;
  } cases[] = {
      {"plain text", "abc\r\n", "abc\r\nNEW"},
      {"missing file", "", "NEW"},
      {"one Ctrl-Z", "abc\r\n\x1A", "abc\r\nNEW"},
      {"padding of Ctrl-Z", "abc" + std::string(125, '\x1A'), "abcNEW"},
      {"Ctrl-Z far from the end", "a\x1A" + std::string(200, 'b'),
       "a\x1A" + std::string(200, 'b') + "NEW"},
  };
  for (const auto& row : cases) {
    drive.Write("WORK/LOG.TXT", row.before);
    // An empty `before` stands for a missing file, so the one just written is removed.
    if (row.before.empty()) std::filesystem::remove(drive.Path() / "WORK/LOG.TXT");
    fs->OpenAppend(1, "log.txt");
    fs->Write(1, "NEW");
    fs->Close(1);
    // With 125 Ctrl-Z after "abc", NEW starts at byte 3 and the rest of the padding is gone. A
    // Ctrl-Z followed by text is not trailing and stays.
    EXPECT_EQ(drive.Read("WORK/LOG.TXT"), row.after) << row.name;
  }
}

}  // namespace
