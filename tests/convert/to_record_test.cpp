#include "convert/to_record.h"

#include <gtest/gtest.h>

#include "convert/text.h"

namespace convert {
namespace {

using data::FieldText;
using data::Trim;

class ToRecordTest : public ::testing::Test {
 protected:
  data::ContactRecord Make(const IncomingContact& c,
                           DefaultVisibility v = DefaultVisibility::kPersonal) {
    warnings.clear();
    return ToRecord(c, v, iso, warnings);
  }
  bool Warned(const std::string& field) const {
    for (const auto& w : warnings)
      if (w.field == field) return true;
    return false;
  }
  IsoCodes iso{ISO_CODES_JSON_DIR};
  std::vector<Warning> warnings;
};

TEST_F(ToRecordTest, CategoryFromKindAndVisibility) {
  IncomingContact c;
  EXPECT_EQ(Make(c).category[0], '3') << "personal unless said otherwise";
  EXPECT_EQ(Make(c, DefaultVisibility::kPublic).category[0], '1');
  c.kind = Kind::kOrganization;
  EXPECT_EQ(Make(c, DefaultVisibility::kPublic).category[0], '2');
  c.isPublic = false;
  EXPECT_EQ(Make(c, DefaultVisibility::kPublic).category[0], '4') << "the card's CLASS wins";
}

TEST_F(ToRecordTest, ValuesCutToTheirFieldsWithAWarning) {
  IncomingContact c;
  c.source = "card 1";
  c.lastName = "Abcdefghijklmnopqrstuvwxyz";
  c.email = "ann@example.com";
  const auto r = Make(c);
  EXPECT_EQ(data::FieldText(r.lastName), "Abcdefghijklmnopqrst");
  ASSERT_TRUE(Warned("last name"));
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0].Line().substr(0, 19), "card 1: last name: ");
}

// Numbers as the phones' and mail clients' exports write them, longer than the 14 characters
// of the phone and fax fields.
TEST_F(ToRecordTest, LongNumbersLoseTheirSeparatorsBeforeAnyDigit) {
  struct Case {
    std::string given, kept;
    bool warned;
  };
  const Case cases[] = {
      {"555 1234", "555 1234", false},                   // fits: kept as written
      {"+49 171 2345678", "+49171 2345678", false},      // only the first blank goes
      {"(0211) 123-45-67", "(0211)12345-67", false},     // blanks, then hyphens from the left
      {"+1 (555) 123-4567", "+1(555)1234567", false},    // all blanks before any hyphen
      {"030.1234.5678.90", "03012345678.90", false},     // dots after blanks and hyphens
      {"+49 (0) 30 12345678", "+4903012345678", false},  // parentheses last, both kinds
      {"+49 30 1234567890", "+4930123456789", true},     // the digits alone are too long
  };
  for (const Case& k : cases) {
    IncomingContact c;
    c.phone = k.given;
    c.fax = k.given;
    const auto r = Make(c);
    EXPECT_EQ(Trim(FieldText(r.phone)), k.kept) << k.given;
    EXPECT_EQ(Trim(FieldText(r.fax)), k.kept) << k.given;
    EXPECT_EQ(Warned("phone"), k.warned) << k.given;
    EXPECT_EQ(Warned("fax"), k.warned) << k.given;
  }
}

