#pragma once
// The typed record files: how every command and brindlow-convert open, count, read and write
// CONTACTS.DAT and KEYWORDS.DAT, and read a whole one.
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/contact_record.h"
#include "data/data_dir.h"
#include "data/journal.h"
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
  // missing). A copy that another command left half-done is finished first (data/journal.h).
  static void Open(DataDir& dir, int fileNo, std::string name = RecordFileName<Record>::kName,
                   Where where = Where::current()) {
    if (!dir.readOnly) FinishStoppedCopies(dir);
    OpenAt(dir, fileNo, dir.DataFile(std::move(name)), platform::TempFile::kFresh, where);
  }
  // The same for a command that only reads (printing, the search, the browse): a read lock,
  // which other readers share; a missing file is made as Open makes it.
  static void OpenToRead(DataDir& dir, int fileNo, std::string name = RecordFileName<Record>::kName,
                         Where where = Where::current()) {
    if (!dir.readOnly) FinishStoppedCopies(dir);
    OpenAtToRead(dir, fileNo, dir.DataFile(std::move(name)), where);
  }
  // Opens a file named in full (a private file, another drive's copy) with records of this
  // kind; temp says whether a temporary file of that name starts fresh.
  static void OpenAt(DataDir& dir, int fileNo, const platform::FileName& name,
                     platform::TempFile temp = platform::TempFile::kFresh,
                     Where where = Where::current()) {
    if (dir.ReadsOnly(name)) {
      OpenInReadOnlyDirectory(dir, fileNo, name, where);
      return;
    }
    dir.fs.OpenRandom(fileNo, name, kRecordLength, temp, where);
  }
  // OpenAt for a command that only reads: a read lock where the file is there.
  static void OpenAtToRead(DataDir& dir, int fileNo, const platform::FileName& name,
                           Where where = Where::current()) {
    if (dir.ReadsOnly(name)) {
      OpenInReadOnlyDirectory(dir, fileNo, name, where);
      return;
    }
    if (!dir.fs.Exists(name, where)) {
      dir.fs.OpenRandom(fileNo, name, kRecordLength, platform::TempFile::kKeep, where);
      return;
    }
    dir.fs.OpenRandomReadOnly(fileNo, name, kRecordLength, where);
  }
  // A file of a read-only data directory: read where it is; a missing one reads as an empty
  // file of the copy's own, since none can be made there.
  static void OpenInReadOnlyDirectory(DataDir& dir, int fileNo, const platform::FileName& name,
                                      Where where = Where::current()) {
    if (dir.fs.Exists(name, where)) {
      dir.fs.OpenRandomReadOnly(fileNo, name, kRecordLength, where);
    } else {
      dir.fs.OpenRandom(fileNo, platform::FileName::Private("EMPTY.DAT"), kRecordLength,
                        platform::TempFile::kKeep, where);
    }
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
  // Records from recordNo on, as many as records holds, read past the file's in-memory copy:
  // for a pass through the whole file in pieces through one buffer of the caller's.
  static void ReadMany(DataDir& dir, int fileNo, long long recordNo, std::span<Record> records,
                       Where where = Where::current()) {
    static_assert(std::is_trivially_copyable_v<Record>);
    dir.fs.GetMany(fileNo, recordNo,
                   std::span<char>(reinterpret_cast<char*>(records.data()), records.size_bytes()),
                   where);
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
// The same bytes where the records lie, without a copy: valid while records is unchanged.
std::string_view RecordBytesView(const std::vector<ContactRecord>& records);

// Where a record read earlier now stands in the open contact file, since another user of the
// data directory may have inserted, deleted or re-sorted meanwhile: recordNo while it still
// holds the record as read, else the first record equal to it in every byte; 0 when none is
// (deleted, or changed by someone else meanwhile).
long long FindRecordAgain(DataDir& dir, int fileNo, long long recordNo, const ContactRecord& asRead,
                          Where where = Where::current());

}  // namespace data
