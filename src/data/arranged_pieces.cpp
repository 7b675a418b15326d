/*
 * Returns a closure that copies records into one reused buffer in the sequence order gives and
 * hands each filled buffer to put, the last one with tail behind it.
 */
#include "data/arranged_pieces.h"

#include <algorithm>
#include <string>

namespace data {

namespace {

// About a megabyte of records to a piece.
constexpr std::size_t kPieceRecords = 2500;

}  // namespace

PieceMaker ArrangedPieces(std::span<const ContactRecord> records, const std::vector<int>& order,
                          std::string_view tail, std::size_t size) {
  return [records, &order, tail, size](const std::function<void(std::string_view)>& put) {
    std::string piece;
    // Room for a full piece with tail behind it, so the appends never reallocate.
    piece.reserve(kPieceRecords * sizeof(ContactRecord) + tail.size());
    std::size_t from = 0;
    std::size_t made = 0;
    do {
      const std::size_t to = std::min(order.size(), from + kPieceRecords);
      piece.clear();
      for (std::size_t i = from; i < to; ++i) {
        piece.append(reinterpret_cast<const char*>(&records[static_cast<std::size_t>(order[i])]),
                     sizeof(ContactRecord));
      }
      if (to == order.size()) piece.append(tail);
      // A full piece is 2500 * 418 = 1045000 bytes, so with size 2000000 a full second piece is
      // cut to 955000.
      piece.resize(std::min(piece.size(), size - std::min(size, made)));
      made += piece.size();
      put(piece);  // an empty file is written once all the same
      from = to;
    } while (from < order.size());
  };
}

}  // namespace data
