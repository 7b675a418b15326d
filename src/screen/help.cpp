#include "screen/help.h"

namespace screen {

// Built with its command; until then it returns at once.
void ShowHelp(shell::App& /*app*/) {}

}  // namespace screen
