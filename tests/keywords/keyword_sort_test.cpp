/*
 * Checks the sorting of the keyword file by comparing the bytes it leaves with fixed results and
 * with a plain bubble sort written here as the model. SortedBytes carries a case through: it
 * writes the file, sorts it in place and reads it back. BubblePasses works on the same bytes in
 * memory, so both must agree even on the order of records that differ only in case.
 */
#include "data/keyword_sort.h"

#include <cstring>

#include <gtest/gtest.h>

#include "keyword_files.h"
#include "platform/code_page.h"
#include "support/app_fixture.h"

namespace {

using keyword_tests::KeywordBytes;

class KeywordSortTest : public testing_support::AppFixture {
 protected:
  KeywordSortTest() { UseDataDirectory("DATA"); }
  std::string SortedBytes(const std::string& bytes) {
    WriteHostFile("DATA/KEYWORDS.DAT", bytes);
    data::SortKeywordFile(*app);
    EXPECT_EQ(fs->OpenCount(), 0);
    return ReadHostFile("DATA/KEYWORDS.DAT");
  }
};

// The order that the file must have: n passes that exchange neighbours whose upper-cased
// 14 bytes compare greater, unsigned.
std::string BubblePasses(const std::string& bytes) {
  // The comparison reads 14 bytes of each record, so the input has to consist of whole records;
  // the case with a short last one fills it up with zero bytes first.
  std::vector<std::string> records = keyword_tests::Records(bytes);
  const auto upper = [](const std::string& r) { return platform::UpperCase(r); };
  // As many passes as records are enough to carry a record from one end to the other. Equal
  // neighbours are not exchanged, so they keep their order from the file.
  for (std::size_t pass = 0; pass < records.size(); ++pass)
    for (std::size_t j = 0; j + 1 < records.size(); ++j)
      if (std::memcmp(upper(records[j]).data(), upper(records[j + 1]).data(), 14) > 0)
        std::swap(records[j], records[j + 1]);
  std::string sorted;
  for (const auto& r : records) sorted += r;
  return sorted;
}

TEST_F(KeywordSortTest, CaseIsIgnoredAndPersonalKeywordsComeLast) {
  // The mark ~ is 0x7E, above the upper-cased letters, which puts personal keywords last. Apple
  // and apple compare equal and stay in file order.
  EXPECT_EQ(SortedBytes(KeywordBytes({"zebra", "Apple", "~home", "apple"})),
            KeywordBytes({"Apple", "apple", "zebra", "~home"}));
}

TEST_F(KeywordSortTest, GivesWhatThePassesGive) {
  // Equal keys in several spellings, prefixes, a leading blank, bytes above 127 that upper-case
  // (0x81 to 0x9A) and that do not, the personal mark, and a blank record.
  const std::vector<std::string> pool = {"CLUBHOUSE",
                                         "club",
                                         "Club",
                                         " ZOO",
                                         "\x81"
                                         "ber",
                                         "\x9a"
                                         "BER",
                                         "\xe1"
                                         "x",
                                         "~family",
                                         "~Family",
                                         "",
                                         "7 seas",
                                         "{brace}",
                                         "FRIENDS",
                                         "friends",
                                         "Friends ",
                                         "Zz"};
  std::vector<std::string> words;
  unsigned state = 7;
  for (int i = 0; i < 90; ++i) {
    // The fixed seed gives the same words on every run. The first step yields 52332 after the
    // shift, and 52332 % 16 = 12 picks FRIENDS, which gets the digit 0 because i is 0.
    state = state * 1103515245u + 12345u;
    words.push_back(pool[(state >> 16) % pool.size()] + (i % 7 == 0 ? std::to_string(i % 3) : ""));
  }
  const std::string bytes = KeywordBytes(words);
  EXPECT_EQ(SortedBytes(bytes), BubblePasses(bytes));
}

TEST_F(KeywordSortTest, ShortFilesAndAShortLastRecord) {
  const std::string sorted = KeywordBytes({"ALPHA", "BETA", "GAMMA"});
  // Eight Z stay last, so the file keeps its 42 + 8 = 50 bytes. Eight A sort before ALPHA, so that
  // record moves, is written in full with six zero bytes, and the file grows to 56.
  const struct {
    const char* name;
    std::string bytes;
    std::string expected;
  } cases[] = {
      {"empty", "", ""},
      {"one record", KeywordBytes({"zebra"}), KeywordBytes({"zebra"})},
      {"more than half of one record", "zebra   ", "zebra   "},
      {"already sorted", sorted, sorted},
      // A short last record reads as zero bytes behind what is there; it is written only when
      // it moves, as the passes would.
      {"short last record in its place", sorted + "ZZZZZZZZ", sorted + "ZZZZZZZZ"},
      {"short last record that moves", sorted + "AAAAAAAA",
       BubblePasses(sorted + "AAAAAAAA" + std::string(6, '\0'))},
  };
  for (const auto& c : cases) EXPECT_EQ(SortedBytes(c.bytes), c.expected) << c.name;
}

TEST_F(KeywordSortTest, MissingFileIsCreatedEmpty) {
  // SortedBytes would write the file first, so the sort is called directly here.
  data::SortKeywordFile(*app);
  EXPECT_TRUE(HostFileExists("DATA/KEYWORDS.DAT"));
  EXPECT_EQ(ReadHostFile("DATA/KEYWORDS.DAT"), "");
}

}  // namespace
