// What import prints of a file's values and names reaches the terminal as glyphs or escapes:
// no line holds a control character other than a tab, and the text stays recognisable.
#include "convert/terminal_text.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include "cli.h"
#include "support/temp_dir.h"

namespace convert {
namespace {

using testing_support::RunCli;

// Checked with ICU, not with the routine under test: the text must be UTF-8, and its only
// control characters (general category Cc: C0, DEL, C1) line feeds and tabs.
::testing::AssertionResult SafeForTerminal(const std::string& text) {
  UErrorCode status = U_ZERO_ERROR;
  std::u16string units(text.size() + 1, u'\0');
  int32_t length = 0;
  u_strFromUTF8(reinterpret_cast<UChar*>(units.data()), static_cast<int32_t>(units.size()), &length,
                text.data(), static_cast<int32_t>(text.size()), &status);
  if (U_FAILURE(status)) return ::testing::AssertionFailure() << "not UTF-8: " << text;
  const icu::UnicodeString u(units.data(), length);
  for (int32_t i = 0; i < u.length(); i = u.moveIndex32(i, 1)) {
    const UChar32 c = u.char32At(i);
    if (u_charType(c) == U_CONTROL_CHAR && c != '\n' && c != '\t')
      return ::testing::AssertionFailure() << "control U+" << std::hex << c << " in: " << text;
  }
  return ::testing::AssertionSuccess();
}

struct Hostile {
  const char* what;
  std::string fileName;
  std::string bytes;  // the file
  std::string shown;  // how the hostile part must appear
};

// A card whose FN and N carry the value, with a birthday the record cannot hold, so that a
// warning names the card too; a UTF-8 note keeps the file from being taken for Windows-1252.
std::string Card(const std::string& value) {
  return "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:" + value + "\r\nN:" + value +
         ";Ann;;;\r\nBDAY:2000-01-02\r\nNOTE:Zo\xc3\xab\r\nEND:VCARD\r\n";
}

TEST(TerminalSafe, NothingFromAFileReachesTheTerminalAsAControl) {
  const std::vector<Hostile> cases = {
      {"CSI colour", "in.vcf", Card("Red\x1b[31mAlert"), "Red\\x1b[31mAlert"},
      {"OSC 0 title", "in.vcf", Card("T\x1b]0;owned\x07"), "T\\x1b]0;owned\\x07"},
      {"OSC 52 clipboard", "in.vcf", Card("C\x1b]52;c;aGk=\x1b\\"), "C\\x1b]52;c;aGk=\\x1b\\"},
      {"raw C1 CSI byte", "in.vcf",
       Card("Raw\x9b"
            "2J"),
       "Raw\\x9b2J"},
      {"U+009B", "in.vcf",
       Card("Uni\xc2\x9b"
            "2J"),
       "Uni\\u009b2J"},
      {"lone 0xFF", "in.vcf", Card("Lone\xff"), "Lone\\xff"},
      {"DEL and a line break", "in.vcf",
       Card("A\x7f"
            "B=0D=0AC"),
       "A\\x7fB"},
      {"quoted-printable escape", "in.vcf",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN;ENCODING=QUOTED-PRINTABLE:Q=1B]0;x=07;Ann\r\n"
       "FN;ENCODING=QUOTED-PRINTABLE:Q=1B]0;x=07\r\nBDAY:2000-01-02\r\nEND:VCARD\r\n",
       "Q\\x1b]0;x\\x07"},
      {"file name", "evil\x1b]0;t\x07\x9b.vcf", Card("Plain"), "evil\\x1b]0;t\\x07\\x9b.vcf"},
      {"Windows-1252 CSV", "in.csv",
       "Last Name,First Name,Birthday\r\nM\xfcller,J\xfcrgen,2000-01-02\r\n",
       "J\xc3\xbcrgen M\xc3\xbcller"},
  };
  for (const Hostile& c : cases) {
    SCOPED_TRACE(c.what);
    testing_support::TempDir dir;
    dir.MakeDirectory("DATA");
    dir.Write(c.fileName, c.bytes);
    const auto r = RunCli({"import", "--dry-run", dir.HostPath("DATA"), dir.HostPath(c.fileName)});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(SafeForTerminal(r.out));
    EXPECT_TRUE(SafeForTerminal(r.err));
    EXPECT_NE(r.out.find("would add"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.shown), std::string::npos) << "the warnings too: " << r.err;
  }
}

TEST(TerminalSafe, MessagesThatNameAFileAreSafeToo) {
  testing_support::TempDir dir;
  dir.MakeDirectory("DATA");
  const std::string missing = dir.HostPath("gone\x1b[2J\xc2\x9b.vcf");
  const auto r = RunCli({"import", dir.HostPath("DATA"), missing});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(SafeForTerminal(r.err));
  EXPECT_NE(r.err.find("gone\\x1b[2J\\u009b.vcf"), std::string::npos) << r.err;
  const auto usage = RunCli({"export", "--\x1b]0;x\x07"});
  EXPECT_EQ(usage.status, 2);
  EXPECT_TRUE(SafeForTerminal(usage.err));
}

TEST(TerminalSafe, TextAlreadyMadeSafeComesThroughUnchanged) {
  const std::string hostile = "a\x1b[31m\\x1b b\xc2\x9b\xff\t\nc";
  const std::string once = TerminalSafe(hostile);
  EXPECT_EQ(once, "a\\x1b[31m\\x1b b\\u009b\\xff\t\\nc");
  EXPECT_EQ(TerminalSafe(once), once);
  EXPECT_EQ(TerminalSafe("line\n", true), "line\n");
  // Letters of every length pass as they are; overlong forms and surrogates do not.
  EXPECT_EQ(TerminalSafe("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"),
            "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
  EXPECT_EQ(TerminalSafe("\xc0\x9b"), "\\xc0\\x9b");
  EXPECT_EQ(TerminalSafe("\xed\xa0\x80"), "\\xed\\xa0\\x80");
}

}  // namespace
}  // namespace convert
