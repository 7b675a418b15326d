#include "data/record_file.h"

#include <cstring>

namespace data {

namespace {

template <class Record>
std::string BytesOf(const std::vector<Record>& records) {
  std::string bytes(records.size() * sizeof(Record), '\0');
  if (!records.empty()) std::memcpy(bytes.data(), records.data(), bytes.size());
  return bytes;
}

bool SameBytes(const ContactRecord& a, const ContactRecord& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameNames(const ContactRecord& a, const ContactRecord& b) {
  return a.firstName == b.firstName && a.lastName == b.lastName && a.organization == b.organization;
}

}  // namespace

std::string RecordBytes(const std::vector<ContactRecord>& records) {
  return BytesOf(records);
}

std::string RecordBytes(const std::vector<KeywordRecord>& records) {
  return BytesOf(records);
}

long long FindRecordAgain(DataDir& dir, int fileNo, long long recordNo, const ContactRecord& asRead,
                          bool byNames, Where where) {
  const long long count = ContactFile::Count(dir, fileNo, where);
  ContactRecord record{};
  if (recordNo >= 1 && recordNo <= count) {
    ContactFile::Read(dir, fileNo, recordNo, record, where);
    if (SameBytes(record, asRead)) return recordNo;
  }
  // Of two contacts with the same names (two John Smiths), the names cannot tell which one
  // was read: they serve only when a single record carries them.
  long long sameNames = 0;
  bool namesShared = false;
  for (long long i = 1; i <= count; ++i) {
    ContactFile::Read(dir, fileNo, i, record, where);
    if (SameBytes(record, asRead)) return i;
    if (byNames && SameNames(record, asRead)) {
      if (sameNames != 0) namesShared = true;
      sameNames = i;
    }
  }
  return namesShared ? 0 : sameNames;
}

}  // namespace data
