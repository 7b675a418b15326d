#pragma once
// A card of a vdir changed only where the record changed: the properties that hold the
// record's changed fields are rewritten, and every other property (a second phone, BDAY,
// PHOTO, X- properties, the server's PRODID and UID, groups) stays as it was, byte for byte.
#include <string>
#include <string_view>

#include "convert/vcard_writer.h"
#include "data/contact_record.h"

namespace convert {

// The value of the card's UID ("" when it has none), without a urn:uuid: in front.
std::string CardUid(std::string_view card);
// How many cards the bytes hold.
std::size_t CardCount(std::string_view bytes);
// The version to write the card's properties in: 3.0 for a 3.0 or 2.1 card, else 4.0.
VcardVersion CardVersion(std::string_view card);

// card, which holds base, made to hold record.
std::string MergeCard(std::string_view card, const data::ContactRecord& base,
                      const data::ContactRecord& record);

// The record's fields by name ("phone", "email"), for messages.
std::string FieldName(std::size_t field);
inline constexpr std::size_t kFieldCount = 19;
// The bytes of field k of a record.
std::string_view FieldBytes(const data::ContactRecord& record, std::size_t field);
// The record with field k of from.
void CopyField(data::ContactRecord& to, const data::ContactRecord& from, std::size_t field);

}  // namespace convert