TEST_F(ToRecordTest, CharactersTheCodePageLacksAreTransliterated) {
  struct Case {
    std::string utf8, pc;
    bool warned;
  };
  const Case cases[] = {
      {"M\xC3\xBCller", "M\x81ller", false},                                 // ü is in 850
      {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2", "Ivanov", true},  // Иванов
      {"\xC5\x81\xC3\xB3"
       "d\xC5\xBA",
       "L\xA2"
       "dz",
       true},  // Łódź
      {"\xCE\xA3\xCF\x89\xCE\xBA\xCF\x81\xCE\xAC\xCF\x84\xCE\xB7\xCF\x82", "Sokr\xA0tes",
       true},  // Σωκράτης
  };
  for (const Case& k : cases) {
    IncomingContact c;
    c.lastName = k.utf8;
    const auto r = Make(c);
    EXPECT_EQ(data::Trim(data::FieldText(r.lastName)), k.pc) << k.utf8;
    EXPECT_EQ(Warned("last name"), k.warned) << k.utf8;
  }
}

// A name in a script that code page 850 lacks: its phonetic form where the file gives one,
// else the transliteration, capitalised as a name is; a name the code page can write keeps
// its own letters and capitals.
TEST_F(ToRecordTest, NamesWithoutAPcFormTakeTheirPhoneticFormCapitalised) {
  struct Case {
    std::string last, phonetic, kept, warning;
  };
  const Case cases[] = {
      {"\xE7\x8E\x8B", "", "W\xA0ng", "characters replaced"},  // 王: wáng
      {"\xE7\x8E\x8B", "Wang", "Wang", "the phonetic name"},   // X-PHONETIC-LAST-NAME
      {"\xE7\x8E\x8B", "wang", "Wang", "the phonetic name"},   // capitalised too
      {"\xE5\xB0\x8F\xE6\x98\x8E \xE7\x8E\x8B", "", "Xiao M\xA1ng W\xA0ng",
       "characters replaced"},  // 小明 王: each word
      {"\xCF\x83\xCF\x89\xCE\xBA\xCF\x81\xCE\xAC\xCF\x84\xCE\xB7\xCF\x82", "", "Sokr\xA0tes",
       "characters replaced"},                        // σωκράτης
      {"M\xC3\xBCller", "Myuller", "M\x81ller", ""},  // ü is in 850
      {"van der berg", "", "van der berg", ""},       // its own capitals
  };
  for (const Case& k : cases) {
    IncomingContact c;
    c.lastName = k.last;
    c.phoneticLast = k.phonetic;
    const auto r = Make(c);
    EXPECT_EQ(Trim(FieldText(r.lastName)), k.kept) << k.last;
    if (k.warning.empty()) {
      EXPECT_TRUE(warnings.empty()) << k.last;
    } else {
      ASSERT_EQ(warnings.size(), 1u) << k.last;
      EXPECT_EQ(warnings[0].text.substr(0, k.warning.size()), k.warning) << k.last;
    }
  }
}

TEST_F(ToRecordTest, CountriesAndRegionsWrittenOutBecomeTheirCodes) {
  ASSERT_TRUE(iso.Available()) << "the iso-codes tables are missing";
  struct Case {
    std::string country, state, countryCode, stateCode;
    bool warned;
  };
  const Case cases[] = {
      {"Germany", "Bayern", "DE", "BY", false},
      {"united states", "California", "US", "CA", false},
      {"US", "New York", "US", "NY", false},
      {"", "California", "", "CA", false},
      {"DEU", "", "DE", "", false},
  };
  for (const Case& k : cases) {
    IncomingContact c;
    c.country = k.country;
    c.state = k.state;
    const auto r = Make(c);
    EXPECT_EQ(data::Trim(data::FieldText(r.country)), k.countryCode) << k.country;
    EXPECT_EQ(data::Trim(data::FieldText(r.state)), k.stateCode) << k.state;
    EXPECT_EQ(!warnings.empty(), k.warned) << k.country;
  }
}

// Names in the languages iso-codes translates to, and the short forms people write; a place
// no table knows is kept whole in a free address line, never cut to a code-like pair.
TEST_F(ToRecordTest, PlacesInAnyLanguageBecomeTheirCodesAndUnknownOnesAreKeptWhole) {
  ASSERT_TRUE(iso.Available()) << "the iso-codes tables are missing";
  struct Case {
    std::string street, country, state;
    std::string countryCode, stateCode, address1, address2;
    std::string warnedField;  // "" for none
  };
  const Case cases[] = {
      {"", "Deutschland", "", "DE", "", "", "", ""},
      {"", "Polska", "mazowieckie", "PL", "14", "", "", ""},
      {"", "Россия", "", "RU", "", "", "", ""},
      {"", "Ελλάδα", "", "GR", "", "", "", ""},
      {"", "ΕΛΛΑΔΑ", "", "GR", "", "", "", ""},
      {"", "USA", "", "US", "", "", "", ""},
      {"", "UK", "", "GB", "", "", "", ""},
      {"", "u.s.a.", "", "US", "", "", "", ""},
      {"", "Österreich", "", "AT", "", "", "", ""},
      {"", "osterreich", "", "AT", "", "", "", ""},
      {"", "Royaume-Uni", "", "GB", "", "", "", ""},
      {"", "uk", "", "GB", "", "", "", ""},
      {"", "de", "", "de", "", "", "", ""},  // two characters stay as written
      {"", "", "MAZOWIECKIE", "", "14", "", "", ""},
      {"", "Poland", "Mazowieckie", "PL", "14", "", "", ""},
      // France's regions have three-letter codes the two-character field cannot hold.
      {"", "France", "Île-de-France", "FR", "", "Île-de-France", "", ""},
      {"", "Atlantis", "", "", "", "Atlantis", "", ""},
      {"1 Main St", "Atlantis", "", "", "", "1 Main St", "Atlantis", ""},
      {"1 Main St", "Atlantis", "Elsewhere", "", "", "1 Main St", "Elsewhere, Atlantis", ""},
      {"1 Main St\nFlat 2", "Atlantis", "", "", "", "1 Main St", "Flat 2", "address"},
      {"", "XY", "", "XY", "", "", "", ""},
      {"", "At\nlantis", "", "", "", "At lantis", "", ""},  // a line of its own
  };
  for (const Case& k : cases) {
    IncomingContact c;
    c.street = k.street;
    c.country = k.country;
    c.state = k.state;
    const auto r = Make(c);
    const std::string what = k.country + " / " + k.state;
    EXPECT_EQ(Trim(FieldText(r.country)), k.countryCode) << what;
    EXPECT_EQ(Trim(FieldText(r.state)), k.stateCode) << what;
    EXPECT_EQ(ToUtf8(Trim(FieldText(r.address1))), k.address1) << what;
    EXPECT_EQ(ToUtf8(Trim(FieldText(r.address2))), k.address2) << what;
    if (k.warnedField.empty()) {
      EXPECT_TRUE(warnings.empty()) << what << ": " << warnings.front().text;
    } else {
      EXPECT_TRUE(Warned(k.warnedField)) << what;
    }
  }
}

TEST_F(ToRecordTest, NoteAndStreetBreakIntoTwoLines) {
  IncomingContact c;
  c.note = std::string(40, 'a') + " " + std::string(30, 'b');
  c.street = "1 Main St\nFlat 2";
  auto r = Make(c);
  EXPECT_EQ(data::Trim(data::FieldText(r.notes1)), std::string(40, 'a'));
  EXPECT_EQ(data::Trim(data::FieldText(r.notes2)), std::string(30, 'b'));
  EXPECT_EQ(data::Trim(data::FieldText(r.address1)), "1 Main St");
  EXPECT_EQ(data::Trim(data::FieldText(r.address2)), "Flat 2");
  EXPECT_TRUE(warnings.empty());

  c.note = "one\ntwo\nthree " + std::string(60, 'c');
  r = Make(c);
  EXPECT_EQ(data::Trim(data::FieldText(r.notes1)), "one");
  EXPECT_EQ(data::FieldText(r.notes2), "two three " + std::string(42, 'c'));
  EXPECT_TRUE(Warned("note"));
}

TEST_F(ToRecordTest, AtMostThreeKeywords) {
  IncomingContact c;
  c.keywords = {"", "B", "C", "D"};  // an empty one leaves its slot blank
  const auto r = Make(c);
  EXPECT_EQ(data::Trim(data::FieldText(r.keyword1)), "");
  EXPECT_EQ(data::Trim(data::FieldText(r.keyword2)), "B");
  EXPECT_EQ(data::Trim(data::FieldText(r.keyword3)), "C");
  EXPECT_TRUE(Warned("keyword"));
}

}  // namespace
}  // namespace convert
