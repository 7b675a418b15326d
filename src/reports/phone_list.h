#pragma once
// The phone list layout: one line of 79 characters a contact.
#include <string>

#include "contacts/contact_record.h"
#include "shell/app.h"

namespace reports {

// Phone in columns 42-55, "fax" in 62-64, the fax number in 66-79; an individual's extension
// in 57-60.
std::string PhoneLine(const contacts::ContactRecord& record);
// Writes the phone line of currentRecord.
void PrintPhoneLine(shell::App& app);

}  // namespace reports
