// The warnings of an import name the values a person typed that are lost, and nothing else:
// not the columns that describe another column's value, not the exporters' placeholders.
#include <gtest/gtest.h>

#include "convert/csv.h"
#include "convert/lost_values.h"
#include "convert/vcard_reader.h"

namespace convert {
namespace {

// A cell that is filled but has no place in the contact is reported as its header and quoted
// value. Empty cells are passed over, such as Occupation and Job Title in the first and third
// case.
TEST(ReadCsv, OnlyTypedValuesAreReportedAsNotHeld) {
  struct Case {
    std::string exporter;
    std::string text;
    std::vector<std::string> notHeld;
  };
  // It is the value that decides for a column such as Birthday or Private: 0/0/00 and False are
  // silent, 3/4/1980 and True are reported. The German case shows that this does not hang on a
  // known header, as 00.00.0000 under Geburtstag is silent too.
  const Case cases[] = {
      {"web mail, older header",
       "Name,Given Name,Family Name,E-mail 1 - Type,E-mail 1 - Value,Phone 1 - Type,"
       "Phone 1 - Value,Address 1 - Type,Address 1 - Formatted,Address 1 - Street,"
       "IM 1 - Service,Occupation\r\n"
       "Ann Smith,Ann,Smith,* Home,ann@x.org,Mobile,+49 171 2345678,Home,"
       "\"1 Main St\nTown\",1 Main St,Skype,\r\n",
       {}},
      {"web mail, newer header",
       "First Name,Last Name,E-mail 1 - Label,E-mail 1 - Value,Phone 1 - Label,Phone 1 - Value,"
       "Address 1 - Label,Address 1 - Formatted,Address 1 - Street,Birthday\r\n"
       "Ann,Smith,Work,ann@x.org,Mobile,555 1234,Home,\"1 Main St, Town\",1 Main St,1980-03-04\r\n",
       {"Birthday \"1980-03-04\""}},
      {"desktop mail client",
       "First Name,Last Name,E-mail Address,E-mail Type,E-mail Display Name,Birthday,Anniversary,"
       "Gender,Priority,Private,Sensitivity,Job Title\r\n"
       "Ann,Smith,ann@x.org,SMTP,Ann Smith (ann@x.org),0/0/00,0/0/00,Unspecified,Normal,False,"
       "Normal,\r\n",
       {}},
      {"desktop mail client, with what a person typed",
       "First Name,Last Name,Birthday,Gender,Private,Job Title\r\n"
       "Ann,Smith,3/4/1980,Female,True,Engineer\r\n",
       {"Birthday \"3/4/1980\"", "Gender \"Female\"", "Private \"True\"",
        "Job Title \"Engineer\""}},
      {"a desktop client in a German locale",
       "Vorname,First Name,Geburtstag\r\nAnn,Ann,00.00.0000\r\n",
       {"Vorname \"Ann\""}},
  };
  for (const Case& k : cases) {
    const ReadResult result = ReadCsv(k.text, "");
    ASSERT_EQ(result.contacts.size(), 1u) << k.exporter;
    EXPECT_EQ(result.contacts[0].notHeld, k.notHeld) << k.exporter;
  }
}

// A header describes another column only if it names one: "E-mail Type" does, even without a
// number, but a bare "Type" or "Label" does not. A placeholder must match as a whole, whatever its
// capitals or surrounding blanks, so "Abnormal" is a value. A date counts only if its digits are
// all zeros and separators part them: "10/0/00", "0" and "/" do not pass.
TEST(LostValues, DescriptionsAndPlaceholders) {
  for (const char* header : {"E-mail 1 - Type", "Phone 2 - Label", "Address 1 - Formatted",
                             "E-mail 2 Display Name", "IM 1 - Service", "E-mail Type"})
    EXPECT_TRUE(DescribesAnotherColumn(header)) << header;
  for (const char* header : {"Type", "Label", "Job Title", "Birthday", "Phone 1 - Value"})
    EXPECT_FALSE(DescribesAnotherColumn(header)) << header;
  for (const char* value : {"0/0/00", "00.00.0000", "0-0-0", "Unspecified", "normal", " FALSE "})
    EXPECT_TRUE(IsPlaceholder(value)) << value;
  for (const char* value : {"0", "10/0/00", "1/1/00", "Abnormal", "True", "/", ""})
    EXPECT_FALSE(IsPlaceholder(value)) << value;
}

// A warning names its contact even when the card has no FN.
TEST(ReadVcards, ACardWithoutFnIsNamedByItsNOrgOrEmail) {
  struct Case {
    std::string properties;
    std::string source;
  };
  // The order of choice is FN, then N written first name first, then ORG, then EMAIL. The third
  // case has both N and ORG, and N wins. A phone is not used as a name, so the last card has only
  // its number.
  const Case cases[] = {
      {"FN:Ann Smith\r\nN:Smith;Ann;;;\r\n", "card 1 (Ann Smith)"},
      {"N:Smith;Ann;;;\r\n", "card 1 (Ann Smith)"},
      {"N:Smith;;;;\r\nORG:Acme\r\n", "card 1 (Smith)"},
      {"ORG:Acme\r\n", "card 1 (Acme)"},
      {"EMAIL:ann@x.org\r\n", "card 1 (ann@x.org)"},
      {"TEL:555\r\n", "card 1"},
  };
  for (const Case& k : cases) {
    // The properties bring their own CR LF, so END:VCARD always starts on a fresh line.
    const ReadResult result =
        ReadVcards("BEGIN:VCARD\r\nVERSION:3.0\r\n" + k.properties + "END:VCARD\r\n", "");
    ASSERT_EQ(result.contacts.size(), 1u) << k.properties;
    EXPECT_EQ(result.contacts[0].source, k.source) << k.properties;
  }
}

}  // namespace
}  // namespace convert
