/*
 * Compares a name with a pattern after putting both in upper case. A pattern that fails as written
 * may get a second try without its ending.
 */
#include "platform/wildcard.h"

#include <string>

#include "platform/code_page.h"

namespace platform {
namespace {

// Greedy match with one backtrack point: the last star seen.
bool Matches(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t afterStar = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      afterStar = n;
    } else if (star != std::string_view::npos) {
      // Lets the last star take one character more: for "*AB" and "AAB", B fails against the
      // second A, so the match starts again at n = 1 and succeeds.
      p = star + 1;
      n = ++afterStar;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace

bool MatchesWildcard(std::string_view pattern, std::string_view name) {
  std::string upperPattern = UpperCase(pattern);
  std::string upperName = UpperCase(name);
  if (Matches(upperPattern, upperName)) return true;
  std::string_view base = upperPattern;
  // "README" passes "*.*" because "*" is what remains; a name with a dot gets no second try.
  return base.ends_with(".*") && upperName.find('.') == std::string::npos &&
         Matches(base.substr(0, base.size() - 2), upperName);
}

}  // namespace platform
