#pragma once
#include "app/app.h"

namespace shell {

// The hub: list, keyword panel, legend and status line, and the command loop. Returns when
// the user confirms that he wants to quit.
void RunMainScreen(app::App& app);

}  // namespace shell
