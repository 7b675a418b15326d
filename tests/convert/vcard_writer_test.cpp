/*
 * Checks how contact records become vCards, from the folding of lines, escaping, SHA-1 digests and
 * record UUIDs up to whole cards in versions 3.0 and 4.0, compared byte for byte. The records come
 * from the Person and Organization generators and are then altered with data::SetField.
 * ExportCards is held against RecordUuid, which takes the number of a repeat as its second
 * argument. Two tests send what was written back through SplitPhone or ReadVcards, so a change to
 * the writer's format has to keep the reader in step.
 */
#include "convert/vcard_writer.h"

#include <gtest/gtest.h>

#include "convert/export.h"
#include "convert/normalise.h"
#include "convert/uid.h"
#include "convert/vcard_reader.h"
#include "support/generator.h"

namespace convert {
namespace {

using testing_support::Organization;
using testing_support::Person;

// Cuts the text at each CR LF and drops the pair; a lone CR or LF stays in its line. After the
// last pair, start must equal the size: "a\r\nb" gives only "a" and fails the check, as start is 3
// and the size 4. An empty text gives no lines and passes.
std::vector<std::string> PhysicalLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find("\r\n"); end != std::string::npos;
       end = text.find("\r\n", start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  EXPECT_EQ(start, text.size()) << "text does not end with CR LF";
  return lines;
}

bool IsUtf8Boundary(const std::string& line) {
  // No line starts with a continuation byte, and none ends inside a sequence.
  if (!line.empty() && (static_cast<unsigned char>(line.front()) & 0xC0) == 0x80) return false;
  // Steps from lead byte to lead byte, which relies on well-formed UTF-8 inside the line; only its
  // two ends are in question.
  std::size_t i = 0;
  while (i < line.size()) {
    const auto b = static_cast<unsigned char>(line[i]);
    // The lead byte gives the length of the sequence: 41 gives 1, C3 gives 2, E2 gives 3, F0 gives
    // 4.
    const std::size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
    // A line that ends in E2 82 stops here: with i at E2, i + 3 is one more than the size.
    if (i + n > line.size()) return false;
    i += n;
  }
  return true;
}

// The limit of 75 counts octets without the CR LF but with the blank that opens a continuation
// line.
TEST(FoldLine, FoldsAtSeventyFiveOctetsWithoutSplittingACharacter) {
  struct Case {
    std::string name;
    std::string line;
  };
  // "NOTE:" takes 5 octets, so 70 letters fill a line exactly and 71 are the first to need a fold.
  // In the two-byte case 46 octets precede the letters, leaving 29: 14 letters fit and the limit
  // falls inside the fifteenth. In the three-byte case 70 octets are left, enough for 23
  // characters and one octet over.
  const Case cases[] = {
      {"short", "FN:Ann"},
      {"exactly 75", "NOTE:" + std::string(70, 'a')},
      {"76 ascii", "NOTE:" + std::string(71, 'a')},
      {"two-byte letters across the limit", "NOTE:a" + std::string(40, 'x') +
                                                [] {
                                                  // Built in a loop because the std::string
                                                  // constructor that repeats takes a single char, and
                                                  // this letter is two bytes long.
                                                  std::string s;
                                                  for (int i = 0; i < 60; ++i)
                                                    s += "\xC3\xA9";  // é
                                                  return s;
                                                }()},
      {"three-byte characters", "NOTE:" +
                                    [] {
                                      std::string s;
                                      for (int i = 0; i < 70; ++i) s += "\xE2\x82\xAC";  // €
                                      return s;
                                    }()},
  };
  for (const Case& c : cases) {
    const std::string folded = FoldLine(c.line);
    std::string unfolded;
    const auto lines = PhysicalLines(folded);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_LE(lines[i].size(), 75u) << c.name << " line " << i;
      // The leading blank comes off first: it is a valid start in itself and would hide a
      // continuation byte right behind it.
      EXPECT_TRUE(IsUtf8Boundary(i == 0 ? lines[i] : lines[i].substr(1))) << c.name << " " << i;
      if (i > 0) {
        ASSERT_EQ(lines[i][0], ' ') << c.name;
        // Unfolding removes exactly one blank, so a blank belonging to the value would survive.
        unfolded += lines[i].substr(1);
      } else {
        unfolded += lines[i];
      }
    }
    EXPECT_EQ(unfolded, c.line) << c.name;
    // Without this, a FoldLine that folds short lines needlessly would pass all the checks above.
    if (c.line.size() <= 75) {
      EXPECT_EQ(lines.size(), 1u) << c.name;
    }
  }
}

// The input's own backslash is doubled, but the ones put before the comma and the semicolon are
// not escaped again. The line break turns into a backslash and the letter n.
TEST(EscapeText, EscapesBackslashCommaSemicolonAndLineBreak) {
  EXPECT_EQ(EscapeText("a\\b,c;d\ne"), "a\\\\b\\,c\\;d\\ne");
}

TEST(Sha1, KnownDigests) {
  auto hex = [](const std::array<std::uint8_t, 20>& d) {
    std::string s;
    // Two hex digits and the terminating null.
    char buf[3];
    for (auto b : d) {
      std::snprintf(buf, sizeof buf, "%02x", b);
      s += buf;
    }
    return s;
  };
  EXPECT_EQ(hex(Sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(hex(Sha1("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(hex(Sha1(std::string(1000, 'a'))), "291e9a6c66994949b57ba5e650361e98fc36b1ba");
  // The lengths where the padding and the length field meet a block's end.
  const std::pair<std::size_t, const char*> edges[] = {
      {55, "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
      {56, "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
      {63, "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
      {64, "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
      {119, "ee971065aaa017e0632a8ca6c77bb3bf8b1dfc56"},
      {120, "f34c1488385346a55709ba056ddd08280dd4c6d6"},
  };
  // After the message come one padding byte and eight bytes of length. 55 + 9 is exactly one block
  // of 64, while 56 needs a second block; 119 and 120 are the same edge one block further on.
  for (const auto& [length, digest] : edges)
    EXPECT_EQ(hex(Sha1(std::string(length, 'a'))), digest) << length;
  // Also 56 bytes, but of changing letters: a run of one letter can hide bytes taken in the wrong
  // order.
  EXPECT_EQ(hex(Sha1("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
}

// Sha1 takes the processor's SHA instructions where it has them: both ways give the same
// digest of every length and byte.
TEST(Sha1, TheSameWithAndWithoutTheShaInstructions) {
  std::string bytes;
  // A fixed seed gives the same bytes in each run, so a failure at some length can be repeated.
  std::uint32_t seed = 12345;
  // One byte is added per round, so the lengths from 0 to 300 are all hashed, across more than
  // four blocks.
  for (std::size_t length = 0; length <= 300; ++length) {
    EXPECT_EQ(Sha1(bytes), PortableSha1(bytes)) << length;
    // The arithmetic is unsigned, so it wraps without undefined behaviour. The byte is taken from
    // bit 16 up because the low bits of such a generator repeat after few steps.
    seed = seed * 1103515245u + 12345u;
    bytes.push_back(static_cast<char>(seed >> 16));
  }
}

TEST(RecordUuid, NameBasedAndStable) {
  const auto ann = Person('1', "Smith", "Ann", "555-1234");
  auto annMoved = ann;
  data::SetField(annMoved.phone, "555-9999");
  const std::string uid = RecordUuid(ann);
  // 32 hex digits and four hyphens. Index 14 opens the third group and holds the version; index 19
  // opens the fourth, whose top two bits are fixed at 10, leaving only 8, 9, a or b.
  ASSERT_EQ(uid.size(), 36u);
  EXPECT_EQ(uid[14], '5') << "version 5";
  EXPECT_TRUE(uid[19] == '8' || uid[19] == '9' || uid[19] == 'a' || uid[19] == 'b');
  EXPECT_EQ(RecordUuid(annMoved), uid) << "the phone is no part of the name";
  // This record has no phone either, but the check before has shown that the phone does not count,
  // so the difference comes from the category.
  EXPECT_NE(RecordUuid(Person('3', "Smith", "Ann")), uid) << "the category is";
  EXPECT_NE(RecordUuid(ann, 2), uid) << "a repeat gets its own";
}

// Namesakes apart from each other in the file are counted as they come: the n-th record
// of a category and names takes repeat n, whatever stands between.
TEST(ExportCards, NamesakesAreNumberedInTheOrderTheyCome) {
  const auto ann = Person('1', "Smith", "Ann", "555-0001");
  const auto bob = Person('1', "Jones", "Bob", "555-0002");
  const auto personalAnn = Person('3', "Smith", "Ann", "555-0003");
  auto ann2 = ann;
  data::SetField(ann2.phone, "555-0004");
  auto ann3 = ann;
  data::SetField(ann3.phone, "555-0005");
  // ann's category and names stand at 0, 2 and 4 and once more at the very end, bob's at 1 and 5.
  std::vector<data::ContactRecord> records = {ann, bob, ann2, personalAnn, ann3, bob};
  // Many others, so that the names sought meet others in the table.
  for (int i = 0; i < 200; ++i) records.push_back(Person('1', "Other", "N" + std::to_string(i)));
  records.push_back(ann);
  const std::vector<ExportedCard> cards = ExportCards(records, Format::kVcard4);
  ASSERT_EQ(cards.size(), records.size());
  EXPECT_EQ(cards[0].uid, RecordUuid(ann, 1));
  EXPECT_EQ(cards[1].uid, RecordUuid(bob, 1));
  EXPECT_EQ(cards[2].uid, RecordUuid(ann, 2));
  // The same names in another category are counted apart, so the next ann below is the third and
  // not the fourth.
  EXPECT_EQ(cards[3].uid, RecordUuid(personalAnn, 1));
  EXPECT_EQ(cards[4].uid, RecordUuid(ann, 3));
  EXPECT_EQ(cards[5].uid, RecordUuid(bob, 2));
  // The offset of 6 skips the records listed by hand before the loop added the others.
  for (int i = 0; i < 200; ++i)
    EXPECT_EQ(cards[6 + static_cast<std::size_t>(i)].uid,
              RecordUuid(records[6 + static_cast<std::size_t>(i)], 1));
  EXPECT_EQ(cards.back().uid, RecordUuid(ann, 4));
}

TEST(WriteVcard, IndividualInVersionFour) {
  // The record holds the letter as the single byte 81; the card must have it in UTF-8, as C3 BC.
  auto r = Person('1', "M\x81ller", "Ann", "555-1234");  // ü
  data::SetField(r.extension, "12");
  data::SetField(r.fax, "555-9999");
  data::SetField(r.email, "ann@example.com");
  data::SetField(r.organization, "Acme; Sons, Ltd");
  data::SetField(r.address1, "1 Main St");
  data::SetField(r.address2, "Suite 2");
  data::SetField(r.city, "Springfield");
  data::SetField(r.state, "IL");
  data::SetField(r.zip, "62701");
  data::SetField(r.country, "US");
  // keyword2 stays empty and must leave no gap in CATEGORIES. The comma between the keywords
  // separates them and is bare, while the commas within ORG are escaped.
  data::SetField(r.keyword1, "FRIENDS");
  data::SetField(r.keyword3, "~home");
  data::SetField(r.notes1, "first");
  data::SetField(r.notes2, "second");
  // The comparison is of the whole text, so it also pins the order of the properties. The two
  // address lines share the street component and the two notes one NOTE, each pair joined by an
  // escaped line break.
  EXPECT_EQ(WriteVcard(r, VcardVersion::k4, "u"),
            "BEGIN:VCARD\r\n"
            "VERSION:4.0\r\n"
            "PRODID:-//Brindlow//brindlow-convert//EN\r\n"
            "UID:urn:uuid:u\r\n"
            "KIND:individual\r\n"
            "FN:Ann M\xC3\xBCller\r\n"
            "N:M\xC3\xBCller;Ann;;;\r\n"
            "ORG:Acme\\; Sons\\, Ltd\r\n"
            "TEL;VALUE=text;TYPE=\"work,voice\":555-1234 x12\r\n"
            "TEL;VALUE=text;TYPE=fax:555-9999\r\n"
            "EMAIL:ann@example.com\r\n"
            "ADR;TYPE=work:;;1 Main St\\nSuite 2;Springfield;IL;62701;US\r\n"
            "CATEGORIES:FRIENDS,~home\r\n"
            "NOTE:first\\nsecond\r\n"
            "X-CLASS:PUBLIC\r\n"
            "END:VCARD\r\n");
}

// Version 4.0 marks the organization by KIND:org and needs no N. Version 3.0 requires an N, so an
// empty one is written, with X-ABShowAs:COMPANY as the mark. The class is X-CLASS in 4.0 and CLASS
// in 3.0.
TEST(WriteVcard, OrganizationInEachVersion) {
  const auto org = Organization('4', "Acme Plumbing", "555-0000");
  EXPECT_EQ(WriteVcard(org, VcardVersion::k4, "u"),
            "BEGIN:VCARD\r\nVERSION:4.0\r\nPRODID:-//Brindlow//brindlow-convert//EN\r\n"
            "UID:urn:uuid:u\r\nKIND:org\r\nFN:Acme Plumbing\r\nORG:Acme Plumbing\r\n"
            "TEL;VALUE=text;TYPE=\"work,voice\":555-0000\r\nX-CLASS:PRIVATE\r\nEND:VCARD\r\n");
  EXPECT_EQ(WriteVcard(org, VcardVersion::k3, "u"),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Brindlow//brindlow-convert//EN\r\n"
            "UID:urn:uuid:u\r\nFN:Acme Plumbing\r\nN:;;;;\r\nORG:Acme Plumbing\r\n"
            "X-ABShowAs:COMPANY\r\nTEL;TYPE=WORK,VOICE:555-0000\r\nCLASS:PRIVATE\r\n"
            "END:VCARD\r\n");
}

// The contact person goes into two X- properties of their own, with the comma escaped as in other
// text. The reader's tests show these coming back as last and first name.
TEST(WriteVcard, AnOrganizationsContactPersonStaysOutOfN) {
  auto org = Organization('2', "Acme");
  data::SetField(org.lastName, "Baker, Jr.");
  data::SetField(org.firstName, "Bob");
  EXPECT_EQ(WriteVcard(org, VcardVersion::k4, "u"),
            "BEGIN:VCARD\r\nVERSION:4.0\r\nPRODID:-//Brindlow//brindlow-convert//EN\r\n"
            "UID:urn:uuid:u\r\nKIND:org\r\nFN:Acme\r\nORG:Acme\r\n"
            "X-BRINDLOW-CONTACT-LAST:Baker\\, "
            "Jr.\r\nX-BRINDLOW-CONTACT-FIRST:Bob\r\nX-CLASS:PUBLIC\r\nEND:VCARD\r\n");
  EXPECT_EQ(WriteVcard(org, VcardVersion::k3, "u"),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Brindlow//brindlow-convert//EN\r\n"
            "UID:urn:uuid:u\r\nFN:Acme\r\nN:;;;;\r\nORG:Acme\r\nX-ABShowAs:COMPANY\r\n"
            "X-BRINDLOW-CONTACT-LAST:Baker\\, "
            "Jr.\r\nX-BRINDLOW-CONTACT-FIRST:Bob\r\nCLASS:PUBLIC\r\nEND:VCARD\r\n");
}

// The TEL of a phone and its extension: a numeric extension as every client reads it, any
// other behind ";ext=", which the import reads back whole.
TEST(TelText, TheExtensionBehindItsMarker) {
  struct Case {
    std::string phone, extension, tel;
  };
  // " x12" already stands for the extension 12, so an extension that is itself "x12" has to go
  // behind ";ext=" or it would lose its x on the way back. Without a phone the blank before the x
  // is dropped too.
  const Case cases[] = {
      {"555-1234", "", "555-1234"},
      {"555-1234", "12", "555-1234 x12"},
      {"", "12", "x12"},
      {"555-1234", "x12", "555-1234;ext=x12"},
      {"555-1234", "a b", "555-1234;ext=a b"},
      {"", "A1", ";ext=A1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TelText(c.phone, c.extension), c.tel) << c.phone << " / " << c.extension;
    const PhoneNumber back = SplitPhone(TelText(c.phone, c.extension));
    EXPECT_EQ(back.number, c.phone) << c.tel;
    EXPECT_EQ(back.extension, c.extension) << c.tel;
  }
}

// A person record without names but with an organization says in 3.0 too that it is a
// person's, or a reader would take the card for the organization's.
TEST(WriteVcard, APersonWithoutNamesSaysItIsAPerson) {
  auto r = Person('3', "", "");
  data::SetField(r.organization, "Acme");
  // With no names to show, FN falls back to the organization.
  EXPECT_EQ(WriteVcard(r, VcardVersion::k3, "u"),
            "BEGIN:VCARD\r\nVERSION:3.0\r\nPRODID:-//Brindlow//brindlow-convert//EN\r\n"
            "UID:urn:uuid:u\r\nKIND:individual\r\nFN:Acme\r\nN:;;;;\r\nORG:Acme\r\n"
            "CLASS:PRIVATE\r\nEND:VCARD\r\n");
  const ReadResult read = ReadVcards(WriteVcard(r, VcardVersion::k3, "u"));
  ASSERT_EQ(read.contacts.size(), 1u);
  EXPECT_EQ(read.contacts[0].kind, Kind::kIndividual);
  // FN repeats ORG here, so the reader must not make "Acme" the person's last name.
  EXPECT_EQ(read.contacts[0].lastName, "");
  EXPECT_EQ(read.contacts[0].organization, "Acme");
}

}  // namespace
}  // namespace convert
