#pragma once
// CSV (RFC 4180) in and out. Out: UTF-8, CR LF, a header row of the nineteen field names in
// record order, values without their trailing blanks. In: that header or the column names of
// the usual spreadsheet and mail-client exports, commas or semicolons.
#include <string>
#include <string_view>
#include <vector>

#include "convert/incoming.h"
#include "data/contact_record.h"

namespace convert {

// The header row, without its line end.
std::string CsvHeader();
// One record as a CSV row with its CR LF.
std::string CsvRow(const data::ContactRecord& record);

// Rows of fields; quoted fields may hold separators, quotes ("") and line breaks.
std::vector<std::vector<std::string>> ParseCsv(std::string_view bytes, char separator);

// Refuses a text whose first row names no name column (last, first, organization or a
// full name): a file without a header cannot be read by position safely.
ReadResult ReadCsv(std::string_view bytes, const std::string& label = "");

}  // namespace convert
