#pragma once
// The result file of a keyword search and the rule by which a contact is found.
#include <string>

#include "app/app.h"
#include "data/contact_record.h"
#include "platform/dos_fs.h"

namespace keywords {

// "tempcont.$$$" among this running copy's own files, not in the data directory: the results
// are this user's own, while the data directory may be shared.
platform::FileName SearchResultFile(app::App& app);

// Whether one of the three keyword slots equals keyword in all 14 characters: case, blanks
// and the personal mark count.
bool CarriesKeyword(const data::ContactRecord& record, const std::string& keyword);

// The contacts of the open contact file that carry keyword, each counted once.
long long CountCarriers(app::App& app, int contactFile, const std::string& keyword);

// Writes them, in file order, as records 1, 2, ... of the open result file.
void CopyCarriers(app::App& app, int contactFile, int resultFile, const std::string& keyword);

}  // namespace keywords
