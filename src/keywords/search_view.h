#pragma once
// The full record view of one result of a keyword search, with its edit.
#include "app/app.h"
#include "platform/dos_fs.h"

namespace keywords {

enum class SearchViewEnd { kBack, kEdited };

// Shows result record n of resultFile and pages through the results. A number beyond the last
// result (a blank row of the list, or PgDn on the last) shows result pageFirst, the first row
// of the list page. kEdited when an edit was saved: the result list is out of date.
SearchViewEnd ViewSearchResult(app::App& app, const platform::FileName& resultFile,
                               long long pageFirst, long long n);

}  // namespace keywords
