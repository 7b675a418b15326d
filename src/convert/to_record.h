#pragma once
// An incoming contact made into a record: each value in the PC character set, cut to its
// field with a warning, the street and the note broken into their two lines, a country or
// region written out in full stored as its code (one the tables do not know kept whole in a
// free address line). The keywords are those given; the import
// matches them against the keyword file afterwards.
#include <vector>

#include "convert/incoming.h"
#include "convert/iso_codes.h"
#include "data/contact_record.h"

namespace convert {

// A contact without a visibility of its own takes this one.
enum class DefaultVisibility { kPersonal, kPublic };

data::ContactRecord ToRecord(const IncomingContact& contact, DefaultVisibility visibility,
                             IsoCodes& isoCodes, std::vector<Warning>& warnings);

// A phone or fax number of at most width characters where its digits allow: blanks, then
// hyphens, dots and parentheses are left out from the left until it fits. A number that
// still does not fit comes back as it is, for the caller to cut.
std::string FitPhone(std::string number, std::size_t width);

// A name in the PC character set with the first letter of each word (after a blank or a
// hyphen) upper-cased; the others are left as they are.
std::string Capitalised(std::string pcName);

// The two lines of a text that may hold a line break, each at most width bytes: at the
// break, else at the last blank that lets the first line fit, else cut. cut tells whether
// anything was lost.
struct TwoLines {
  std::string first;
  std::string second;
  bool cut = false;
};
TwoLines BreakInTwo(const std::string& pcText, std::size_t width);

}  // namespace convert
