#pragma once
// The 80x25 PC text screen: a grid of character bytes with colour pairs, a cursor and a
// current colour pair. Writing follows the rules of a DOS PRINT.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

struct Cell {
  std::uint8_t ch = 0;  // PC character byte; 0 shows as a blank
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

class Screen {
 public:
  Screen();

  // Rows and columns count from 1.
  void Locate(int row, int col);
  void Color(int fg, int bg);
  // Writes the bytes at the cursor. A text that does not fit the rest of the row starts at
  // column 1 of the next row (unless the cursor is already at column 1); a text longer than
  // a row wraps. After the last column the cursor waits to wrap until the next character.
  void Print(std::string_view text);
  // Print, then a line end: the cursor goes to column 1 of the next row, scrolling at the
  // bottom.
  void PrintLine(std::string_view text = {});
  // Moves to the next print zone (columns 14k+1, at least one column further).
  void NextZone();
  // Clears the whole screen in the current colours; the cursor goes home.
  void Cls();

  int Row() const { return row_; }
  // The column of the next character (81 when a row was just filled and the wrap is pending).
  int Col() const { return col_; }
  int Foreground() const { return fg_; }
  int Background() const { return bg_; }

  const Cell& At(int row, int col) const { return cells_[row - 1][col - 1]; }
  // The characters of a row from col, count cells (bytes, as stored).
  std::string Text(int row, int col = 1, int count = kCols) const;

  // Bumped on every change, so that a terminal can tell whether anything needs presenting.
  std::uint64_t Version() const { return version_; }

 private:
  void PutChar(std::uint8_t ch);
  void NewLine();
  void Scroll();

  std::array<std::array<Cell, kCols>, kRows> cells_{};
  int row_ = 1;
  int col_ = 1;
  std::uint8_t fg_ = 7;
  std::uint8_t bg_ = 0;
  std::uint64_t version_ = 0;
};

// A number as the program writes numbers: a blank (the sign place) in front of a non-negative
// number and one blank behind.
std::string FormatNumber(long long value);

}  // namespace platform
