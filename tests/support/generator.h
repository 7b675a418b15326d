#pragma once
// Generated contact and keyword files of fictional people and organizations, in file order.
#include <filesystem>
#include <string>
#include <vector>

#include "data/contact_record.h"
#include "data/keyword_record.h"

namespace testing_support {

// n records, sorted as the re-sort leaves them; the same n always gives the same records.
std::vector<data::ContactRecord> GenerateContacts(int n, unsigned seed = 1);
std::vector<data::KeywordRecord> GenerateKeywords(int n);

std::string ToBytes(const std::vector<data::ContactRecord>& records);
std::string ToBytes(const std::vector<data::KeywordRecord>& records);

data::ContactRecord Person(char category, std::string_view last, std::string_view first,
                           std::string_view phone = "");
data::ContactRecord Organization(char category, std::string_view name, std::string_view phone = "");

void WriteFile(const std::filesystem::path& path, const std::string& bytes);
std::string ReadFile(const std::filesystem::path& path);

}  // namespace testing_support
