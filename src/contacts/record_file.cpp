/*
 * Reads and writes contacts by file number, counting records from 1, and finds a record again
 * after the file may have changed. The short functions hand their work to app.fs and pass where
 * along.
 */
#include "contacts/record_file.h"

#include <cstring>

namespace contacts {

void OpenContactFile(shell::App& app, int fileNo, std::string name, Where where) {
  app.fs.OpenRandom(fileNo, app.DataFile(std::move(name)), kContactRecordLength,
                    platform::TempFile::kFresh, where);
}

long long ContactCount(shell::App& app, int fileNo, Where where) {
  return app.fs.RecordCount(fileNo, where);
}

void ReadContact(shell::App& app, int fileNo, long long recordNo, ContactRecord& record,
                 Where where) {
  app.fs.GetRecord(fileNo, recordNo, record, where);
}

void WriteContact(shell::App& app, int fileNo, long long recordNo, const ContactRecord& record,
                  Where where) {
  app.fs.PutRecord(fileNo, recordNo, record, where);
}

namespace {

bool SameBytes(const ContactRecord& a, const ContactRecord& b) {
  // Takes in the whole record, so a change in any field makes it a different one.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameNames(const ContactRecord& a, const ContactRecord& b) {
  return a.firstName == b.firstName && a.lastName == b.lastName && a.organization == b.organization;
}

}  // namespace

long long FindRecordAgain(shell::App& app, int fileNo, long long recordNo,
                          const ContactRecord& asRead, bool byNames, Where where) {
  const long long count = ContactCount(app, fileNo, where);
  ContactRecord record{};
  // The file may have shrunk since, so the old number is checked before it is read. An unmoved
  // record costs a single read.
  if (recordNo >= 1 && recordNo <= count) {
    ReadContact(app, fileNo, recordNo, record, where);
    if (SameBytes(record, asRead)) return recordNo;
  }
  // Of two contacts with the same names (two John Smiths), the names cannot tell which one
  // was read: they serve only when a single record carries them.
  long long sameNames = 0;
  bool namesShared = false;
  for (long long i = 1; i <= count; ++i) {
    ReadContact(app, fileNo, i, record, where);
    // Equal bytes win at once, even after name matches: names at 2 and 5 and equal bytes at 7 give
    // 7. Hence the scan goes on after a name match.
    if (SameBytes(record, asRead)) return i;
    if (byNames && SameNames(record, asRead)) {
      if (sameNames != 0) namesShared = true;
      sameNames = i;
    }
  }
  // Names found only at 3 give 3; at 3 and 8 they give 0. Without byNames, sameNames is still 0
  // here.
  return namesShared ? 0 : sameNames;
}

}  // namespace contacts
