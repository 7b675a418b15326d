#pragma once
// The data directory's path as the commands keep it: with its drive, ending in a backslash.
#include <string>
#include <string_view>

#include "platform/dos_fs.h"

namespace data {

// dataPath from the command tail: leading blanks gone, the current directory when empty, and
// otherwise the DOS name of the place it names (see DosFs::TrueName), with a backslash at the
// end.
std::string DataPathFromTail(platform::DosFs& fs, std::string_view commandTail);

// path with a backslash at its end.
std::string WithBackslash(std::string path);

// path with the current drive in front when it names none, and a backslash at its end:
// dataPath always names its drive, so that it means the same directory wherever it is used.
std::string SettledPath(platform::DosFs& fs, std::string path);

}  // namespace data
