#pragma once
// A contact file's records in a new order, as the bytes of the file that the order leaves.
#include <cstddef>
#include <limits>
#include <span>
#include <string_view>
#include <vector>

#include "data/contact_record.h"
#include "data/whole_file.h"

namespace data {

// The records in that order (order[i] is the place in records of the record for place i),
// then tail, the whole cut to size bytes: made and handed on about a megabyte at a time
// through one buffer, so that the disk writes each piece while the next is made and the
// file's megabytes are never held a second time. records, order and tail must outlive it.
PieceMaker ArrangedPieces(std::span<const ContactRecord> records, const std::vector<int>& order,
                          std::string_view tail = {},
                          std::size_t size = std::numeric_limits<std::size_t>::max());

}  // namespace data
