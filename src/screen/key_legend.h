#pragma once
#include <string>

#include "platform/screen.h"
#include "screen/types.h"

namespace screen {

// The product banner of row 25, centred.
std::string BannerLine();
// The column where a text of that length starts when centred on 80 columns: 40 - length / 2,
// rounded to the nearest integer, a half going to the even neighbour.
int CentredColumn(int length);

// The row of keys on the top bar, one for each screen that shows one.
enum class Legend {
  kMainList,       // the list of contacts
  kRecord,         // a contact's full record
  kSearchRecord,   // a record found by a keyword search: no delete
  kSearchResults,  // the list of the records found
  kEntryForm,      // the form of a new or changed entry
  kKeywordList,    // the keyword panel
  kNewEntryKind,   // the questions that start a new entry: individual or organization, personal
                   // or public
};

// Paints the bars of rows 1, 24 and 25 in the background colour, the banner, and the legend's
// keys.
void ShowKeyLegend(platform::Screen& s, Legend legend, Colors colors);

}  // namespace screen
