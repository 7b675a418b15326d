/*
 * Turns a PC cell's colour pair into terminal colours and attributes, by how many colours the
 * terminal has, and separately finds substitutes for its glyph. Both glyph lookups search one
 * constant table, so a glyph's alternate-set letter and its ASCII form are kept in the same row.
 */
#include "platform/curses_cells.h"

#include <array>

namespace platform::curses {

namespace {

struct GlyphStandIn {
  char32_t glyph;
  char acs;  // 0 when the alternate character set has nothing for it
  char ascii;
};

// Frames of either weight and their mixed corners collapse onto the single-line set; shades
// and blocks onto the checker board and the block.
constexpr std::array<GlyphStandIn, 61> kStandIns = {{
    {U'\u2500', 'q', '-'}, {U'\u2550', 'q', '='}, {U'\u2502', 'x', '|'}, {U'\u2551', 'x', '|'},
    {U'\u250C', 'l', '+'}, {U'\u2554', 'l', '+'}, {U'\u2552', 'l', '+'}, {U'\u2553', 'l', '+'},
    {U'\u2510', 'k', '+'}, {U'\u2557', 'k', '+'}, {U'\u2555', 'k', '+'}, {U'\u2556', 'k', '+'},
    {U'\u2514', 'm', '+'}, {U'\u255A', 'm', '+'}, {U'\u2558', 'm', '+'}, {U'\u2559', 'm', '+'},
    {U'\u2518', 'j', '+'}, {U'\u255D', 'j', '+'}, {U'\u255B', 'j', '+'}, {U'\u255C', 'j', '+'},
    {U'\u251C', 't', '+'}, {U'\u2560', 't', '+'}, {U'\u255E', 't', '+'}, {U'\u255F', 't', '+'},
    {U'\u2524', 'u', '+'}, {U'\u2563', 'u', '+'}, {U'\u2561', 'u', '+'}, {U'\u2562', 'u', '+'},
    {U'\u252C', 'w', '+'}, {U'\u2566', 'w', '+'}, {U'\u2564', 'w', '+'}, {U'\u2565', 'w', '+'},
    {U'\u2534', 'v', '+'}, {U'\u2569', 'v', '+'}, {U'\u2567', 'v', '+'}, {U'\u2568', 'v', '+'},
    {U'\u253C', 'n', '+'}, {U'\u256C', 'n', '+'}, {U'\u256A', 'n', '+'}, {U'\u256B', 'n', '+'},
    {U'\u2591', 'h', '#'}, {U'\u2592', 'a', '#'}, {U'\u2593', 'a', '#'}, {U'\u2588', '0', '#'},
    {U'\u2584', '0', '#'}, {U'\u2580', '0', '#'}, {U'\u258C', '0', '#'}, {U'\u2590', '0', '#'},
    {U'\u25A0', '~', '#'}, {U'\u25BA', '+', '>'}, {U'\u25C4', ',', '<'}, {U'\u25B2', '-', '^'},
    {U'\u25BC', '.', 'v'}, {U'\u2666', '`', '*'}, {U'\u00B0', 'f', 'o'}, {U'\u00B1', 'g', '#'},
    {U'\u00B7', '~', '.'}, {U'\u2022', '~', '*'}, {U'\u00A3', '}', 'L'}, {U'\u2192', '+', '>'},
    {U'\u2190', ',', '<'},
}};

// Linear search; the pointer leads into the constant table, so it stays valid, and is null for a
// glyph without a row.
const GlyphStandIn* FindStandIn(char32_t glyph) {
  for (const auto& standIn : kStandIns)
    if (standIn.glyph == glyph) return &standIn;
  return nullptr;
}

}  // namespace

int AnsiColor(int pcColor) {
  const int c = pcColor & 15;
  // Bits 0 and 2 trade places while green stays: PC 6 (red and green) becomes 3, and PC 14, with
  // the bright bit put back, becomes 11.
  const int rgb = ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2);
  return (c & 8) | rgb;
}

CellLook LookFor(int pcFg, int pcBg, int terminalColors) {
  CellLook look;
  if (terminalColors >= 16) {
    look.fg = AnsiColor(pcFg);
    look.bg = AnsiColor(pcBg);
  } else if (terminalColors >= 8) {
    // The mask drops the bright bit, so PC 14 gives colour 3 and only bold tells it from PC 6.
    look.fg = AnsiColor(pcFg) & 7;
    look.bg = AnsiColor(pcBg) & 7;
    look.bold = (pcFg & 8) != 0;
  } else {
    // Black and dark grey backgrounds read as the terminal's own; anything else stands out.
    look.reverse = (pcBg & 7) != 0;
    look.bold = (pcFg & 8) != 0;
  }
  return look;
}

std::optional<char> AcsLetter(char32_t glyph) {
  const auto* standIn = FindStandIn(glyph);
  // This tests for the zero byte, not the digit: '0' is a real letter here, the one for the
  // blocks.
  if (standIn == nullptr || standIn->acs == 0) return std::nullopt;
  return standIn->acs;
}

char AsciiStandIn(char32_t glyph) {
  if (glyph >= 0x20 && glyph < 0x7F) return static_cast<char>(glyph);
  // The no-break space has no row in the table and would otherwise come out as a question mark.
  if (glyph == U'\u00A0') return ' ';
  const auto* standIn = FindStandIn(glyph);
  return standIn != nullptr ? standIn->ascii : '?';
}

}  // namespace platform::curses
