#pragma once
// Where an installed copy of the program keeps its texts (BRINDLOW.MAN, ABOUT_BW.TXT): the
// share/brindlow directory beside the binary's own bin directory, so that an installation
// moved as a whole (a package unpacked into another root) still finds them; otherwise the
// directory of the prefix the program was built for.
#include <string>

namespace platform {

// The host directory that holds BRINDLOW.MAN, or empty when there is none.
std::string InstalledTextsDirectory();

// The directory compiled in for `make install`: <prefix>/share/brindlow.
std::string ConfiguredTextsDirectory();

// The program's version, as --version and the package give it.
std::string ProgramVersion();

}  // namespace platform
