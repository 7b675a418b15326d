#include "shell/main_screen.h"

namespace shell {

void RunMainScreen(App& /*app*/) {}

}  // namespace shell
