#pragma once
// Where errors go: a command with its own handler catches DosError itself for its duration;
// everything else goes to SharedFileRetry (error 70) or ends the program.
#include "app/app.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"

namespace shell {

// The program-wide handler for a file that another user holds: shows the note, looks at the
// keyboard, switches dataPath to the current directory on Esc, and answers "try again".
platform::RetryAnswer SharedFileRetry(app::App& app, const platform::DosError& error);

// Start-up installs SharedFileRetry as the file layer's retry hook.
void InstallSharedFileRetry(app::App& app);

}  // namespace shell
