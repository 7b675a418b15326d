#include "screen/key_legend.h"
#include "version/version.h"

#include <cmath>
#include <string_view>
#include <vector>

namespace screen {

namespace {

constexpr char kDiamond = 4;

struct Legend {
  int mode;
  std::vector<std::string_view> items;
};

const std::vector<Legend>& Legends() {
  static const std::vector<Legend> legends = {
      {1,
       {" <ESC> QUIT ", " <F1> HELP ", " <F2> ADD ", " <F4> PRINT ", " <F8> KEYWORDS ",
        " <SPACE> JUMP"}},
      {3,
       {" <ESC> BACK ", " <PAGE DN> NEXT ", " <PAGE UP> PREVIOUS ", " <F3> EDIT ",
        " <F10> DELETE"}},
      {31, {" <ESC> BACK ", " <PAGE DN> NEXT ", " <PAGE UP> PREVIOUS ", " <F3> EDIT "}},
      {41, {" <ESC> BACK ", " <ENTER> FULL RECORD ", " <SPACE> JUMP"}},
      {5, {" <ESC> BACK (UNDO CHANGES) ", " <F2> SAVE REVISED ENTRY"}},
      {6,
       {" <ESC> BACK ", " <F2> ADD NEW KEYWORD ", " <F3> EDIT KEYWORD ",
        " <F10> DELETE A KEYWORD "}},
      {7, {" <ESC> TO ABORT ", " TO CONTINUE PRESS <I> OR <O>, THEN <R> OR <P>"}},
  };
  return legends;
}

}  // namespace

std::string BannerLine() {
  return "Brindlow " + std::string(version::kVersion) + " " + kDiamond + " Thistlebrooke Software";
}

int CentredColumn(int length) {
  // The default rounding mode rounds a half to the even neighbour.
  return static_cast<int>(std::nearbyint(40.0 - static_cast<double>(length) / 2.0));
}

void ShowKeyLegend(platform::Screen& s, int mode, int fg, int bg) {
  const std::string bar(80, static_cast<char>(219));
  s.Color(bg, bg);
  for (int row : {1, 24, 25}) {
    s.Locate(row, 1);
    s.Print(bar);
  }
  s.Color(fg, bg);

  const std::string banner = BannerLine();
  s.Locate(25, CentredColumn(static_cast<int>(banner.size())));
  s.Print(banner);

  for (const Legend& legend : Legends()) {
    if (legend.mode != mode) continue;
    s.Locate(1, 1);
    for (std::size_t i = 0; i < legend.items.size(); ++i) {
      s.Print(legend.items[i]);
      if (i + 1 < legend.items.size()) s.Print(std::string(1, kDiamond));
    }
  }
}

}  // namespace screen
