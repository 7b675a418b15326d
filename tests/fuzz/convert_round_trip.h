#pragma once
// What the vCard and CSV targets check on whatever a reader made of their input: every record
// within its fields, and every export of those records reading back as the same records.
#include <string_view>
#include <vector>

#include "data/contact_record.h"
#include "convert/incoming.h"

namespace fuzz {

// The contacts of a read made into records as an import makes them (a contact without a
// visibility of its own is personal), each checked: a category, only printable characters of
// the PC set in its fields, and every warning one line that names its card or row and field.
// A read that refuses reads nothing and says one of the reader's own refusals.
std::vector<data::ContactRecord> CheckedRecords(const convert::ReadResult& read,
                                                    const std::vector<std::string_view>& refusals);

// The records exported as vCard 4.0, vCard 3.0 and CSV, each read again: the same records, in
// the same order, but for what a format cannot tell apart.
void CheckRoundTrips(const std::vector<data::ContactRecord>& records);

}  // namespace fuzz
