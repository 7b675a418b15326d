#pragma once
// Program start and end, the data directory and its change.
#include <string>
#include <string_view>

#include "shell/app.h"

namespace shell {

// The whole run: settles dataPath from the command tail, checks it, creates CONTACTS.DAT,
// runs the main screen and ends with colours 7 on 0 and a cleared screen. Returns the exit
// status. Errors that no handler takes unwind out of it (see WriteFatalReport).
int RunBrindlow(App& app, std::string_view commandTail);

// dataPath from the command tail: leading blanks gone, a to z upper-cased, the current
// directory when empty, the current drive in front when it names none, a backslash at the end.
// A host path becomes the DOS name of the same directory (see DosFs::DosNameOf).
std::string DataPathFromTail(App& app, std::string_view commandTail);

// Returns when dataPath can be written; otherwise writes the two-line message and throws
// ProgramEnd.
void CheckDataPath(App& app, const std::string& path);

// F9 on the main screen: shows the data directory and lets the user change it.
void ChangeDataPath(App& app, std::string& path);

// Ends the program from deep inside a routine (the screen keeps what it shows).
struct ProgramEnd {
  int status = 1;
};

}  // namespace shell
