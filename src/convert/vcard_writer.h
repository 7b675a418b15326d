#pragma once
// vCard 4.0 (RFC 6350) and 3.0 (RFC 2426) from records: UTF-8, CR LF, folded at 75 octets,
// only the fields that are not blank.
#include <string>
#include <string_view>

#include "data/contact_record.h"

namespace convert {

enum class VcardVersion { k3, k4 };

// The contact person of an organization card, each name a text of its own: servers that
// do not know a property rewrite its value as one text, so a structured value would not
// come back as it left.
inline constexpr std::string_view kContactLast = "X-BRINDLOW-CONTACT-LAST";
inline constexpr std::string_view kContactFirst = "X-BRINDLOW-CONTACT-FIRST";

// The text of the TEL that holds a phone and its extension: " x" and the extension where it
// is a number, as every client reads it, else ";ext=" and the extension as a tel: URI has
// it, which the import reads back whole, blanks and all.
std::string TelText(const std::string& phone, const std::string& extension);

// One card. uid is the UUID without its "urn:uuid:" prefix.
std::string WriteVcard(const data::ContactRecord& record, VcardVersion version,
                       const std::string& uid);
// The same card appended to card.
void AppendVcard(std::string& card, const data::ContactRecord& record, VcardVersion version,
                 std::string_view uid);

// A content line folded at 75 octets, never inside a UTF-8 character, with its CR LF.
std::string FoldLine(std::string_view line);
void AppendFolded(std::string& out, std::string_view line);
// A text value with \\, \, \; and \n escaped.
std::string EscapeText(std::string_view utf8);

}  // namespace convert
