// Generated contacts exported in each format and imported into an empty data directory give
// the same CONTACTS.DAT and KEYWORDS.DAT, byte for byte.
#include <gtest/gtest.h>

#include <unordered_set>

#include "cli.h"
#include "data/duplicate_keys.h"
#include "data/keyword_sort.h"
#include "support/generator.h"
#include "support/temp_dir.h"

namespace convert {
namespace {

using testing_support::RunCli;

// Generated records with their keyword file: every keyword they use, in the keyword order.
struct DataSet {
  std::string contacts;
  std::string keywords;
  std::size_t count = 0;
};

DataSet MakeDataSet(int n) {
  std::vector<data::ContactRecord> records = testing_support::GenerateContacts(n, 3);
  // Namesakes, which the file may hold and the import must not take for duplicates of each
  // other; they stand together, as the sort leaves them.
  data::ContactRecord namesake = records[5];
  data::SetField(namesake.phone, "555-0002");
  records.insert(records.begin() + 6, namesake);
  // An organization with its contact person.
  for (auto& r : records) {
    if (!data::IsOrganization(data::CategoryOf(r))) continue;
    data::SetField(r.lastName, "van Dyke");
    data::SetField(r.firstName, "Mary Ann");
    break;
  }
  // Fields the generator leaves blank, so that every one of them makes the trip.
  data::SetField(records[0].organization, "Smith, Jones; Partners \\ Co");
  data::SetField(records[0].extension, "12");
  data::SetField(records[0].fax, "555-0001");
  data::SetField(records[0].email, "first@example.com");
  data::SetField(records[0].address1, "1 Main Street");
  data::SetField(records[0].address2, "Suite \x94 4");  // ö
  data::SetField(records[0].country, "US");
  data::SetField(records[0].keyword3, "Caf\x82");  // é
  data::SetField(records[0].notes2, "second line, with \"quotes\"");
  data::SetField(records[1].address2, "only the second line");
  data::SetField(records[2].notes1, "");
  data::SetField(records[2].notes2, "a second note line alone");
  std::vector<data::KeywordRecord> used;
  std::unordered_set<std::string> seen;
  for (const auto& r : records) {
    for (const auto* slot : {&r.keyword1, &r.keyword2, &r.keyword3}) {
      data::KeywordRecord k{*slot};
      if (data::Trim(data::FieldText(k.keyword)).empty()) continue;
      if (seen.insert(data::DuplicateKey(k)).second) used.push_back(k);
    }
  }
  data::SortKeywords(used);
  return {testing_support::RecordBytes(records), testing_support::RecordBytes(used),
          records.size()};
}

TEST(RoundTrip, EveryFormatGivesTheSameDataFiles) {
  const DataSet data = MakeDataSet(400);
  testing_support::TempDir dir;
  dir.Write("SOURCE/CONTACTS.DAT", data.contacts);
  dir.Write("SOURCE/KEYWORDS.DAT", data.keywords);
  for (const std::string format : {"vcard4", "vcard3", "csv"}) {
    const std::string out = dir.HostPath("export." + format);
    const auto exported = RunCli({"export", "--format", format, "-o", out, dir.HostPath("SOURCE")});
    ASSERT_EQ(exported.status, 0) << format << ": " << exported.err;
    EXPECT_EQ(exported.err, "") << format;
    const std::string target = "TARGET-" + format;
    dir.MakeDirectory(target);
    const auto imported = RunCli({"import", dir.HostPath(target), out});
    ASSERT_EQ(imported.status, 0) << format << ": " << imported.err;
    EXPECT_EQ(imported.err, "") << format;
    EXPECT_EQ(imported.out, std::to_string(data.count) + " added, 0 skipped, " +
                                std::to_string(data.keywords.size() / 14) + " new keywords\n")
        << format;
    const std::string got = dir.Read(target + "/CONTACTS.DAT");
    EXPECT_EQ(got.size(), data.contacts.size()) << format;
    for (std::size_t at = 0; at < std::min(got.size(), data.contacts.size()); at += 418) {
      if (got.compare(at, 418, data.contacts, at, 418) == 0) continue;
      ADD_FAILURE() << format << ": record " << at / 418 + 1 << " is\n"
                    << got.substr(at, 418) << "\nnot\n"
                    << data.contacts.substr(at, 418);
      break;
    }
    EXPECT_TRUE(dir.Read(target + "/KEYWORDS.DAT") == data.keywords) << format;
  }
}

}  // namespace
}  // namespace convert
