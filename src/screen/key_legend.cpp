/*
 * Paints the fixed parts of a screen: three bars, the banner and the keys of one legend, looked up
 * in a table. The bars come first because the banner and the keys are printed over them.
 * ShowKeyLegend leaves the text colours current for whatever is printed next.
 */
#include "screen/key_legend.h"
#include "version/version.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace screen {

namespace {

constexpr char kDiamond = 4;

struct LegendItems {
  Legend legend;
  std::vector<std::string_view> items;
};

const std::vector<LegendItems>& Legends() {
  // Built on the first call and kept; the views point to string literals, so they stay valid.
  static const std::vector<LegendItems> legends = {
      {Legend::kMainList,
       {" <ESC> QUIT ", " <F1> HELP ", " <F2> ADD ", " <F4> PRINT ", " <F8> KEYWORDS ",
        " <SPACE> JUMP"}},
      {Legend::kRecord,
       {" <ESC> BACK ", " <PAGE DN> NEXT ", " <PAGE UP> PREVIOUS ", " <F3> EDIT ",
        " <F10> DELETE"}},
      {Legend::kSearchRecord,
       {" <ESC> BACK ", " <PAGE DN> NEXT ", " <PAGE UP> PREVIOUS ", " <F3> EDIT "}},
      {Legend::kSearchResults, {" <ESC> BACK ", " <ENTER> FULL RECORD ", " <SPACE> JUMP"}},
      {Legend::kEntryForm, {" <ESC> BACK (UNDO CHANGES) ", " <F2> SAVE REVISED ENTRY"}},
      {Legend::kKeywordList,
       {" <ESC> BACK ", " <F2> ADD NEW KEYWORD ", " <F3> EDIT KEYWORD ",
        " <F10> DELETE A KEYWORD "}},
      {Legend::kNewEntryKind,
       {" <ESC> TO ABORT ", " TO CONTINUE PRESS <I> OR <O>, THEN <R> OR <P>"}},
  };
  return legends;
}

}  // namespace

std::string BannerLine() {
  // kDiamond is a char, so it joins the text as one cell of code 4, not as a digit.
  return "Brindlow " + std::string(version::kVersion) + " " + kDiamond + " Thistlebrooke Software";
}

// Length 33 gives 23.5 and so column 24; length 35 gives 22.5 and so column 22. A text longer than
// 78 would start left of column 1.
int CentredColumn(int length) {
  // The default rounding mode rounds a half to the even neighbour.
  return static_cast<int>(std::nearbyint(40.0 - static_cast<double>(length) / 2.0));
}

void ShowKeyLegend(platform::Screen& s, Legend legend, Colors colors) {
  const std::string bar(80, static_cast<char>(219));
  // With both colours the same, the bar is solid whatever part of the cell the glyph covers.
  s.Color(colors.bg, colors.bg);
  for (int row : {1, 24, 25}) {
    s.Locate(row, 1);
    s.Print(bar);
  }
  s.Color(colors.fg, colors.bg);

  const std::string banner = BannerLine();
  s.Locate(25, CentredColumn(static_cast<int>(banner.size())));
  s.Print(banner);

  for (const LegendItems& entry : Legends()) {
    if (entry.legend != legend) continue;
    s.Locate(1, 1);
    for (std::size_t i = 0; i < entry.items.size(); ++i) {
      s.Print(entry.items[i]);
      // Only between items, so none follows the last.
      if (i + 1 < entry.items.size()) s.Print(std::string(1, kDiamond));
    }
  }
}

}  // namespace screen
