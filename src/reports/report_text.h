#pragma once
// Small text helpers of the report layouts. Fields are fixed-width; blanks (20h) are the only
// padding the layouts remove.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "data/contact_record.h"
#include "data/field_blanks.h"

namespace reports {

using data::TrimmedSize;

// A field has content when something but blanks is in it: every word of it looked at, with
// no branch on what it holds (the last word may overlap the one before).
template <std::size_t N>
bool HasContent(const data::Field<N>& field) {
  if constexpr (N < 8) {
    return TrimmedSize(field) > 0;
  } else {
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020;
    std::uint64_t differs = 0;
    for (std::size_t at = 0; at < N; at += 8) {
      std::uint64_t word = 0;
      std::memcpy(&word, field.data() + std::min(at, N - 8), sizeof word);
      differs |= word ^ kEightBlanks;
    }
    return differs != 0;
  }
}

// Report text written at a place that has room for it (app::ReportOutput::Room), each part
// with one copy. A field is copied at its whole width, a size known when it is compiled, and
// then counted at the length it keeps: the room must hold the whole width.
class TextAt {
 public:
  explicit TextAt(char* at) : end_(at) {}
  char* End() const { return end_; }

  void Put(std::string_view text) {
    if (text.empty()) return;  // an empty view may point nowhere, which memcpy may not take
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
  }
  template <std::size_t N>
  void Put(const data::Field<N>& field) {
    std::memcpy(end_, field.data(), N);
    end_ += N;
  }
  // Without its trailing blanks.
  template <std::size_t N>
  void PutTrimmed(const data::Field<N>& field) {
    std::memcpy(end_, field.data(), N);
    end_ += TrimmedSize(field);
  }
  void PutBlanks(std::size_t count) {
    std::memset(end_, ' ', count);
    end_ += count;
  }
  void PutLineEnd() { Put("\r\n"); }
  // What was written from lineStart on, cut to at most width characters.
  void Cut(char* lineStart, std::size_t width) {
    if (static_cast<std::size_t>(end_ - lineStart) > width) end_ = lineStart + width;
  }

 protected:
  char* end_;
};

}  // namespace reports
