#pragma once
// Blank padding of fixed-width fields. Blanks (20h) are the only padding a field has, and most
// fields of a record are mostly padding, so the end is looked at eight bytes at a time.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "data/contact_record.h"

namespace data {

// The length of a field without its trailing blanks.
template <std::size_t N>
std::size_t TrimmedSize(const Field<N>& field) {
  constexpr std::uint64_t kEightBlanks = 0x2020202020202020;
  std::size_t size = N;
  while (size >= 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, field.data() + size - 8, sizeof word);
    if (const std::uint64_t other = word ^ kEightBlanks; other != 0) {
      // The last byte in memory is the word's highest: its blank bytes are zeros on top.
      if constexpr (std::endian::native == std::endian::little) {
        return size - static_cast<std::size_t>(std::countl_zero(other)) / 8;
      }
      break;
    }
    size -= 8;
  }
  while (size > 0 && field[size - 1] == ' ') --size;
  return size;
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
