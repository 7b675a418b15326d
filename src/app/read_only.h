#pragma once
// The refusal of a command that would write, while the data directory serves for reading only.
#include <string_view>

#include "app/app.h"

namespace app {

// The note that the refused command shows, in the box of the main screen's messages.
inline constexpr std::string_view kReadOnlyNote = "Path/File access error - files are read-only";

// True when the data directory can only be read: then the note is shown, with the bell, for
// two seconds or until a key (which the next screen gets), and the caller changes nothing.
bool RefusedWhileReadOnly(App& app);

}  // namespace app
