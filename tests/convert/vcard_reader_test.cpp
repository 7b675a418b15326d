/*
 * Feeds vCard texts of versions 2.1, 3.0 and 4.0 to ReadVcards and compares the contacts, refusals
 * and warnings that come back. The first test is table-driven: a Case pairs one card with an
 * Expected, and Check reads the card and compares the result field by field. Later tests give
 * texts with several cards, with group cards or with none, and one sends the same text through the
 * overload that pulls pieces from a callback and hands contacts to a sink. Summary flattens a
 * ReadResult to lines so that two reads can be compared in one assertion. The tests share no state
 * and need no order among themselves.
 */
#include "convert/vcard_reader.h"

#include <gtest/gtest.h>

namespace convert {
namespace {

// What a card must give; fields left empty in the table must come out empty.
struct Expected {
  // A case that names no kind expects an individual, so the organization cases have to set it.
  Kind kind = Kind::kIndividual;
  // Unset means the card says nothing of its class. That is not the same as false, which
  // CLASS:CONFIDENTIAL gives in the table.
  std::optional<bool> isPublic{};
  // The table fills this struct with designated initializers, which must follow the order of
  // declaration: moving a field here breaks the cases that name it.
  std::string lastName{}, firstName{}, organization{}, phone{}, extension{}, fax{}, email{},
      street{}, city{}, state{}, zip{}, country{};
  std::vector<std::string> keywords{};
  std::string note{};
  // Values of the card that found no place in the contact, as property name and quoted value; a
  // PHOTO is listed without its data. The order counts too and need not be the card's: in the tel:
  // case EMAIL comes before TEL although the card has a TEL first.
  std::vector<std::string> notHeld{};
};

struct Case {
  std::string name;
  std::string card;
  Expected expected;
};

// Reads one card and expects exactly one contact and no refusal. An ASSERT that fails here returns
// from Check alone, so the loop that calls it still goes on to the next case.
void Check(const Case& c) {
  const ReadResult read = ReadVcards(c.card);
  ASSERT_TRUE(read.refusal.empty()) << c.name << ": " << read.refusal;
  // Guards contacts[0] below, which must not be touched when the vector is empty.
  ASSERT_EQ(read.contacts.size(), 1u) << c.name;
  const IncomingContact& got = read.contacts[0];
  const Expected& e = c.expected;
  // From here on EXPECT rather than ASSERT, so that one run shows all the fields that differ.
  EXPECT_EQ(got.kind, e.kind) << c.name;
  EXPECT_EQ(got.isPublic, e.isPublic) << c.name;
  EXPECT_EQ(got.lastName, e.lastName) << c.name;
  EXPECT_EQ(got.firstName, e.firstName) << c.name;
  EXPECT_EQ(got.organization, e.organization) << c.name;
  EXPECT_EQ(got.phone, e.phone) << c.name;
  EXPECT_EQ(got.extension, e.extension) << c.name;
  EXPECT_EQ(got.fax, e.fax) << c.name;
  EXPECT_EQ(got.email, e.email) << c.name;
  EXPECT_EQ(got.street, e.street) << c.name;
  EXPECT_EQ(got.city, e.city) << c.name;
  EXPECT_EQ(got.state, e.state) << c.name;
  EXPECT_EQ(got.zip, e.zip) << c.name;
  EXPECT_EQ(got.country, e.country) << c.name;
  EXPECT_EQ(got.keywords, e.keywords) << c.name;
  EXPECT_EQ(got.note, e.note) << c.name;
  EXPECT_EQ(got.notHeld, e.notHeld) << c.name;
}

// The first case, traced: CHARSET makes the byte FC of N a Latin-1 letter, which comes out as
// UTF-8 C3 BC. In NOTE, =0D=0A belongs to the value and becomes one line feed, while an = at the
// end of a line is a soft break that vanishes, so "Zei" and "le" join to "Zeile". The two =C3=A9
// stand on either side of such a break and must both survive.
TEST(ReadVcards, CardsAsPhonesAndMailClientsWriteThem) {
  // Where a card repeats a property, the contact takes one value and the others go to notHeld. In
  // the table PREF=1 beats an earlier TEL, PREF=2 beats an EMAIL without PREF, and a WORK address
  // beats the HOME address before it. A fax has its own field, whether marked TYPE=fax or with a
  // bare FAX. The extension is split off the number both from ";ext=77" and from " ext. 5".
  const Case cases[] = {
      {"2.1 quoted-printable with soft breaks and a charset",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=ISO-8859-1:M\xFCller;J\xFCrgen\r\n"
       "NOTE;ENCODING=QUOTED-PRINTABLE;CHARSET=UTF-8:Erste Zeile=0D=0Azweite Zei=\r\n"
       "le mit =C3=A9=\r\n"
       "=C3=A9\r\n"
       "TEL;WORK;VOICE:030 1234\r\nEND:VCARD\r\n",
       {.lastName = "M\xC3\xBCller",
        .firstName = "J\xC3\xBCrgen",
        .phone = "030 1234",
        .note = "Erste Zeile\nzweite Zeile mit \xC3\xA9\xC3\xA9"}},
      {"2.1 bare QUOTED-PRINTABLE parameter",
       "BEGIN:VCARD\nVERSION:2.1\nN:Lee;Kim\nADR;HOME;QUOTED-PRINTABLE:;;1 Main St=0D=0A=\nFlat "
       "2;Town;;;\n"
       "END:VCARD\n",
       {.lastName = "Lee", .firstName = "Kim", .street = "1 Main St\nFlat 2", .city = "Town"}},
      {"folded lines and escaped commas and semicolons",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Ann;;;\r\nFN:Ann Smith\r\nORG:Smith\\, Jones \\; "
       "Co\r\n"
       "NOTE:a long note that was fol\r\n ded here\\, with a comma\\nand a break\r\n"
       "CATEGORIES:Friends,Ski\\,Club, Work \r\nEND:VCARD\r\n",
       {.lastName = "Smith",
        .firstName = "Ann",
        .organization = "Smith, Jones ; Co",
        .keywords = {"Friends", "Ski,Club", "Work"},
        .note = "a long note that was folded here, with a comma\nand a break"}},
      {"group prefixes as Apple writes them",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Doe;Jo;;;\r\nitem1.ADR;type=WORK;type=pref:;;2 High "
       "St;Leeds;;LS1;"
       "United Kingdom\r\nitem1.X-ABADR:gb\r\nitem2.EMAIL;type=INTERNET:jo@example.org\r\n"
       "item2.X-ABLabel:_$!<Other>!$_\r\nEND:VCARD\r\n",
       {.lastName = "Doe",
        .firstName = "Jo",
        .email = "jo@example.org",
        .street = "2 High St",
        .city = "Leeds",
        .zip = "LS1",
        .country = "United Kingdom"}},
      {"a tel: URI with ext and PREF in 4.0",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Bo Ek\r\nN:Ek;Bo;;;\r\n"
       "TEL;VALUE=uri;TYPE=home:tel:+46-8-111\r\n"
       "TEL;VALUE=uri;PREF=1;TYPE=\"voice,work\":tel:+46-8-555-1234;ext=77\r\n"
       "TEL;TYPE=fax:+46-8-999\r\nEMAIL;TYPE=home:bo@home.se\r\nEMAIL;PREF=2:bo@work.se\r\n"
       "END:VCARD\r\n",
       {.lastName = "Ek",
        .firstName = "Bo",
        .phone = "+46-8-555-1234",
        .extension = "77",
        .fax = "+46-8-999",
        .email = "bo@work.se",
        .notHeld = {"EMAIL \"bo@home.se\"", "TEL \"tel:+46-8-111\""}}},
      {"3.0 TYPE=pref and the work address over the first",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ng;Al;;;\r\nTEL;TYPE=CELL:111\r\nTEL;TYPE=WORK,PREF:222 "
       "ext. 5\r\n"
       "ADR;TYPE=HOME:;;Home Rd;A;;;\r\nADR;TYPE=WORK:;;Work Rd;B;;;\r\nEND:VCARD\r\n",
       {.lastName = "Ng",
        .firstName = "Al",
        .phone = "222",
        .extension = "5",
        .street = "Work Rd",
        .city = "B",
        .notHeld = {"ADR \"Home Rd, A\"", "TEL \"111\""}}},
      {"a card without N splits FN at its last blank",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Mary Ann van Dyke\r\nEMAIL:m@x.org\r\nEND:VCARD\r\n",
       {.lastName = "Dyke", .firstName = "Mary Ann van", .email = "m@x.org"}},
      {"an organization in 4.0: KIND org",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:org\r\nFN:Acme\r\nORG:Acme;Sales\r\nX-CLASS:PUBLIC\r\n"
       "END:VCARD\r\n",
       {.kind = Kind::kOrganization,
        .isPublic = true,
        .organization = "Acme",
        .notHeld = {"ORG (unit) \"Sales\""}}},
      {"an organization in 3.0: X-ABShowAs with an empty N",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bakery\r\nN:;;;;\r\nORG:Bakery\r\nX-ABShowAs:COMPANY\r\n"
       "CLASS:CONFIDENTIAL\r\nEND:VCARD\r\n",
       {.kind = Kind::kOrganization, .isPublic = false, .organization = "Bakery"}},
      {"an organization in 2.1: ORG and no name",
       "BEGIN:VCARD\r\nVERSION:2.1\r\nFN:City Library\r\nORG:City Library\r\nTEL;FAX:123\r\n"
       "BDAY:2000-01-01\r\nPHOTO;ENCODING=BASE64;TYPE=JPEG:AAAA\r\n\r\nEND:VCARD\r\n",
       {.kind = Kind::kOrganization,
        .organization = "City Library",
        .fax = "123",
        .notHeld = {"BDAY \"2000-01-01\"", "PHOTO"}}},
      {"an organization with its contact person in N, as Apple writes it",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Acme\r\nN:Baker;Bob;;;\r\nORG:Acme\r\n"
       "X-ABShowAs:COMPANY\r\nEND:VCARD\r\n",
       {.kind = Kind::kOrganization,
        .lastName = "Baker",
        .firstName = "Bob",
        .organization = "Acme"}},
      {"an organization with its contact person beside an empty N, as we write it",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:org\r\nFN:Acme\r\nORG:Acme\r\n"
       "X-BRINDLOW-CONTACT-FIRST:Mary Ann\r\nX-BRINDLOW-CONTACT-LAST:van Dyke\\, "
       "Jr.\r\nEND:VCARD\r\n",
       {.kind = Kind::kOrganization,
        .lastName = "van Dyke, Jr.",
        .firstName = "Mary Ann",
        .organization = "Acme"}},
      {"an organization without a name of its own but with a contact person",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:org\r\nFN:Bob Baker\r\n"
       "X-BRINDLOW-CONTACT-LAST:Baker\r\nX-BRINDLOW-CONTACT-FIRST:Bob\r\nEND:VCARD\r\n",
       {.kind = Kind::kOrganization, .lastName = "Baker", .firstName = "Bob"}},
      {"an organization named only by FN",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:org\r\nFN:Acme\r\nEND:VCARD\r\n",
       {.kind = Kind::kOrganization, .organization = "Acme"}},
      {"an organization whose FN spells its ORG in other capitals",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:ACME INC\r\nORG:Acme Inc\r\nEND:VCARD\r\n",
       {.kind = Kind::kOrganization, .organization = "Acme Inc"}},
      // Without N, FN says nothing of who the card is: "Ann Smith" may be the organization's
      // name in a client's own spelling as well as a person's. It is reported.
      {"a card with an ORG and no names is an organization's whatever its FN says",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Smith\r\nORG:Acme\r\nCLASS:PUBLIC\r\nEND:VCARD\r\n",
       {.kind = Kind::kOrganization,
        .isPublic = true,
        .organization = "Acme",
        .notHeld = {"full name \"Ann Smith\""}}},
      {"a person's card without N but marked so names the person by FN",
       "BEGIN:VCARD\r\nVERSION:4.0\r\nKIND:individual\r\nFN:Ann Smith\r\nORG:Acme\r\n"
       "END:VCARD\r\n",
       {.lastName = "Smith", .firstName = "Ann", .organization = "Acme"}},
      {"a person's card marked so whose FN is its ORG names nobody",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nKIND:individual\r\nFN:Acme\r\nN:;;;;\r\nORG:Acme\r\n"
       "END:VCARD\r\n",
       {.organization = "Acme"}},
      {"a person who works somewhere, with an N, stays a person",
       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Ann;;;\r\nFN:Ann Smith\r\nORG:Acme\r\n"
       "END:VCARD\r\n",
       {.lastName = "Smith", .firstName = "Ann", .organization = "Acme"}},
  };
  // The organization cases together fix how a card's kind is found. ORG beside an empty or absent
  // N makes an organization unless KIND:individual says otherwise; X-ABShowAs:COMPANY makes one
  // even when N holds a name, which is then the contact person's. FN names the organization when
  // there is no ORG, but not when it merely repeats the contact person, as "Bob Baker" does. An FN
  // equal to ORG but for capitals is dropped silently; another one, with no person to name, is
  // reported as the full name.
  for (const Case& c : cases) Check(c);
}

// Text before the first card is skipped, BEGIN, END and property names match in small letters too,
// and the BEGIN:VCARD in the value of AGENT adds no contact of its own: two contacts come out, not
// three.
TEST(ReadVcards, SeveralCardsAndTextAroundThem) {
  const ReadResult read = ReadVcards(
      "junk\r\nBEGIN:VCARD\r\nVERSION:3.0\r\nFN:A B\r\nAGENT:BEGIN:VCARD\r\nEND:VCARD\r\n"
      "begin:vcard\nversion:4.0\nfn:C D\nend:vcard\n",
      "in.vcf");
  ASSERT_EQ(read.contacts.size(), 2u);
  EXPECT_EQ(read.contacts[0].lastName, "B");
  EXPECT_EQ(read.contacts[1].lastName, "D");
  // A source is the file name, the card's place counted from 1, and the FN in the card's own
  // spelling.
  EXPECT_EQ(read.contacts[1].source, "in.vcf: card 2 (C D)");
}

// Each card's N and ADR are its own: nothing of the card before carries over, whether the
// next has fewer components, longer ones, or none.
TEST(ReadVcards, ACardKeepsNothingOfTheCardBefore) {
  // The cards run from long to short: five parts of N and seven of ADR, then two and three, then
  // neither property, then values padded with blanks. A part left over from the first card would
  // show in the second one's city, state, zip or country.
  const ReadResult read = ReadVcards(
      "BEGIN:VCARD\r\nN:Longfellow-Harrington;Maximiliana;Q;Dr.;Jr.\r\n"
      "ADR:;Building 12 West Wing;1 Main Street;Springfield;IL;62701;US\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nN:Li;Bo\r\nADR:;;2 Elm Road\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nFN:Cy Dee\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nN: Okonkwo-Abernathy ;\r\nADR:;;  A long street name here  ;Town\r\n"
      "END:VCARD\r\n");
  ASSERT_EQ(read.contacts.size(), 4u);
  const auto& first = read.contacts[0];
  EXPECT_EQ(first.lastName, "Longfellow-Harrington");
  EXPECT_EQ(first.firstName, "Maximiliana");
  // The second component of ADR goes on a line below the street, although it stands before the
  // street in the property.
  EXPECT_EQ(first.street, "1 Main Street\nBuilding 12 West Wing");
  EXPECT_EQ(first.country, "US");
  const auto& second = read.contacts[1];
  EXPECT_EQ(second.lastName, "Li");
  EXPECT_EQ(second.firstName, "Bo");
  EXPECT_EQ(second.street, "2 Elm Road");
  EXPECT_EQ(second.city, "");
  EXPECT_EQ(second.state, "");
  EXPECT_EQ(second.zip, "");
  EXPECT_EQ(second.country, "");
  EXPECT_EQ(second.notHeld, std::vector<std::string>{});
  const auto& third = read.contacts[2];
  // The name comes from splitting "Cy Dee", not from the N of the second card.
  EXPECT_EQ(third.lastName, "Dee");
  EXPECT_EQ(third.firstName, "Cy");
  EXPECT_EQ(third.street, "");
  const auto& fourth = read.contacts[3];
  // The blanks around a component are cut off, here and in the street below; nothing follows the
  // semicolon, so the first name is empty.
  EXPECT_EQ(fourth.lastName, "Okonkwo-Abernathy");
  EXPECT_EQ(fourth.firstName, "");
  EXPECT_EQ(fourth.street, "A long street name here");
  EXPECT_EQ(fourth.city, "Town");
}

TEST(ReadVcards, AGroupCardIsNoContact) {
  // The loop variable has to be a std::string: with auto it would be a const char*, and joining it
  // to the literals with + would not compile.
  for (const std::string kind : {"KIND:group", "X-ADDRESSBOOKSERVER-KIND:group"}) {
    const ReadResult read =
        ReadVcards("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Friends\r\nN:Friends;;;;\r\n" + kind +
                   "\r\nX-ADDRESSBOOKSERVER-MEMBER:urn:uuid:1\r\nEND:VCARD\r\n"
                   "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ann Lee\r\nEND:VCARD\r\n");
    ASSERT_EQ(read.contacts.size(), 1u) << kind;
    EXPECT_EQ(read.contacts[0].lastName, "Lee");
    ASSERT_EQ(read.warnings.size(), 1u) << kind;
    // The warning gives the place as "card 1" without the FN, unlike the source of a contact,
    // which would add it in brackets.
    EXPECT_EQ(read.warnings[0].Line(),
              "card 1: KIND: a group of contacts, not a contact; left out");
  }
}

TEST(Warning, ControlCharactersOfAValueNeverReachTheTerminal) {
  // The literal is cut after \x07 and after \x9b because a hex escape swallows all hex digits that
  // follow: "\x07b" would be the single character 7B, and "\x9b2" would not fit a char.
  const convert::Warning warning{"card 1", "note",
                                 "a\x1b]0;owned\x07"
                                 "b\nc\xc2\x9b"
                                 "2Jd"};
  EXPECT_EQ(warning.Line(), "card 1: note: a\\x1b]0;owned\\x07b\\nc\\u009b2Jd");
}

// All that a read gives, on one line a contact, to compare two reads.
std::vector<std::string> Summary(const ReadResult& read) {
  // The refusal takes the first line even when it is empty, so a read without refusal, contacts or
  // warnings still gives one line.
  std::vector<std::string> lines{read.refusal};
  for (const IncomingContact& c : read.contacts) {
    std::string line = c.source + "|" + c.lastName + "|" + c.firstName + "|" + c.organization +
                       "|" + c.phone + "|" + c.email + "|" + c.street + "|" + c.city + "|" +
                       c.note + "|";
    for (const auto& k : c.keywords) line += k + ",";
    for (const auto& n : c.notHeld) line += n + ";";
    lines.push_back(line);
  }
  for (const Warning& w : read.warnings) lines.push_back(w.Line());
  return lines;
}

// A file read a piece at a time gives what its whole text gives, wherever the pieces part:
// inside a CR LF, a folded or a soft-broken line, a UTF-8 sequence or the byte order mark.
// (Under the sanitizers this also shows that no line is read from a piece that moved.)
TEST(ReadVcards, AFileReadInPiecesGivesWhatTheWholeTextGives) {
  // The cards end their lines with CR LF, with LF alone and with CR alone. The last one has
  // neither a line end nor an END:VCARD, so the reader has to complete it when the input ends; it
  // is the fourth contact counted below.
  const std::string text =
      "\xEF\xBB\xBF"
      "BEGIN:VCARD\r\nVERSION:2.1\r\nN:M\xC3\xBCller;J\xC3\xBCrgen\r\n"
      "NOTE;ENCODING=QUOTED-PRINTABLE:first=0D=0A=\r\nsecond line=\r\n end\r\n"
      "ADR;WORK:;;1 Long Road;Spring\r\n field;;;\r\n\r\n"
      "AGENT:BEGIN:VCARD\r\nEND:VCARD\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\nVERSION:4.0\nFN:Ann Lee\nEMAIL:ann@example.org\nCATEGORIES:a,b\\,c\n"
      "BDAY:2000-01-01\nEND:VCARD\n"
      "BEGIN:VCARD\rVERSION:3.0\rFN:Cy Dee\rEND:VCARD\r"
      "BEGIN:VCARD\r\nKIND:group\r\nFN:Friends\r\nEND:VCARD\r\n"
      "BEGIN:VCARD\r\nFN:Last Card\r\nTEL:555";
  const std::vector<std::string> whole = Summary(ReadVcards(text, "in.vcf"));
  ASSERT_EQ(whole.size(), 6u);  // no refusal, four contacts, the group's warning
  // Pieces of one byte part the text at every possible place; 1 << 20 exceeds its length and so
  // delivers it in a single piece.
  for (std::size_t size : {1, 2, 3, 5, 7, 64, 1 << 20}) {
    std::size_t at = 0;
    // Appends the next bytes to what the reader already holds and returns true, or returns false
    // without adding any once the text is used up.
    const MoreBytes more = [&](std::string& piece) {
      // A reader may move the text it appends to even when it finds the end.
      if (at >= text.size()) {
        // Asking for more than the present capacity forces a new allocation, so anything still
        // pointing into the old buffer would dangle.
        piece.reserve(piece.capacity() * 2 + 64);
        return false;
      }
      // substr stops at the end of the text, so the last piece may be short. The position may then
      // pass the end, which is why the check above uses >= and not ==.
      piece += text.substr(at, size);
      at += size;
      return true;
    };
    std::vector<IncomingContact> contacts;
    // This overload gives contacts to the sink one by one; they are collected and moved into the
    // result afterwards, so that Summary sees both reads in the same shape.
    ReadResult read =
        ReadVcards(more, "in.vcf", [&](IncomingContact&& c) { contacts.push_back(std::move(c)); });
    read.contacts = std::move(contacts);
    EXPECT_EQ(Summary(read), whole) << "pieces of " << size;
  }
}

// A refusal is a text, and an empty one means success. Input of no bytes counts as refused too,
// not as a good read of zero contacts.
TEST(ReadVcards, RefusesATextWithoutACard) {
  EXPECT_FALSE(ReadVcards("name,phone\nAnn,123\n").refusal.empty());
  EXPECT_FALSE(ReadVcards("").refusal.empty());
}

}  // namespace
}  // namespace convert
