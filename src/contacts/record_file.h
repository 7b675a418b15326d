#pragma once
// How every command opens, counts, reads and writes the contact file.
#include <string>

#include "contacts/contact_record.h"
#include "platform/source_location.h"
#include "shell/app.h"

namespace contacts {

using Where = platform::SourceLocation;

// Opens dataPath + name for random access with 418-byte records (created when missing).
void OpenContactFile(shell::App& app, int fileNo, std::string name = "CONTACTS.DAT",
                     Where where = Where::current());
long long ContactCount(shell::App& app, int fileNo, Where where = Where::current());
void ReadContact(shell::App& app, int fileNo, long long recordNo, ContactRecord& record,
                 Where where = Where::current());
void WriteContact(shell::App& app, int fileNo, long long recordNo, const ContactRecord& record,
                  Where where = Where::current());

// Where a record read earlier now stands in the open file, since another user of the data
// directory may have inserted, deleted or re-sorted meanwhile: recordNo while it still holds
// the record as read, else the first record equal to it in every byte, else (with byNames)
// the one record with its first name, last name and organization; 0 when there is none, or
// when several records carry those names.
long long FindRecordAgain(shell::App& app, int fileNo, long long recordNo,
                          const ContactRecord& asRead, bool byNames,
                          Where where = Where::current());

}  // namespace contacts
