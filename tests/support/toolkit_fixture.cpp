/*
 * Lets tests read screen rows as plain text, and reach the files behind C: directly on the host,
 * bypassing the DosFs under test.
 */
#include "support/toolkit_fixture.h"

#include "platform/host.h"

namespace testing_support {

std::string ToolkitFixture::RowText(int row, int col, int count) const {
  std::string text = screen.Text(row, col, count);
  // Changes only the copy, one for one: 'A', 0, 'B' reads "A B", so columns still line up.
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

// drive_ is declared before cwd_, so it is already built when WORK is made in it.
ToolkitDriveFixture::ToolkitDriveFixture() : cwd_(drive_.MakeDirectory("WORK")) {
  platform::FsSettings settings;
  settings.drives['C'] = Root().string();
  fs = std::make_unique<platform::DosFs>(platform::TheSystemHost(), settings);
}

std::string ToolkitDriveFixture::ReadHostFile(std::string_view relative) const {
  return ReadFile(HostFile(relative));
}

void ToolkitDriveFixture::WriteHostFile(std::string_view relative, std::string_view bytes) const {
  WriteFile(HostFile(relative), bytes);
}

bool ToolkitDriveFixture::HostFileExists(std::string_view relative) const {
  return std::filesystem::exists(HostFile(relative));
}

// Asks fs for the mapping instead of joining onto Root(), so it follows the file layer's own
// placement.
std::filesystem::path ToolkitDriveFixture::PrivateFile(std::string_view name) const {
  return fs->HostPath(platform::FileName::Private(std::string(name)));
}

}  // namespace testing_support
