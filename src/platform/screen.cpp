#include "platform/screen.h"

#include <algorithm>

namespace platform {

Screen::Screen() {
  for (auto& row : cells_) row.fill(Cell{0, 7, 0});
}

void Screen::Locate(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
}

void Screen::Color(int fg, int bg) {
  fg_ = static_cast<std::uint8_t>(fg & 15);
  bg_ = static_cast<std::uint8_t>(bg & 15);
}

void Screen::Print(std::string_view text) {
  // A text that fits a row but not the rest of this one starts on the next row, as PRINT does.
  const int left = kCols - col_ + 1;
  if (col_ > 1 && static_cast<int>(text.size()) > left && static_cast<int>(text.size()) <= kCols)
    NewLine();
  for (char c : text) PutChar(static_cast<std::uint8_t>(c));
}

void Screen::PrintLine(std::string_view text) {
  Print(text);
  NewLine();
}

void Screen::NextZone() {
  int next = ((col_ - 1) / 14 + 1) * 14 + 1;
  if (next > kCols) {
    NewLine();
    return;
  }
  col_ = next;
}

void Screen::Cls() {
  for (auto& row : cells_) row.fill(Cell{0, fg_, bg_});
  row_ = 1;
  col_ = 1;
  ++version_;
}

std::string Screen::Text(int row, int col, int count) const {
  std::string text;
  for (int c = col; c < col + count && c <= kCols; ++c)
    text.push_back(static_cast<char>(cells_[row - 1][c - 1].ch));
  return text;
}

void Screen::PutChar(std::uint8_t ch) {
  // The wrap after the last column waits for the next character, so that a full row written
  // on the bottom line does not scroll the screen.
  if (col_ > kCols) NewLine();
  cells_[row_ - 1][col_ - 1] = Cell{ch, fg_, bg_};
  ++col_;
  ++version_;
}

void Screen::NewLine() {
  col_ = 1;
  if (row_ >= kRows) {
    Scroll();
  } else {
    ++row_;
  }
}

void Screen::Scroll() {
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  cells_[kRows - 1].fill(Cell{0, fg_, bg_});
  ++version_;
}

std::string FormatNumber(long long value) {
  std::string text = std::to_string(value);
  if (value >= 0) text.insert(text.begin(), ' ');
  text.push_back(' ');
  return text;
}

}  // namespace platform
