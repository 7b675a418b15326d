#pragma once
// One pass through the contact file in file order: the heading, then every selected record
// in the chosen layout, into reportOutput.
#include <string>

#include "app/app.h"
#include "reports/print_options.h"

namespace reports {

// The title line of the phone list and complete records: by record type and keyword, then
// the visibility suffix.
std::string ReportTitle(const PrintOptions& options);

// Whether a record passes the four tests, in order: visibility, phone, kind, keyword.
bool IsSelected(const data::ContactRecord& record, const PrintOptions& options);

// The contact file is open as contactFile with recordCount records and the destination of
// reportOutput is set. Gives reportFound: whether any record was selected.
bool RunReport(app::App& app, const PrintOptions& options, int contactFile, long long recordCount);

}  // namespace reports
