#pragma once
// The mail client: the external query of mutt and neomutt (query_command), and an alias file.
#include <string>
#include <vector>

#include "data/contact_record.h"

namespace convert {

// A first line of free text, then address<TAB>name<TAB>organization for every contact with
// an e-mail address whose names, organization, e-mail or postal address contain text
// (PC character set) without regard to case. matches counts the contact lines.
std::string MuttQuery(const std::vector<data::ContactRecord>& records, std::string_view text,
                      int& matches);

// "alias NICK Name <address>" for each contact with an e-mail address; NICK is made from the
// names, in lower-case ASCII, and unique within the file.
std::string MuttAliases(const std::vector<data::ContactRecord>& records);

}  // namespace convert
