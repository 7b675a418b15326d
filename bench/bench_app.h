#pragma once
// An App on a scripted terminal and a temporary drive C:, for the benchmarks.
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "app/app.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "platform/host.h"
#include "platform/screen.h"
#include "platform/scripted_terminal.h"
#include "support/generator.h"

namespace bench {

struct BenchApp {
  BenchApp() : root(MakeRoot()) {
    std::filesystem::create_directories(root / "DATA");
    platform::FsSettings settings;
    settings.drives['C'] = root.string();
    fs = std::make_unique<platform::DosFs>(platform::TheSystemHost(), settings);
    app = std::make_unique<app::App>(screen, terminal, *fs, clock);
    app->dataPath = "C:\\DATA\\";
  }
  ~BenchApp() {
    app.reset();
    fs.reset();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
  }
  void WriteData(const std::string& name, const std::string& bytes) {
    testing_support::WriteFile(root / "DATA" / name, bytes);
  }

  static std::filesystem::path MakeRoot() {
    std::random_device random;
    for (;;) {
      auto candidate =
          std::filesystem::temp_directory_path() / ("brindlow-bench-" + std::to_string(random()));
      if (std::filesystem::create_directory(candidate)) return candidate;
    }
  }

  std::filesystem::path root;
  platform::Screen screen;
  platform::ScriptedTerminal terminal{screen};
  std::unique_ptr<platform::DosFs> fs;
  platform::FixedClock clock{platform::Date{12, 23, 2026}};
  std::unique_ptr<app::App> app;
};

}  // namespace bench
