#pragma once
// An App on a scripted terminal and a temporary drive C:, for the benchmarks.
#include <filesystem>
#include <memory>
#include <string>

#include "app/app.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "platform/host.h"
#include "platform/screen.h"
#include "platform/scripted_terminal.h"
#include "support/generator.h"
#include "support/temp_dir.h"

namespace bench {

struct BenchApp {
  BenchApp() {
    drive.MakeDirectory("DATA");
    platform::FsSettings settings;
    settings.drives['C'] = root.string();
    fs = std::make_unique<platform::DosFs>(platform::TheSystemHost(), settings);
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
  std::unique_ptr<platform::DosFs> fs;
  platform::FixedClock clock{platform::Date{12, 23, 2026}};
  std::unique_ptr<app::App> app;
};

}  // namespace bench
