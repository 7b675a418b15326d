/*
 * Builds a DosFs over a FaultHost on a temporary drive and turns a DosError into its number for
 * tests to compare.
 */
#include "support/dos_fs_fixture.h"

#include "platform/dos_error.h"

namespace testing_support {
DosFsFixture::DosFsFixture() : cwd(drive.MakeDirectory("WORK")) {
  Remake({});
}

void DosFsFixture::Remake(platform::FsSettings settings) {
  if (!settings.drives.contains('C')) settings.drives['C'] = drive.Path().string();
  fs.reset();
  fs = std::make_unique<platform::DosFs>(host, std::move(settings));
}

int DosFsFixture::ErrorOf(const std::function<void()>& action) {
  // Exceptions of other types pass through to the test.
  try {
    action();
  } catch (const platform::DosError& error) {
    return error.Number();
  }
  return 0;
}

}  // namespace testing_support
