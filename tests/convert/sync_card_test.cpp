// A card updated from a record changes only the properties of the fields that changed: the
// one of several that the record holds (the preferred e-mail, the voice number beside a fax),
// in its place; everything else byte for byte, folded, grouped or encoded as it was.
#include "convert/sync_card.h"

#include <gtest/gtest.h>

#include "support/generator.h"

namespace convert {
namespace {

// The tests change one line of this card and compare the whole result, so the lines a test
// searches for must each be unique here, CRLF included. Two EMAIL and three TEL lines make the
// merge choose, while the group prefix and the folded PHOTO and NOTE would show any needless
// rewriting.
const std::string kPhoneCard =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "PRODID:-//Apple Inc.//iPhone OS 17.0//EN\r\n"
    "N:Smith;Ann;;;\r\n"
    "FN:Ann Smith\r\n"
    "item1.EMAIL;type=INTERNET:ann@home.example\r\n"
    "item1.X-ABLabel:_$!<Home>!$_\r\n"
    "EMAIL;type=INTERNET;type=pref:ann@work.example\r\n"
    "TEL;type=CELL:+1 555 0100\r\n"
    "TEL;type=WORK;type=pref:555-1234\r\n"
    "TEL;type=FAX:555-9999\r\n"
    "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQAAAQABAAD/2wBDAAMCAgICAgMCAgIDAwMDBAYEBAQE\r\n"
    " BQUFBQUGBgYHBwcHBgYICAgICAgJCQkKCgoKCQwMDAwMDA0NDQ0NDQ0NDQ0=\r\n"
    "NOTE:a note long enough to be folded by the phone that wrote it\\, over more\r\n"
    "  than one line\r\n"
    "BDAY:1980-01-01\r\n"
    "UID:1A2B-3C4D\r\n"
    "END:VCARD\r\n";

// The base that MergeCard compares against, so its fields must agree with what kPhoneCard gives:
// the address and number marked pref, and the FAX number. notes1 holds just the first 55
// characters of the NOTE; as no test changes it, the longer folded NOTE has to survive.
data::ContactRecord AsRead() {
  auto r = testing_support::Person('3', "Smith", "Ann", "555-1234");
  data::SetField(r.email, "ann@work.example");
  data::SetField(r.fax, "555-9999");
  data::SetField(r.notes1, "a note long enough to be folded by the phone that wrote");
  return r;
}

// Works on its own copy, so the shared card stays intact. A line that is not found fails the test
// but returns the card unchanged, and the caller still runs on.
std::string Without(std::string card, const std::string& line) {
  const auto at = card.find(line);
  EXPECT_NE(at, std::string::npos) << line;
  if (at != std::string::npos) card.erase(at, line.size());
  return card;
}

TEST(MergeCard, RewritesOnlyTheHeldPropertyOfEachChangedField) {
  struct Case {
    const char* what;
    // A plain function pointer, so the lambdas in the table cannot capture anything.
    void (*change)(data::ContactRecord&);
    std::string from;  // the line that goes
    std::string to;    // what takes its place
  };
  // A replaced line is written afresh and does not inherit the old parameters: type=pref is gone,
  // and the voice number comes out as TYPE=WORK,VOICE.
  const Case cases[] = {
      {"the preferred e-mail",
       [](data::ContactRecord& r) { data::SetField(r.email, "ann@new.example"); },
       "EMAIL;type=INTERNET;type=pref:ann@work.example\r\n",
       "EMAIL;TYPE=INTERNET:ann@new.example\r\n"},
      {"the voice number, not the cell or the fax",
       [](data::ContactRecord& r) { data::SetField(r.phone, "555-4321"); },
       "TEL;type=WORK;type=pref:555-1234\r\n", "TEL;TYPE=WORK,VOICE:555-4321\r\n"},
      {"the fax", [](data::ContactRecord& r) { data::SetField(r.fax, "555-0000"); },
       "TEL;type=FAX:555-9999\r\n", "TEL;TYPE=FAX:555-0000\r\n"},
      {"no e-mail any more: only the one held goes",
       [](data::ContactRecord& r) { data::SetField(r.email, ""); },
       "EMAIL;type=INTERNET;type=pref:ann@work.example\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data::ContactRecord changed = AsRead();
    c.change(changed);
    const std::string merged = MergeCard(kPhoneCard, AsRead(), changed);
    std::string expected = kPhoneCard;
    // The text in from must occur in the card: find would otherwise give npos, and replace would
    // throw std::out_of_range.
    expected.replace(expected.find(c.from), c.from.size(), c.to);
    EXPECT_EQ(merged, expected);
  }
}

TEST(MergeCard, AFieldTheCardLacksGoesInFrontOfItsEndAndNothingElseMoves) {
  data::ContactRecord changed = AsRead();
  data::SetField(changed.city, "Springfield");
  data::SetField(changed.keyword1, "CLUB");
  const std::string merged = MergeCard(kPhoneCard, AsRead(), changed);
  // ADR has seven parts separated by semicolons and the city is the fourth, hence three semicolons
  // before Springfield and three after it.
  EXPECT_EQ(merged, Without(kPhoneCard, "END:VCARD\r\n") +
                        "ADR;TYPE=WORK:;;;Springfield;;;\r\nCATEGORIES:CLUB\r\nEND:VCARD\r\n");
  EXPECT_EQ(MergeCard(kPhoneCard, AsRead(), AsRead()), kPhoneCard) << "no change, no rewrite";
}

TEST(MergeCard, ANewNameRewritesTheNamesInTheCardsOwnVersion) {
  data::ContactRecord changed = AsRead();
  data::SetField(changed.lastName, "Jones");
  const std::string merged = MergeCard(kPhoneCard, AsRead(), changed);
  std::string expected = kPhoneCard;
  // 30 is the length of the two old lines with their line ends: 16 for N and 14 for FN. It must
  // follow any change to the name in kPhoneCard. The new pair stands in the same place, but with
  // FN first.
  expected.replace(expected.find("N:Smith;Ann;;;\r\nFN:Ann Smith\r\n"), 30,
                   "FN:Ann Jones\r\nN:Jones;Ann;;;\r\n");
  EXPECT_EQ(merged, expected);
  EXPECT_EQ(CardUid(merged), "1A2B-3C4D");
}

// What the record cannot hold of a name stays: the middle names, prefix and suffix through a
// change of the names, the ORG's units while the organization stays.
TEST(MergeCard, ANewNameKeepsWhatTheRecordCannotHold) {
  const std::string head = "BEGIN:VCARD\r\nVERSION:3.0\r\n";
  const std::string tail = "TEL;type=CELL:555-0100\r\nUID:u-1\r\nEND:VCARD\r\n";
  // FN leaves out the second middle name, Cee, which N holds. That tells an FN rebuilt from the
  // parts of N from one that was kept.
  const std::string card = head +
                           "N:Able;Ann;B.,Cee;Dr.;Jr.\r\nFN:Dr. Ann B. Able Jr.\r\n"
                           "ORG:Acme;Sales;East\r\n" +
                           tail;
  auto base = testing_support::Person('3', "Able", "Ann", "555-0100");
  data::SetField(base.organization, "Acme");
  struct Case {
    const char* what;
    const char* last;
    const char* first;
    const char* organization;
    std::string names;  // what stands between the head and the tail
  };
  // A new family or first name rebuilds FN from N, so Cee appears in it: "Dr. Ann B. Cee Baker
  // Jr." With only the organization changed, FN keeps its old text without Cee, though the pair
  // still comes out with FN before N.
  const Case cases[] = {
      {"the family name", "Baker", "Ann", "Acme",
       "FN:Dr. Ann B. Cee Baker Jr.\r\nN:Baker;Ann;B.,Cee;Dr.;Jr.\r\nORG:Acme;Sales;East\r\n"},
      {"both names", "Cole", "Bea", "Acme",
       "FN:Dr. Bea B. Cee Cole Jr.\r\nN:Cole;Bea;B.,Cee;Dr.;Jr.\r\nORG:Acme;Sales;East\r\n"},
      {"the organization: its units go with it", "Able", "Ann", "Globex",
       "FN:Dr. Ann B. Able Jr.\r\nN:Able;Ann;B.,Cee;Dr.;Jr.\r\nORG:Globex\r\n"},
      {"no organization any more", "Able", "Ann", "",
       "FN:Dr. Ann B. Able Jr.\r\nN:Able;Ann;B.,Cee;Dr.;Jr.\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data::ContactRecord changed = base;
    // All three fields are set in every case; one given its base value counts as unchanged, which
    // is why ORG keeps Sales and East in the first two cases.
    data::SetField(changed.lastName, c.last);
    data::SetField(changed.firstName, c.first);
    data::SetField(changed.organization, c.organization);
    EXPECT_EQ(MergeCard(card, base, changed), head + c.names + tail);
  }
}

}  // namespace
}  // namespace convert
