#pragma once
// The dialogues that the keyword commands share: the red selection list in the keyword panel
// and the question for a new keyword text.
#include <string>
#include <string_view>
#include <vector>

#include "app/app.h"
#include "data/keyword_record.h"

namespace keywords {

inline constexpr int kChosenKeywordFile = 1;

// Pages of the keyword file under title in the red panel, the pointer reaching row 22 (the row
// of the " (MORE...)       " mark, where a pick takes the keyword after the page). Returns the
// number of the chosen record, read into currentKeyword; 0 after Esc. Every file is closed
// either way, since the commands go on to ask the user something.
long long ChooseKeywordToChange(app::App& app, std::string_view title);

// Where the keyword chosen as record chosen stands in records now that the file was let go
// meanwhile and another user may have changed it: chosen while it still holds asRead, else the
// record equal to it nearest to chosen (the first of two as near); 0 when it is gone.
long long FindKeywordAgain(const std::vector<data::KeywordRecord>& records, long long chosen,
                           const data::KeywordRecord& asRead);

// The box on rows 18 to 23 of the panel: question, the typed answer, then " pe(R)sonal" or
// "   (P)ublic?". Returns the answer as typed, behind the personal mark when R was chosen.
std::string AskKeywordText(app::App& app, std::string_view question);

}  // namespace keywords
