#pragma once
#include <string>

#include "app/app.h"

namespace keywords {

inline constexpr const char* kFirstScreen = "firstscreen";
inline constexpr int kDisplayOnly = 250;
inline constexpr int kPickWithoutLegend = 500;

// The keyword panel on the right. With "firstscreen" and 250 it only draws the first page;
// otherwise the user picks a keyword, which goes into selection (Esc leaves it unchanged).
void KeywordList(app::App& app, std::string& selection, int mode);

}  // namespace keywords
