#pragma once
// The UIDs of cards. A card in a file of several takes a name-based UUID (version 5, SHA-1)
// of the record's category and its three names, the same from one export to the next. A card
// in a vdir takes a random one once, which the sync state keeps for the contact's life: a UID
// made of fields would change with them, and a server would see a new card.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/contact_record.h"

namespace convert {

std::array<std::uint8_t, 20> Sha1(std::string_view bytes);
// The same without the processor's SHA instructions, which Sha1 uses where there are any.
std::array<std::uint8_t, 20> PortableSha1(std::string_view bytes);
// RFC 4122 text form, lower case: 8-4-4-4-12 hex digits.
std::string NameBasedUuid(std::string_view name);
// The UUID of a record; a repeat (the n-th record with the same category and names in one
// export, from 2 on) gets one of its own.
std::string RecordUuid(const data::ContactRecord& record, int repeat = 1);
// A random UUID (version 4): a new card's UID, for its whole life.
std::string RandomUuid();

}  // namespace convert
