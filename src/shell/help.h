#pragma once
#include <string>

#include "app/app.h"

namespace shell {

// F1: the help page, and the manual and the about text in the browser.
void ShowHelp(app::App& app);

}  // namespace shell
