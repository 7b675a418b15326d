#include "shell/startup.h"
#include "data/data_path.h"

#include <gtest/gtest.h>

#include "platform/key.h"
#include "support/app_fixture.h"
#include "support/generator.h"

namespace {

using platform::Cell;
namespace keys = platform::keys;

class StartupTest : public testing_support::AppFixture {};

TEST_F(StartupTest, DataPathFromTheCommandTail) {
  std::filesystem::create_directories(HostFile("DATA"));
  const struct {
    const char* tail;
    const char* dataPath;
  } cases[] = {
      {"", "C:\\WORK\\"},           {"c:\\data", "C:\\DATA\\"},
      {"C:\\DATA\\", "C:\\DATA\\"}, {"   c:\\data", "C:\\DATA\\"},
      {"\\data", "C:\\DATA\\"},     {"c:\\data\\ x", "C:\\DATA\\ X\\"},
      {"c:\\d\x82", "C:\\D\x90\\"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(data::DataPathFromTail(app->fs, c.tail), c.dataPath) << "tail '" << c.tail << "'";
}

TEST_F(StartupTest, AHostPathReadsAsDosShowsIt) {
  std::filesystem::create_directories(HostFile("home/alice/data"));
  const std::string root = Root().string();
  const struct {
    std::string tail;
    const char* dataPath;
  } cases[] = {
      {root + "/home/alice/data", "C:\\HOME\\ALICE\\DATA\\"},
      {root + "/home/alice/data/", "C:\\HOME\\ALICE\\DATA\\"},
      {"  " + root + "/home//alice/./data", "C:\\HOME\\ALICE\\DATA\\"},
      {root, "C:\\"},
  };
  for (const auto& c : cases) {
    const std::string path = data::DataPathFromTail(app->fs, c.tail);
    EXPECT_EQ(path, c.dataPath) << "tail '" << c.tail << "'";
    shell::CheckDataPath(*app, path);  // the same directory, found again
  }
  EXPECT_EQ(app->fs.HostPath("C:\\HOME\\ALICE\\DATA\\X"), HostFile("home/alice/data/X").string());

  // Typed at F9 the same way; Enter alone gives the current directory as DOS shows it.
  terminal.Type("y" + root + "/home/alice/data\r");
  terminal.Type("n");
  std::string path = "C:\\KEEP\\";
  shell::ChangeDataPath(*app, path);
  EXPECT_EQ(path, "C:\\HOME\\ALICE\\DATA\\");
  EXPECT_EQ(RowText(1, 1, 44), "using data files -> C:\\HOME\\ALICE\\DATA\\*.DAT");
}

TEST_F(StartupTest, FirstStartCreatesTheContactFileAndEndsOnAClearedScreen) {
  std::filesystem::create_directories(HostFile("DATA"));
  terminal.Add({keys::kEsc, keys::kEnter});
  screen.Color(15, 1);
  EXPECT_EQ(shell::RunBrindlow(*app, "c:\\data"), 0);
  EXPECT_EQ(app->dataPath, "C:\\DATA\\");
  ASSERT_TRUE(HostFileExists("DATA/CONTACTS.DAT"));
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), "");
  ASSERT_TRUE(HostFileExists("DATA/KEYWORDS.DAT")) << "the main screen's keyword panel made it";
  EXPECT_EQ(ReadHostFile("DATA/KEYWORDS.DAT"), "");
  EXPECT_FALSE(HostFileExists("DATA/DELETEME.$$$"));
  EXPECT_EQ(screen.At(1, 1), (Cell{0, 7, 0}));
  EXPECT_EQ(screen.At(25, 80), (Cell{0, 7, 0}));
}

TEST_F(StartupTest, RelativeDirectoryIsTakenInTheCurrentDirectory) {
  std::filesystem::create_directories(HostFile("WORK/SUB"));
  terminal.Add({keys::kEsc, keys::kEnter});
  EXPECT_EQ(shell::RunBrindlow(*app, "sub"), 0);
  EXPECT_EQ(app->dataPath, "C:\\WORK\\SUB\\");
  EXPECT_TRUE(HostFileExists("WORK/SUB/CONTACTS.DAT"));
}

TEST_F(StartupTest, MissingDirectoryEndsTheProgramWithTheTwoLines) {
  EXPECT_THROW(shell::RunBrindlow(*app, "C:\\NOSUCH"), shell::ProgramEnd);
  EXPECT_EQ(RowText(1, 1, 25), "DOS error: Path not found");
  EXPECT_EQ(RowText(2, 1, 50), "C:\\NOSUCH\\ is not a good path name. Try again.    ");
  EXPECT_FALSE(HostFileExists("NOSUCH"));
}

// A merge stopped between keeping the old files under a second name and removing it: with
// the data file there the second name goes; with it missing, it is the data file again, never
// a new empty one.
TEST_F(StartupTest, AStoppedMergesOldFilesAreResolvedBeforeTheFirstScreen) {
  const std::string people =
      testing_support::RecordBytes({testing_support::Person('1', "Ames", "Al")});
  const struct {
    bool dataThere;
    const char* contactsAfter;
  } cases[] = {{true, "current"}, {false, "old"}};
  for (const auto& c : cases) {
    std::filesystem::remove_all(HostFile("DATA"));
    WriteHostFile("DATA/CONTACTS.OLD", people);
    WriteHostFile("DATA/KEYWORDS.OLD", std::string(14, 'K'));
    if (c.dataThere) {
      WriteHostFile("DATA/CONTACTS.DAT", people + people);
      WriteHostFile("DATA/KEYWORDS.DAT", std::string(28, 'K'));
    }
    terminal.Add({keys::kEsc, keys::kEnter});
    EXPECT_EQ(shell::RunBrindlow(*app, "c:\\data"), 0);
    EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), c.dataThere ? people + people : people)
        << c.contactsAfter;
    EXPECT_EQ(ReadHostFile("DATA/KEYWORDS.DAT").size(), c.dataThere ? 28u : 14u) << c.contactsAfter;
    EXPECT_FALSE(HostFileExists("DATA/CONTACTS.OLD")) << c.contactsAfter;
    EXPECT_FALSE(HostFileExists("DATA/KEYWORDS.OLD")) << c.contactsAfter;
  }
}

