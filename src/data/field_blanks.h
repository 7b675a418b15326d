#pragma once
// Blank padding of fixed-width fields. Blanks (20h) are the only padding a field has, and most
// fields of a record are mostly padding.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "data/contact_record.h"

namespace data {

// The length of a field without its trailing blanks, eight bytes at a time and with no branch
// on where its text ends: every word of it looked at (the last overlapping the one before),
// the last that holds something but blanks giving the length. Fields end anywhere, record
// after record, which a loop from the end guesses wrong too often.
template <std::size_t N, std::size_t... Words>
std::size_t TrimmedSizeOfWords(const Field<N>& field, std::index_sequence<Words...>) {
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020;
  std::size_t size = 0;
  const auto look = [&](std::size_t first) {
    std::uint64_t word = 0;
    std::memcpy(&word, field.data() + first, sizeof word);
    // The last byte in memory is the word's highest: its blank bytes are zeros on top. A
    // word of blanks is not taken, so its count may be wrong: the low bit spares a test.
    const std::uint64_t other = word ^ kEightBlanks;
    const std::size_t end = first + 8 - static_cast<std::size_t>(std::countl_zero(other | 1)) / 8;
    size = other != 0 ? end : size;
  };
  (look(std::min(Words * 8, N - 8)), ...);
  return size;
}

template <std::size_t N>
std::size_t TrimmedSize(const Field<N>& field) {
  if constexpr (N >= 8 && std::endian::native == std::endian::little) {
    return TrimmedSizeOfWords(field, std::make_index_sequence<(N + 7) / 8>());
  } else {
    std::size_t size = N;
    while (size > 0 && field[size - 1] == ' ') --size;
    return size;
  }
}

// The field without its leading and trailing blanks.
template <std::size_t N>
std::string_view TrimmedView(const Field<N>& field) {
  const std::size_t end = TrimmedSize(field);
  std::size_t first = 0;
  while (first < end && field[first] == ' ') ++first;
  return std::string_view(field.data() + first, end - first);
}

}  // namespace data
