#pragma once
// What the toolkit's routines take, and nothing of the program: a screen and a scripted
// terminal on it; with ToolkitDriveFixture also a DosFs over a temporary drive C: (a fresh
// host directory), with the process's current directory at C:\WORK while the test runs.
// Only the platform layer is needed here, so that the toolkit's tests build without the
// commands.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "platform/dos_fs.h"
#include "platform/screen.h"
#include "platform/scripted_terminal.h"
#include "support/temp_dir.h"

namespace testing_support {

class ToolkitFixture : public ::testing::Test {
 protected:
  // The text of a screen row from col, count cells, with code 0 shown as a blank.
  std::string RowText(int row, int col = 1, int count = platform::kCols) const;

  platform::Screen screen;
  platform::ScriptedTerminal terminal{screen};
};

class ToolkitDriveFixture : public ToolkitFixture {
 protected:
  ToolkitDriveFixture();

  // The host directory behind C:.
  const std::filesystem::path& Root() const { return drive_.Path(); }
  // A host path below C: ("DATA/CONTACTS.DAT").
  std::filesystem::path HostFile(std::string_view relative) const { return Root() / relative; }

  std::string ReadHostFile(std::string_view relative) const;
  void WriteHostFile(std::string_view relative, std::string_view bytes) const;
  bool HostFileExists(std::string_view relative) const;
  // The host path of one of this copy's own files (FileName::Private), such as TEMP.$$$.
  std::filesystem::path PrivateFile(std::string_view name) const;

  // Members in the order they depend on: the file layer goes before the current directory
  // moves back and the drive is removed.
  TempDir drive_;
  ScopedCurrentDirectory cwd_;
  std::unique_ptr<platform::DosFs> fs;
};

}  // namespace testing_support
