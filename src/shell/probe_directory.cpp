#include "shell/probe_directory.h"

#include <random>
#include <string_view>

#include "platform/dos_error.h"

namespace shell {

namespace {

constexpr int kProbeFile = 1;
constexpr int kProbeRecordLength = 128;
constexpr std::string_view kLeftover = "deleteme.$$$";
constexpr int kNameTries = 8;

// DM, six letters or digits, .$$$: one of 36^6 names, drawn afresh by every check, so that two
// copies starting together (on one machine or on two that share the directory) miss each
// other's.
std::string OwnProbeName() {
  constexpr std::string_view kSymbols = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  constexpr int kRandomSymbols = 6;
  std::random_device random;
  std::uniform_int_distribution<std::size_t> pick(0, kSymbols.size() - 1);
  std::string name = "DM";
  for (int i = 0; i < kRandomSymbols; ++i) name += kSymbols[pick(random)];
  return name + ".$$$";
}

// Another copy may be deleting the same leftover at this instant, or hold it while it checks
// with that name: neither says anything about this directory, so both are left to it.
void RemoveLeftover(app::App& app, const std::string& path) {
  const std::string leftover = path + std::string(kLeftover);
  if (!app.fs.Exists(leftover)) return;
  try {
    app.fs.Kill(leftover);
  } catch (const platform::DosError& error) {
    if (error.Number() != platform::dos::kFileNotFound &&
        error.Number() != platform::dos::kPermissionDenied)
      throw;
  }
}

}  // namespace

void ProbeDirectory(app::App& app, const std::string& path) {
  // A file that is there already is someone else's: the fresh open would delete it.
  std::string name = OwnProbeName();
  for (int tries = 1; tries < kNameTries && app.fs.Exists(path + name); ++tries)
    name = OwnProbeName();
  app.fs.OpenRandom(kProbeFile, path + name, kProbeRecordLength);
  app.fs.CloseAll();
  app.fs.Kill(path + name);
  RemoveLeftover(app, path);
}

}  // namespace shell
