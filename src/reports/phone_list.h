#pragma once
// The phone list layout: one line of 79 characters a contact.
#include <string>

#include "data/contact_record.h"
#include "reports/report_text.h"

namespace reports {

// Phone in columns 42-55, "fax" in 62-64, the fax number in 66-79; an individual's extension
// in 57-60. Written without its line end, at a place with room for it.
void PutPhoneLine(TextAt& out, const data::ContactRecord& record);
// The same as a text of its own.
std::string PhoneLine(const data::ContactRecord& record);
// Writes record's phone line and its line end.
void PrintPhoneLine(TextAt& out, const data::ContactRecord& record);

}  // namespace reports
