#pragma once
// Where errors go: a command with its own handler catches DosError itself for its duration;
// everything else goes to SharedFileRetry (error 70) or ends the program.
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "shell/app.h"

namespace shell {

// While one of these lives, errors go to the running command's own handler: the retry hook
// lets error 70 through as an exception instead of waiting it out.
class CommandHandlerScope {
 public:
  explicit CommandHandlerScope(App& app) : app_(app) { ++app_.commandHandlers; }
  ~CommandHandlerScope() { --app_.commandHandlers; }
  CommandHandlerScope(const CommandHandlerScope&) = delete;
  CommandHandlerScope& operator=(const CommandHandlerScope&) = delete;

 private:
  App& app_;
};

// Esc in the retry closed files that the running command still held; the main screen starts
// again.
struct CommandAbandoned {};

// The program-wide handler for a file that another user holds: shows the note, looks at the
// keyboard, switches dataPath to the current directory on Esc, and answers "try again".
platform::RetryAnswer SharedFileRetry(App& app, const platform::DosError& error);

// Start-up installs SharedFileRetry as the file layer's retry hook.
void InstallSharedFileRetry(App& app);

}  // namespace shell
