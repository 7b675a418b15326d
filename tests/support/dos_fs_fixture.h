#pragma once
// A DosFs on a temporary drive C: (a fresh host directory) through a FaultHost, with the
// process's current directory at C:\WORK while the test runs.
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos_fs.h"
#include "support/fault_host.h"
#include "support/temp_dir.h"

namespace testing_support {

class DosFsFixture : public ::testing::Test {
 protected:
  DosFsFixture();

  // A new DosFs on these settings (drive C: stays the temporary directory unless set).
  void Remake(platform::FsSettings settings);
  // The DOS error number that the action raises, or 0 when it raises none.
  static int ErrorOf(const std::function<void()>& action);

  TempDir drive;
  ScopedCurrentDirectory cwd;
  FaultHost host;
  std::unique_ptr<platform::DosFs> fs;
};

}  // namespace testing_support
