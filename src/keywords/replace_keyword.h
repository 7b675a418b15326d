#pragma once
#include <functional>
#include <string>

#include "app/app.h"

namespace keywords {

// Opens CONTACTS.DAT and then KEYWORDS.DAT, the order in which every command that holds both
// takes them, so that two users never each wait for the other. While another user holds the
// keyword file, the contact file is not held either.
void OpenContactsThenKeywords(app::App& app, int contactFile, int keywordFile);

// F3 in the picking keyword list: the user picks a keyword and types its replacement; the
// keyword record, every contact slot that holds the keyword, and the order of the file follow.
void ReplaceKeyword(app::App& app);

// Every keyword slot of CONTACTS.DAT that equals oldKeyword in all 14 characters receives
// newText (cut or padded to 14), reported on the right of the screen. A blank oldKeyword
// matches nothing: a blank slot holds no keyword. The file is replaced whole; beforeChange
// runs just before, once the contacts to change are known, so that the keyword list can be
// made ready for them first. Files that the caller holds stay open, and true comes back;
// when no contact holds the keyword, every file is closed before the message and its pause,
// and false comes back: the caller opens again what it goes on with.
bool ReplaceKeywordInRecords(app::App& app, const std::string& oldKeyword,
                             const std::string& newText,
                             const std::function<void()>& beforeChange = {});

}  // namespace keywords
