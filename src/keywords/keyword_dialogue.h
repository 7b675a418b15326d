#pragma once
// The dialogues that the keyword commands share: the red selection list in the keyword panel
// and the question for a new keyword text.
#include <string>
#include <string_view>

#include "shell/app.h"

namespace keywords {

// The keyword file stays open under this number after a keyword was chosen.
inline constexpr int kChosenKeywordFile = 1;

// Pages of the keyword file under title in the red panel, the pointer reaching row 22 (the row
// of the " (MORE...)       " mark, where a pick takes the keyword after the page). Returns the
// number of the chosen record, read into currentKeyword, with the keyword file still open as
// kChosenKeywordFile; 0 after Esc, with every file closed.
long long ChooseKeywordToChange(shell::App& app, std::string_view title);

// The box on rows 18 to 23 of the panel: question, the typed answer, then " pe(R)sonal" or
// "   (P)ublic?". Returns the answer as typed, behind the personal mark when R was chosen.
std::string AskKeywordText(shell::App& app, std::string_view question);

}  // namespace keywords
