// Two copies of the program on one data directory: while one user sits at the replacement
// question of F3, the other adds a keyword without waiting, and the replacement then lands in
// the list as the other user left it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/contact_record.h"
#include "journey.h"
#include "support/generator.h"
#include "tmux_session.h"

namespace e2e {
namespace {

constexpr const char* kNote = "Network file in use";

class KeywordUsersE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    auto ames = testing_support::Person('1', "Ames", "Ada", "555-0100");
    data::SetField(ames.keyword1, "FRIENDS");
    auto baker = testing_support::Person('1', "Baker", "Bob", "555-0101");
    data::SetField(baker.keyword2, "FRIENDS");
    data::SetField(baker.keyword3, "CLUB");
    testing_support::WriteFile(data_.Path() / "CONTACTS.DAT",
                               testing_support::RecordBytes({ames, baker}));
    testing_support::WriteFile(data_.Path() / "KEYWORDS.DAT",
                               Padded("CLUB") + Padded("FRIENDS") + Padded("~home"));
  }
  TempDir data_;
  TempDir work_;
};

TEST_F(KeywordUsersE2e, AUserAtTheReplacementQuestionKeepsNobodyWaiting) {
  TmuxSession first(ProgramOn(data_.Path()), work_.Path());
  ASSERT_TRUE(first.WaitFor("~home")) << first.Text();
  first.WaitSettled();
  ASSERT_NO_FATAL_FAILURE(OpenKeywordList(first));
  ASSERT_NO_FATAL_FAILURE(PickSecondToReplace(first));

  TmuxSession second(ProgramOn(data_.Path()), work_.Path());
  ASSERT_TRUE(second.WaitFor("~home")) << second.Text();
  second.WaitSettled();
  ASSERT_NO_FATAL_FAILURE(OpenKeywordList(second));
  ASSERT_NO_FATAL_FAILURE(AddKeyword(second, "ANTS", "p"));
  ASSERT_TRUE(second.WaitFor(" 4  KEYWORDS ", TmuxSession::Ms(3000))) << second.Text();
  EXPECT_EQ(second.Text().find(kNote), std::string::npos) << second.Text();
  EXPECT_EQ(ReadFile(data_.Path() / "KEYWORDS.DAT"),
            Padded("ANTS") + Padded("CLUB") + Padded("FRIENDS") + Padded("~home"));

  // FRIENDS moved one place down meanwhile; the replacement finds it there.
  ASSERT_NO_FATAL_FAILURE(ReplaceWith(first, "PALS", "p"));
  EXPECT_EQ(ReadFile(data_.Path() / "KEYWORDS.DAT"),
            Padded("ANTS") + Padded("CLUB") + Padded("PALS") + Padded("~home"));
  const std::string people = ReadFile(data_.Path() / "CONTACTS.DAT");
  EXPECT_EQ(people.find(Padded("FRIENDS")), std::string::npos);
  EXPECT_NE(people.find(Padded("PALS")), std::string::npos);

  for (TmuxSession* session : {&first, &second}) QuitFromKeywordList(*session);
}

}  // namespace
}  // namespace e2e
