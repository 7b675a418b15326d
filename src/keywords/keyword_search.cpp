#include "keywords/keyword_search.h"

namespace keywords {

// Built with its command; until then it returns at once.
void SearchByKeyword(shell::App& /*app*/, const std::string& /*keyword*/) {}

}  // namespace keywords
