#pragma once
// brindlow-convert's command line: export, import, query, --help, --version. Exit status 0
// on success, 1 when nothing could be done (the message says why; no data file changed), 2
// for a usage error. Warnings go to standard error, one line each.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class Host;
struct FsSettings;
}  // namespace platform

namespace convert {

class IsoCodes;

struct CommandIo {
  std::function<std::string()> readStandardInput;
  std::function<void(std::string_view)> writeOutput;
  std::function<void(std::string_view)> writeError;
  // How long a data file that another user holds is waited for before the command gives up.
  int heldFileWaitMs = 60000;
  // A fresh UID for each card a sync or an export to a vdir makes; random when not set.
  std::function<std::string()> newUid;
  // The country and region tables, where the caller keeps them loaded across runs; else each
  // import reads them when it first needs them.
  IsoCodes* isoCodes = nullptr;
};

// args without the program name. settings map the drives, as for the main program.
int RunConvert(const std::vector<std::string>& args, platform::Host& host,
               const platform::FsSettings& settings, CommandIo& io);

std::string UsageText();

}  // namespace convert
