#pragma once
// The list of the contacts that a keyword search found, with paging, the jump to a letter and
// the record view.
#include <string>

#include "app/app.h"
#include "platform/dos_fs.h"

namespace keywords {

struct SearchList {
  std::string keyword;
  platform::FileName resultFile;
  long long resultCount = 0;  // the matches counted in CONTACTS.DAT
  long long m = 0;            // the records of the result file
  long long pageFirst = 1;
  long long pageLast = 20;
};

enum class SearchListEnd { kLeave, kEdited };

// Runs the list until the user leaves it (Esc or a function key) or saves an edit from the
// record view, after which the list must be built again.
SearchListEnd BrowseSearchResults(app::App& app, SearchList& list);

}  // namespace keywords
