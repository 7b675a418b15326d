#pragma once
// DOS wildcards in file names: "*" for any run of characters, "?" for any one, letter case
// ignored; "*.*" also takes a name without an extension, as DOS had it.
#include <string_view>

namespace platform {

bool MatchesWildcard(std::string_view pattern, std::string_view name);

}  // namespace platform
