#pragma once
// An App on a scripted terminal and a temporary drive C: (a fresh host directory), with the
// process's current directory at C:\WORK while the test runs.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "app/app.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "platform/host.h"
#include "platform/screen.h"
#include "platform/scripted_terminal.h"

namespace testing_support {

class AppFixture : public ::testing::Test {
 protected:
  AppFixture();
  ~AppFixture() override;

  // The host directory behind C:.
  const std::filesystem::path& Root() const { return root_; }
  // A host path below C: ("DATA/CONTACTS.DAT").
  std::filesystem::path HostFile(std::string_view relative) const { return root_ / relative; }
  // Makes C:\<name>\ (host directory) and points dataPath at it.
  void UseDataDirectory(const std::string& name = "DATA");
  // Maps drive A: onto the host directory FLOPPY below C: (made here), with the file layer
  // built again on host.
  void MapFloppy(platform::Host& host = platform::TheSystemHost());

  std::string ReadHostFile(std::string_view relative) const;
  void WriteHostFile(std::string_view relative, std::string_view bytes) const;
  bool HostFileExists(std::string_view relative) const;
  // The host path of one of this copy's own files (FileName::Private), such as TEMP.$$$.
  std::filesystem::path PrivateFile(std::string_view name) const;

  // The text of a screen row from col, count cells, with code 0 shown as a blank.
  std::string RowText(int row, int col = 1, int count = platform::kCols) const;

  std::filesystem::path root_;
  std::filesystem::path previousDirectory_;
  platform::Screen screen;
  platform::ScriptedTerminal terminal{screen};
  std::unique_ptr<platform::DosFs> fs;
  platform::FixedClock clock{platform::Date{12, 23, 2026}};
  std::unique_ptr<app::App> app;
};

}  // namespace testing_support
