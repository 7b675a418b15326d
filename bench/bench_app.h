#pragma once
// An App on a scripted terminal and a temporary drive C:, for the benchmarks, with its host
// calls counted.
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/app.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "platform/host.h"
#include "platform/screen.h"
#include "platform/scripted_terminal.h"
#include "support/forwarding_host.h"
#include "support/generator.h"
#include "support/temp_dir.h"

namespace bench {

// The system's host, counting the calls that cost the most: writes and flushes.
class CountingHost final : public testing_support::ForwardingHost {
 public:
  long long writes = 0;
  long long flushes = 0;
  long long reads = 0;

 protected:
  int Admit(const testing_support::HostCallInfo& call) override {
    using testing_support::HostCall;
    if (call.kind == HostCall::kPwrite || call.kind == HostCall::kWrite) ++writes;
    if (call.kind == HostCall::kFsync) ++flushes;
    if (call.kind == HostCall::kPread) ++reads;
    return 0;
  }
};

struct BenchApp {
  BenchApp() {
    drive.MakeDirectory("DATA");
    UseDrives({});
  }
  // The file layer built again with these drives besides C:.
  void UseDrives(const std::map<char, std::filesystem::path>& others) {
    platform::FsSettings settings;
    settings.drives['C'] = root.string();
    for (const auto& [letter, path] : others) settings.drives[letter] = path.string();
    app.reset();
    fs = std::make_unique<platform::DosFs>(host, settings);
    app = std::make_unique<app::App>(screen, terminal, *fs, clock);
    app->dataPath = "C:\\DATA\\";
  }
  void WriteData(const std::string& name, const std::string& bytes) {
    testing_support::WriteFile(root / "DATA" / name, bytes);
  }

  // Members in the order they depend on: the program goes before the drive is removed.
  testing_support::TempDir drive;
  const std::filesystem::path root = drive.Path();
  platform::Screen screen;
  platform::ScriptedTerminal terminal{screen};
  CountingHost host;
  std::unique_ptr<platform::DosFs> fs;
  // A fixed date on the machine's running clock: the long commands look at the keyboard as
  // often as they would in use.
  platform::FixedClock clock{platform::Date{12, 23, 2026}};
  std::unique_ptr<app::App> app;
};

}  // namespace bench
