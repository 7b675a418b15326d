#pragma once
// The typed record files: how every command and brindlow-convert open, count, read and write
// CONTACTS.DAT and KEYWORDS.DAT, and read a whole one.
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "data/contact_record.h"
#include "data/data_dir.h"
#include "data/keyword_record.h"

namespace data {

template <class Record>
struct RecordFileName;
template <>
struct RecordFileName<ContactRecord> {
  static constexpr const char* kName = kContactsFile;
};
template <>
struct RecordFileName<KeywordRecord> {
  static constexpr const char* kName = kKeywordsFile;
};

template <class Record>
struct RecordFile {
  static constexpr int kRecordLength = static_cast<int>(sizeof(Record));

  // Opens dataPath + name for random access with records of this kind (created when
  // missing).
  static void Open(DataDir& dir, int fileNo, std::string name = RecordFileName<Record>::kName,
                   Where where = Where::current()) {
    dir.fs.OpenRandom(fileNo, dir.DataFile(std::move(name)), kRecordLength,
                      platform::TempFile::kFresh, where);
  }
  // Opens a file named in full (a private file, another drive's copy) with records of this
  // kind; temp says whether a temporary file of that name starts fresh.
  static void OpenAt(DataDir& dir, int fileNo, const platform::FileName& name,
                     platform::TempFile temp = platform::TempFile::kFresh,
                     Where where = Where::current()) {
    dir.fs.OpenRandom(fileNo, name, kRecordLength, temp, where);
  }
  // The same for reading only, so that a write-protected drive serves.
  static void OpenReadOnly(DataDir& dir, int fileNo, const platform::FileName& name,
                           Where where = Where::current()) {
    dir.fs.OpenRandomReadOnly(fileNo, name, kRecordLength, where);
  }
  static long long Count(DataDir& dir, int fileNo, Where where = Where::current()) {
    return dir.fs.RecordCount(fileNo, where);
  }
  static void Read(DataDir& dir, int fileNo, long long recordNo, Record& record,
                   Where where = Where::current()) {
    dir.fs.GetRecord(fileNo, recordNo, record, where);
  }
  static void Write(DataDir& dir, int fileNo, long long recordNo, const Record& record,
                    Where where = Where::current()) {
    dir.fs.PutRecord(fileNo, recordNo, record, where);
  }
  // Every record of the open file, in file order (a short last record padded with zeros).
  // Read in one go past the file's in-memory copy, which would hold the records twice.
  static std::vector<Record> ReadAll(DataDir& dir, int fileNo) {
    static_assert(std::is_trivially_copyable_v<Record>);
    std::vector<Record> records(static_cast<std::size_t>(Count(dir, fileNo)));
    dir.fs.GetMany(
        fileNo, 1,
        std::span<char>(reinterpret_cast<char*>(records.data()), records.size() * sizeof(Record)));
    return records;
  }
};

using ContactFile = RecordFile<ContactRecord>;
using KeywordFile = RecordFile<KeywordRecord>;

// The records one after another, as the bytes of their file.
std::string RecordBytes(const std::vector<ContactRecord>& records);
std::string RecordBytes(const std::vector<KeywordRecord>& records);

// Where a record read earlier now stands in the open contact file, since another user of the
// data directory may have inserted, deleted or re-sorted meanwhile: recordNo while it still
// holds the record as read, else the first record equal to it in every byte, else (with
// byNames) the one record with its first name, last name and organization; 0 when there is
// none, or when several records carry those names.
long long FindRecordAgain(DataDir& dir, int fileNo, long long recordNo, const ContactRecord& asRead,
                          bool byNames, Where where = Where::current());

}  // namespace data
