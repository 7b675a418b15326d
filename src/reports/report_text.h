#pragma once
// Small text helpers of the report layouts. Fields are fixed-width; blanks (20h) are the only
// padding the layouts remove.
#include <string>
#include <string_view>

#include "data/contact_record.h"

namespace reports {

// Without its trailing blanks.
inline std::string TrimEnd(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

// The same, as a view into text.
inline std::string_view TrimmedEnd(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// All of a field's bytes, trailing blanks included, as a view into the record.
template <std::size_t N>
std::string_view View(const data::Field<N>& field) {
  return std::string_view(field.data(), N);
}

// A field has content when something but blanks is in it.
template <std::size_t N>
bool HasContent(const data::Field<N>& field) {
  return std::string_view(field.data(), N).find_first_not_of(' ') != std::string_view::npos;
}

// At most width characters.
inline std::string Cut(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

}  // namespace reports
