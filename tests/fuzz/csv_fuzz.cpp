// brindlow-convert's CSV reader on any bytes: records within their fields or its refusal,
// and the records exported in every format reading back the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert/csv.h"
#include "fuzz/convert_round_trip.h"

namespace fuzz {

int FuzzCsv(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const convert::ReadResult read = convert::ReadCsv(bytes, "fuzz.csv");
  CheckRoundTrips(CheckedRecords(
      read, {"the file is empty",
             "the first row names no name column (last name, first name, organization or "
             "name): a file without a header row cannot be read"}));
  return 0;
}

}  // namespace fuzz
