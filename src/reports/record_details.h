#pragma once
// The complete records layout: the detail lines below a contact's phone line.
#include "data/contact_record.h"
#include "reports/report_text.h"

namespace reports {

// Writes the detail block of record, each line only when it has something to say, and an
// empty line to end it.
void PrintRecordDetails(TextAt& out, const data::ContactRecord& record);

}  // namespace reports
