#include "data/record_file.h"

#include <cstring>

namespace data {

namespace {

template <class Record>
std::string BytesOf(const std::vector<Record>& records) {
  // Made from the bytes at once: filling a string of megabytes with zeros first, then copying
  // over them, went through the memory twice.
  if (records.empty()) return {};
  return std::string(reinterpret_cast<const char*>(records.data()),
                     records.size() * sizeof(Record));
}

bool SameBytes(const ContactRecord& a, const ContactRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

std::string RecordBytes(const std::vector<ContactRecord>& records) {
  return BytesOf(records);
}

std::string RecordBytes(const std::vector<KeywordRecord>& records) {
  return BytesOf(records);
}

std::string_view RecordBytesView(const std::vector<ContactRecord>& records) {
  return {reinterpret_cast<const char*>(records.data()), records.size() * sizeof(ContactRecord)};
}

long long FindRecordAgain(DataDir& dir, int fileNo, long long recordNo, const ContactRecord& asRead,
                          Where where) {
  const long long count = ContactFile::Count(dir, fileNo, where);
  ContactRecord record{};
  if (recordNo >= 1 && recordNo <= count) {
    ContactFile::Read(dir, fileNo, recordNo, record, where);
    if (SameBytes(record, asRead)) return recordNo;
  }
  // Names never choose: two contacts may carry the same ones (two John Smiths), and a record
  // whose bytes differ was changed by someone else meanwhile, whose save must stand.
  for (long long i = 1; i <= count; ++i) {
    ContactFile::Read(dir, fileNo, i, record, where);
    if (SameBytes(record, asRead)) return i;
  }
  return 0;
}

}  // namespace data
