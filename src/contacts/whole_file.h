#pragma once
// A data file changed whole or not at all: its new content goes to a temporary file of the
// data directory, which is flushed to the disk and then takes the data file's place in one
// step, while the caller still holds the old file so that no other user writes to it
// meanwhile.
#include <string>
#include <string_view>
#include <vector>

#include "contacts/contact_record.h"
#include "shell/app.h"

namespace contacts {

// Writes bytes as the whole of dataPath + tempName, created fresh as file fileNo, and flushes
// it. The file stays open, and so held, until the caller has put it in place and closes it:
// another user's command that starts a temporary file of the same name removes only one
// that nobody holds, and would otherwise put its own in place of this one or this one in
// place of its own. On a failure the temporary file is closed and removed before the error
// goes on.
void WriteWholeFile(shell::App& app, int fileNo, const std::string& tempName,
                    std::string_view bytes);

// Every record of an open contact file, in file order (a short last record padded with
// zeros).
std::vector<ContactRecord> ReadAllContacts(shell::App& app, int fileNo);

// The records one after another, as the bytes of a contact file.
std::string ContactBytes(const std::vector<ContactRecord>& records);

// Writes bytes through tempName and puts them in the place of CONTACTS.DAT.
void ReplaceContactFile(shell::App& app, int fileNo, const std::string& tempName,
                        std::string_view bytes);

}  // namespace contacts
