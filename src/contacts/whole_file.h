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

// Writes bytes as the whole of dataPath + tempName, created fresh as file fileNo, flushes it
// (unless it is only a step on the way to a file that will be) and closes it. On a failure
// the temporary file is removed before the error goes on.
void WriteWholeFile(shell::App& app, int fileNo, const std::string& tempName,
                    std::string_view bytes, bool flush = true);

// The records one after another, as the bytes of a contact file.
std::string ContactBytes(const std::vector<ContactRecord>& records);

// Writes bytes through tempName and puts them in the place of CONTACTS.DAT.
void ReplaceContactFile(shell::App& app, int fileNo, const std::string& tempName,
                        std::string_view bytes);

}  // namespace contacts
