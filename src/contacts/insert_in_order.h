#pragma once
// Puts currentRecord into CONTACTS.DAT in front of the first record whose trimmed,
// upper-cased key is not smaller, moving every record from there one place down.
#include "app/app.h"

namespace contacts {

// Closes all files. currentRecord is the read buffer: afterwards it holds the last record
// read from the file (the new record only when the file was empty).
void InsertRecordInOrder(app::App& app);

}  // namespace contacts
