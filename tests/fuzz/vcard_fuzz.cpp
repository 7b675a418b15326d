// brindlow-convert's vCard reader on any bytes: records within their fields or its refusal,
// and the records exported in every format reading back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert/vcard_reader.h"
#include "fuzz/convert_round_trip.h"

namespace fuzz {

int FuzzVcard(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const convert::ReadResult read = convert::ReadVcards(bytes, "fuzz.vcf");
  CheckRoundTrips(CheckedRecords(read, {"no vCard found (no BEGIN:VCARD line)"}));
  return 0;
}

}  // namespace fuzz
