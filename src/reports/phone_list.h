#pragma once
// The phone list layout: one line of 79 characters a contact.
#include <string>

#include "app/app.h"
#include "data/contact_record.h"

namespace reports {

// Phone in columns 42-55, "fax" in 62-64, the fax number in 66-79; an individual's extension
// in 57-60.
std::string PhoneLine(const data::ContactRecord& record);
// Writes the phone line of currentRecord.
void PrintPhoneLine(app::App& app);

}  // namespace reports
