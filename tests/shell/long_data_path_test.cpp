// A data directory longer than the rest of its row: shortened on the screen, whole in
// dataPath, and every screen keeps its rows.
#include <string>

#include <gtest/gtest.h>

#include "platform/key.h"
#include "screen/key_legend.h"
#include "shell/main_screen.h"
#include "support/app_fixture.h"
#include "support/generator.h"

namespace {

namespace keys = platform::keys;
using platform::Cell;

// Builds a data path of exactly 200 characters holding one contact, so that each screen showing
// the path has to shorten it to fit an 80-column row.
class LongDataPathTest : public testing_support::AppFixture {
 protected:
  LongDataPathTest() {
    // C:\ and directories of 9 characters and a backslash, to 200 characters in all.
    std::string relative;
    while (relative.size() + 3 < 200) relative += "DIRECTORY/";
    // The loop stops at 200 characters; cutting to 196 and adding one separator gives 197, and
    // "C:\" brings it to 200. The last directory is thereby cut to "DIRECT".
    relative.resize(197 - 1);
    relative += "/";
    std::filesystem::create_directories(HostFile(relative));
    std::string path = "C:\\" + relative;
    for (char& c : path)
      if (c == '/') c = '\\';
    app->dataPath = path;
    WriteHostFile(
        relative + "CONTACTS.DAT",
        testing_support::RecordBytes({testing_support::Organization('2', "Acme", "555")}));
    terminal.KeepSnapshots(true);
  }
};

// Snapshot i shows the screen as key i was read: 0, 2 and 4 are the main screen, 1 the record view
// and 3 the F9 question. The final Enter answers the quit question.
TEST_F(LongDataPathTest, MainScreenRecordViewAndF9KeepTheirRows) {
  const std::string dataPath = app->dataPath;
  ASSERT_EQ(dataPath.size(), 200u);
  terminal.Add({keys::kEnter, keys::kEsc, keys::F(9), platform::Char('n')});
  terminal.Add({keys::kEsc, keys::kEnter});
  shell::RunMainScreen(*app);
  EXPECT_EQ(app->dataPath, dataPath) << "only the screen shortens it";

  const auto& shots = terminal.Snapshots();
  ASSERT_GE(shots.size(), 5u);
  const std::string banner = screen::BannerLine();
  for (std::size_t i : {std::size_t{0}, std::size_t{2}, std::size_t{4}}) {
    const platform::Screen& s = shots[i];
    EXPECT_EQ(s.Text(1, 1, 12), " <ESC> QUIT ") << i;
    EXPECT_EQ(s.At(2, 1), (Cell{201, 15, 1})) << i;
    EXPECT_EQ(s.At(23, 60), (Cell{188, 15, 1})) << i;
    EXPECT_EQ(s.At(3, 3), (Cell{16, 15, 1})) << "the pointer on the first row, " << i;
    EXPECT_EQ(s.Text(3, 5, 4), "Acme") << i;
    const std::string status = " 1  RECORDS \x04 <F9> DIRECTORY ->  C:\\...\\";
    EXPECT_EQ(s.Text(24, 4, static_cast<int>(status.size())), status) << i;
    // Characters 190 to 199 of the path, "RY\DIRECT\", fill columns 71 to 80, so the shortening
    // drops the middle and keeps the tail.
    EXPECT_EQ(s.Text(24, 71, 10), dataPath.substr(190)) << "ends in the last column, " << i;
    EXPECT_EQ(s.Text(25, screen::CentredColumn(static_cast<int>(banner.size())),
                     static_cast<int>(banner.size())),
              banner)
        << i;
  }
  const platform::Screen& view = shots[1];
  EXPECT_EQ(view.Text(1, 2, 11), "<ESC> BACK ");
  EXPECT_EQ(view.Text(4, 5, 4), "Acme");
  EXPECT_EQ(view.At(2, 1), (Cell{201, 15, 1}));
  EXPECT_EQ(view.At(24, 1), (Cell{219, 4, 4}));

  const platform::Screen& f9 = shots[3];
  const std::string row1 = f9.Text(1, 1, 80);
  EXPECT_EQ(row1.substr(0, 26), "using data files -> C:\\...");
  // Searching from size - 2 skips the closing backslash and finds the one before the last
  // directory, which gives "\DIRECT\*.DAT".
  const std::string end = dataPath.substr(dataPath.rfind('\\', dataPath.size() - 2)) + "*.DAT";
  EXPECT_NE(row1.find(end), std::string::npos) << row1;
  EXPECT_EQ(f9.Text(2, 1, 18), "change this? (y/N)");
}

}  // namespace
