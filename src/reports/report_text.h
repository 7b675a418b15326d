#pragma once
// Small text helpers of the report layouts. Fields are fixed-width; blanks (20h) are the only
// padding the layouts remove.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

#include "data/contact_record.h"
#include "data/field_blanks.h"

namespace reports {

using data::TrimmedSize;

// Sixteen bytes compared at once: a vector of the compiler's, on any machine.
using Bytes16 = char __attribute__((vector_size(16)));

// A field has content when something but blanks is in it: every word of it looked at, with
// no branch on what it holds (the last word may overlap the one before), and no loop, which
// the compiler leaves rolled up. Sixteen bytes a word where the field has them.
template <std::size_t N, std::size_t... Words>
bool HasContentInWords(const data::Field<N>& field, std::index_sequence<Words...>) {
  if constexpr (N >= sizeof(Bytes16)) {
    constexpr Bytes16 kBlanks = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                 ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    const auto differs = [&](std::size_t first) {
      Bytes16 word;
      std::memcpy(&word, field.data() + first, sizeof word);
      return word ^ kBlanks;
    };
    const Bytes16 all = (differs(std::min(Words * sizeof(Bytes16), N - sizeof(Bytes16))) | ...);
    std::uint64_t halves[2];
    std::memcpy(halves, &all, sizeof halves);
    return (halves[0] | halves[1]) != 0;
  } else {
    constexpr std::uint64_t kEightBlanks = 0x2020202020202020;
    const auto differs = [&](std::size_t first) {
      std::uint64_t word = 0;
      std::memcpy(&word, field.data() + first, sizeof word);
      return word ^ kEightBlanks;
    };
    return (differs(std::min(Words * 8, N - 8)) | ...) != 0;
  }
}

template <std::size_t N>
bool HasContent(const data::Field<N>& field) {
  if constexpr (N < 8) {
    return TrimmedSize(field) > 0;
  } else if constexpr (N < sizeof(Bytes16)) {
    return HasContentInWords(field, std::make_index_sequence<(N + 7) / 8>());
  } else {
    constexpr std::size_t kWords = (N + sizeof(Bytes16) - 1) / sizeof(Bytes16);
    return HasContentInWords(field, std::make_index_sequence<kWords>());
  }
}

// Report text written at a place that has room for it (app::ReportOutput::Room), each part
// with one copy. A field is copied at its whole width, a size known when it is compiled, and
// then counted at the length it keeps: the room must hold the whole width. Best used as a
// local of the formatting code: a byte stored through a char pointer may be the end of a
// TextAt that lives elsewhere, which makes the compiler load the end anew after each copy.
class TextAt {
 public:
  explicit TextAt(char* at) : end_(at) {}
  char* End() const { return end_; }
  // Goes on behind text written from End() on by other means.
  void MoveTo(char* end) { end_ = end; }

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
  // count blanks, at most Max: one copy of a size known when it is compiled, for which the
  // room must allow.
  template <std::size_t Max>
  void PutBlanksUpTo(std::size_t count) {
    static constexpr auto kBlanks = [] {
      std::array<char, Max> blanks{};
      blanks.fill(' ');
      return blanks;
    }();
    std::memcpy(end_, kBlanks.data(), Max);
    end_ += count;
  }
  // Blanks until the text from lineStart on is width bytes long, at most Max of them.
  template <std::size_t Max>
  void PadTo(const char* lineStart, std::size_t width) {
    PutBlanksUpTo<Max>(width - std::min(width, static_cast<std::size_t>(end_ - lineStart)));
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
