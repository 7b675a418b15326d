#pragma once
// Program start and end, the data directory and its change.
#include <string>
#include <string_view>

#include "app/app.h"

namespace shell {

// The whole run: settles dataPath from the command tail, checks it, creates CONTACTS.DAT,
// runs the main screen and ends with colours 7 on 0 and a cleared screen. Returns the exit
// status. Errors that no handler takes unwind out of it (see WriteFatalReport).
int RunBrindlow(app::App& app, std::string_view commandTail);

// Returns when dataPath can be written; otherwise writes the two-line message and throws
// ProgramEnd.
void CheckDataPath(app::App& app, const std::string& path);

// F9 on the main screen: shows the data directory and lets the user change it.
void ChangeDataPath(app::App& app, std::string& path);

// Ends the program from deep inside a routine (the screen keeps what it shows).
struct ProgramEnd {
  int status = 1;
};

}  // namespace shell
