// The keyword search in the real program: F8, a keyword picked, its results browsed, one
// opened and edited so that it loses the keyword, and the list built again without it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "data/contact_record.h"
#include "journey.h"
#include "support/generator.h"
#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

bool ResultFileIn(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::string name = entry.path().filename().string();
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "tempcont.$$$") return true;
  }
  return false;
}

TEST(KeywordSearchE2e, PickBrowseOpenEditAndTheRebuiltList) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  TempDir data, work;
  // R01 to R22 carry FOO in their second slot; ZED carries only CLUB.
  std::vector<data::ContactRecord> records = testing_support::NumberedOrganizations(22);
  for (auto& r : records) data::SetField(r.keyword2, "FOO");
  auto zed = testing_support::Organization('4', "ZED");
  data::SetField(zed.keyword1, "CLUB");
  records.push_back(zed);
  testing_support::WriteFile(data.Path() / "CONTACTS.DAT", testing_support::RecordBytes(records));
  testing_support::WriteFile(data.Path() / "KEYWORDS.DAT", Padded("CLUB") + Padded("FOO"));

  TempDir tmp;
  TmuxSession session(ProgramOn(data.Path()), work.Path(), {{"TMPDIR", tmp.Path().string()}});
  ASSERT_TRUE(session.WaitFor(" 23  RECORDS")) << session.Text();
  session.WaitSettled();

  // F8 and FOO, the second keyword.
  session.SendKeys({"F8"});
  ASSERT_TRUE(session.WaitFor(" SELECT KEYWORD ")) << session.Text();
  session.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(session.WaitFor(" 22  ENTRIES CONTAIN THE KEYWORD -> FOO")) << session.Text();
  EXPECT_TRUE(RowHas(session, 1, "<ENTER> FULL RECORD")) << session.Text();
  EXPECT_TRUE(RowHas(session, 3, "R01")) << session.Text();
  EXPECT_TRUE(PrivateFileIn(tmp.Path(), "TEMPCONT.$$$")) << "the results are this copy's own";
  EXPECT_FALSE(ResultFileIn(work.Path()));
  EXPECT_FALSE(ResultFileIn(data.Path()));

  // Browse: PgDn to the last page (3 to 22), Home back.
  session.SendKeys({"NPage"});
  ASSERT_TRUE(session.WaitUntil([&] { return RowHas(session, 3, "R03"); })) << session.Text();
  EXPECT_TRUE(RowHas(session, 22, "R22")) << session.Text();
  session.SendKeys({"Home"});
  ASSERT_TRUE(session.WaitUntil([&] { return RowHas(session, 3, "R01"); })) << session.Text();

  // Open the fourth result, framed in light cyan.
  session.SendKeys({"Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(session.WaitFor("this is a PUBLIC record")) << session.Text();
  EXPECT_TRUE(RowHas(session, 4, "R04")) << session.Text();
  EXPECT_TRUE(RowHas(session, 1, "<F3> EDIT")) << session.Text();
  EXPECT_EQ(session.ColorAt(2, 1), (CellColor{kLightCyan, kBlue}));

  // F3: the keyword dialogue deletes slot 2, F2 keeps the edit.
  session.SendKeys({"F3"});
  ASSERT_TRUE(session.WaitFor("SAVE REVISED ENTRY")) << session.Text();
  session.SendKeys({"F8"});
  ASSERT_TRUE(session.WaitFor("KeyWord (1), (2), (3)")) << session.Text();
  session.Type("2");
  ASSERT_TRUE(session.WaitFor("(D)elete or (R)eplace")) << session.Text();
  session.Type("d");
  ASSERT_TRUE(session.WaitUntil([&] { return !RowHas(session, 21, "FOO"); })) << session.Text();
  session.SendKeys({"F2"});

  // Back on the list, built again from its first page without R04.
  ASSERT_TRUE(session.WaitFor(" 21  ENTRIES CONTAIN THE KEYWORD -> FOO")) << session.Text();
  session.WaitSettled();
  EXPECT_TRUE(RowHas(session, 3, "R01")) << session.Text();
  EXPECT_TRUE(RowHas(session, 6, "R05")) << session.Text();
  EXPECT_EQ(session.Text().find("R04"), std::string::npos) << session.Text();
  records[3].keyword2.fill(' ');
  EXPECT_EQ(ReadFile(data.Path() / "CONTACTS.DAT"), testing_support::RecordBytes(records));

  // Esc: the main screen, and the result file is gone.
  session.SendKeys({"Escape"});
  ASSERT_TRUE(session.WaitFor(" 23  RECORDS")) << session.Text();
  EXPECT_FALSE(ResultFileIn(work.Path()));
  EXPECT_FALSE(PrivateFileIn(tmp.Path(), "TEMPCONT.$$$"));

  Quit(session);
  EXPECT_TRUE(PrivateDirectories(tmp.Path()).empty()) << "removed at the end";
}

}  // namespace
}  // namespace e2e
