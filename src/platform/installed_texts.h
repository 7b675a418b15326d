#pragma once
// Where the program finds its texts (BRINDLOW.MAN, ABOUT_BW.TXT) when the current directory
// has none: beside the binary; in share/brindlow beside the binary's bin directory (an
// installation moved as a whole, a package unpacked into another root) or of the prefix it
// was built for; or in the source tree it was built from, so that a build runs from anywhere.
#include <string>
#include <vector>

namespace platform {

// The places to look, in that order, for the binary at the host path `binary` (empty when
// unknown); `installed` and `sourceTree` may be empty, and are then left out.
std::vector<std::string> TextsDirectoryCandidates(const std::string& binary,
                                                  const std::string& installed,
                                                  const std::string& sourceTree);

// The first of the candidates that holds BRINDLOW.MAN, or empty when none does.
std::string FirstTextsDirectory(const std::vector<std::string>& candidates);

// The host directory that holds BRINDLOW.MAN for this program, or empty when there is none.
std::string InstalledTextsDirectory();

// The directory compiled in for `make install`: <prefix>/share/brindlow.
std::string ConfiguredTextsDirectory();

// The program's version, as --version and the package give it.
std::string ProgramVersion();

}  // namespace platform