TEST_F(StartupTest, LeftoverScratchFileIsReusedAndRemoved) {
  WriteHostFile("DATA/DELETEME.$$$", "old");
  shell::CheckDataPath(*app, "C:\\DATA\\");
  EXPECT_FALSE(HostFileExists("DATA/DELETEME.$$$"));
}

TEST_F(StartupTest, ChangeDataPathAnythingButYKeepsThePath) {
  for (platform::Key key : {platform::Char('n'), keys::kEnter, keys::kEsc, keys::F(9)}) {
    std::string path = "C:\\WORK";
    terminal.Add(key);
    shell::ChangeDataPath(*app, path);
    EXPECT_EQ(path, "C:\\WORK\\") << int(key.code);
    EXPECT_EQ(RowText(1, 1, 33), "using data files -> C:\\WORK\\*.DAT");
    EXPECT_EQ(RowText(2, 1, 18), "change this? (y/N)");
    EXPECT_EQ(screen.At(1, 1), (Cell{'u', 15, 1}));
  }
}

TEST_F(StartupTest, ChangeDataPathToAnotherDirectoryAsksAgain) {
  std::filesystem::create_directories(HostFile("OTHER"));
  terminal.KeepSnapshots(true);
  terminal.Type("Yc:\\other\r");
  terminal.Type("n");
  std::string path = app->dataPath;
  shell::ChangeDataPath(*app, path);
  EXPECT_EQ(path, "C:\\OTHER\\");
  const platform::Screen& asked = terminal.Snapshots().back();
  EXPECT_EQ(asked.Text(1, 1, 34), "using data files -> C:\\OTHER\\*.DAT");
  EXPECT_EQ(asked.Text(2, 1, 18), "change this? (y/N)");
  EXPECT_EQ(asked.At(3, 1).ch, 0) << "the screen was cleared for the new question";
}

TEST_F(StartupTest, ChangeDataPathRefusesABadPathAndPromptsBelowTheMessage) {
  terminal.Type("yc:\\nope\r");
  terminal.Type("\r");  // empty: the current directory
  terminal.Type("n");
  terminal.KeepSnapshots(true);
  std::string path = "C:\\KEEP\\";
  shell::ChangeDataPath(*app, path);
  const platform::Screen& afterError = terminal.Snapshots()[9];
  auto row = [&](int r, int n) {
    std::string text = afterError.Text(r, 1, n);
    for (char& c : text)
      if (c == '\0') c = ' ';
    return text;
  };
  EXPECT_EQ(row(3, 28), "type in new path -> c:\\nope ");
  EXPECT_EQ(row(4, 10), std::string(10, ' '));
  EXPECT_EQ(row(5, 25), "DOS error: Path not found");
  EXPECT_EQ(row(6, 44), "C:\\NOPE\\ is not a good path name. Try again.");
  EXPECT_EQ(row(7, 10), std::string(10, ' '));
  EXPECT_EQ(row(8, 20), "type in new path -> ");
  EXPECT_EQ(path, "C:\\WORK\\") << "the empty answer took the current directory";
}

}  // namespace
