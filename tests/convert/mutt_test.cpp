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

}  // namespace
}  // namespace convert
