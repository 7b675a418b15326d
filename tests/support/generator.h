#pragma once
// Generated contact and keyword files of fictional people and organizations, in file order.
#include <string>
#include <string_view>
#include <vector>

#include "data/contact_record.h"
#include "data/keyword_record.h"
#include "data/record_file.h"

namespace testing_support {

// n records, sorted as the re-sort leaves them; the same n always gives the same records.
std::vector<data::ContactRecord> GenerateContacts(int n, unsigned seed = 1);
std::vector<data::KeywordRecord> GenerateKeywords(int n);

// The records as the bytes of their file, as the program writes them.
using data::RecordBytes;

data::ContactRecord Person(char category, std::string_view last, std::string_view first,
                           std::string_view phone = "");
data::ContactRecord Organization(char category, std::string_view name, std::string_view phone = "");

// Organizations named R01, R02, ... in file order, so that a list row tells its record number.
std::vector<data::ContactRecord> NumberedOrganizations(int n, std::string_view phone = "");

// A keyword as its record holds it: cut or filled with blanks to 14 bytes.
std::string Padded(std::string_view word);

}  // namespace testing_support
