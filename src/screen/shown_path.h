#pragma once
// A path written into the rest of a row: a long one is shortened in the middle, so that the
// text never wraps onto the next row or scrolls the screen.
#include <string>

namespace screen {

// The path itself when it has at most width characters; otherwise its drive and root, "...",
// and as many of its last directories as fit (at least the end of the last one), in width
// characters: C:\HOME\ALICE\DOCUMENTS\CONTACTS\ in 20 reads C:\...\CONTACTS\.
std::string ShownPath(const std::string& path, int width);

}  // namespace screen
