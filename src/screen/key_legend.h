#pragma once
#include <string>

#include "platform/screen.h"

namespace screen {

// The product banner of row 25, centred.
std::string BannerLine();
// The column where a text of that length starts when centred on 80 columns: 40 - length / 2,
// rounded to the nearest integer, a half going to the even neighbour.
int CentredColumn(int length);

// Paints the bars of rows 1, 24 and 25 in bg, the banner, and the legend of a screen.
void ShowKeyLegend(platform::Screen& s, int mode, int fg, int bg);

}  // namespace screen
