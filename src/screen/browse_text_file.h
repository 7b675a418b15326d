#pragma once
#include <string>

#include "platform/dos_fs.h"
#include "platform/screen.h"
#include "platform/terminal.h"

namespace screen {

// Shows a text file on the whole screen: its first line as the title on row 1, the rest
// pageSize lines at a time from row 2, paged with Home, End, PgUp, PgDn and the arrows until
// Esc. fileName is as the caller has it; a bare name is looked for in the current directory.
void BrowseTextFile(platform::Screen& s, platform::Terminal& terminal, platform::DosFs& fs,
                    const platform::FileName& fileName, int pageSize);

}  // namespace screen
