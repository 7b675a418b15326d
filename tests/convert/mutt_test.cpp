#include "convert/mutt.h"

#include <gtest/gtest.h>

#include "support/generator.h"

namespace convert {
namespace {

using testing_support::Person;

// A name from an imported card must not run a command, read a variable or end the line
// early when mutt reads the alias file.
TEST(MuttAliases, NamesAreSafeInMuttsConfiguration) {
  auto pat = Person('1', "O'Brien`id`", "Pat $HOME #1");
  data::SetField(pat.email, "pat@example.com");
  auto al = Person('1', "Say \"Hi\" \\ Co", "Al");
  data::SetField(al.email, "al@example.com");
  EXPECT_EQ(MuttAliases({pat, al}),
            "alias pat-home-1-o-brien-id Pat \\$HOME \\#1 O\\'Brien\\`id\\` <pat@example.com>\n"
            "alias al-say-hi-co \\\"Al Say \\\\\\\"Hi\\\\\\\" \\\\\\\\ Co\\\" <al@example.com>\n");
}

// Namesakes take -2, -3 and on; a number that another name already took as its own nick is
// passed over, and every nick stays unique.
TEST(MuttAliases, NamesakesAreNumberedAndEveryNickIsUnique) {
  std::vector<data::ContactRecord> records;
  const auto add = [&](const char* last, const char* first) {
    auto r = Person('1', last, first);
    data::SetField(r.email, "x" + std::to_string(records.size()) + "@example.com");
    records.push_back(r);
  };
  add("Smith", "Ann");
  add("Smith 3", "Ann");  // its own nick is ann-smith-3
  add("Smith", "Ann");
  add("Smith", "Ann");
  add("Smith", "Ann");
  add("2", "Ann Smith");  // ann-smith-2, taken by now
  std::vector<std::string> nicks;
  const std::string aliases = MuttAliases(records);
  for (std::size_t at = 0; (at = aliases.find("alias ", at)) != std::string::npos;) {
    at += 6;
    nicks.push_back(aliases.substr(at, aliases.find(' ', at) - at));
  }
  EXPECT_EQ(nicks, (std::vector<std::string>{"ann-smith", "ann-smith-3", "ann-smith-2",
                                             "ann-smith-4", "ann-smith-5", "ann-smith-2-2"}));
}

}  // namespace
}  // namespace convert
