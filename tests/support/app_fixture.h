#pragma once
// An App on the toolkit fixture's scripted terminal and temporary drive C: (a fresh host
// directory), with the process's current directory at C:\WORK while the test runs.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/app.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "platform/host.h"
#include "platform/key.h"
#include "platform/screen.h"
#include "platform/scripted_terminal.h"
#include "support/toolkit_fixture.h"

namespace testing_support {

// The first and last record number that the rows 3 to 22 of a list page show for the
// records of NumberedOrganizations; {0, 0} for none.
std::pair<int, int> ListedNumbers(const platform::Screen& shown);

class AppFixture : public ToolkitDriveFixture {
 protected:
  AppFixture();

  // Makes C:\<name>\ (host directory) and points dataPath at it.
  void UseDataDirectory(const std::string& name = "DATA");
  // Maps drive A: onto the host directory FLOPPY below C: (made here), with the file layer
  // built again on host.
  void MapFloppy(platform::Host& host = platform::TheSystemHost());

  // The program goes before the file layer, the screen and the drive that it uses. Time
  // stands still unless a test moves it.
  platform::ScriptedClock clock{platform::Date{12, 23, 2026}};
  std::unique_ptr<app::App> app;
};

// Another copy of the program on the same drive C:, with a keyboard and screen of its own:
// another user, whose locks meet the fixture's as another process's would. Without a retry
// hook, a file that the fixture's copy still holds fails its command.
struct OtherUser {
  explicit OtherUser(const std::filesystem::path& root, const std::string& dataPath = "C:\\DATA\\");
  // Runs a command on the keys.
  void Run(void (*command)(app::App&), const std::vector<platform::Key>& script);

  platform::Screen screen;
  platform::ScriptedTerminal terminal{screen};
  platform::FixedClock clock{platform::Date{12, 23, 2026}};
  platform::DosFs fs;
  app::App app;
};

}  // namespace testing_support
