/*
 * Sets up Apps on a host directory that stands for drive C: and reads record numbers off a list
 * page. An App works on the file layer it is built with, so new drive mappings need both built
 * again. OtherUser has a file layer of its own and meets the fixture's files through the root it
 * is given.
 */
#include "support/app_fixture.h"

#include <string>

#include "platform/host.h"

namespace testing_support {

std::pair<int, int> ListedNumbers(const platform::Screen& shown) {
  int first = 0, last = 0;
  for (int row = 3; row <= 22; ++row) {
    if (shown.At(row, 5).ch != 'R') continue;
    const int n = std::stoi(shown.Text(row, 6, 2));
    // 0 stands for none found yet, so this relies on record numbers starting at 1.
    if (!first) first = n;
    last = n;
  }
  return {first, last};
}

AppFixture::AppFixture() {
  app = std::make_unique<app::App>(screen, terminal, *fs, clock);
  app->dataPath = "C:\\WORK\\";
}

void AppFixture::UseDataDirectory(const std::string& name) {
  std::filesystem::create_directories(Root() / name);
  app->dataPath = "C:\\" + name + "\\";
}

void AppFixture::MapFloppy(platform::Host& host) {
  std::filesystem::create_directories(Root() / "FLOPPY");
  platform::FsSettings settings;
  settings.drives['C'] = Root().string();
  settings.drives['A'] = (Root() / "FLOPPY").string();
  const std::string dataPath = app->dataPath;
  // The App goes first, because assigning fs destroys the file layer it was built on.
  app.reset();
  fs = std::make_unique<platform::DosFs>(host, settings);
  app = std::make_unique<app::App>(screen, terminal, *fs, clock);
  app->dataPath = dataPath;
}

OtherUser::OtherUser(const std::filesystem::path& root, const std::string& dataPath)
    : fs(platform::TheSystemHost(), platform::FsSettings{{{'C', root.string()}}, {}}),
      app(screen, terminal, fs, clock) {
  app.dataPath = dataPath;
}

void OtherUser::Run(void (*command)(app::App&), const std::vector<platform::Key>& script) {
  for (platform::Key k : script) terminal.Add(k);
  command(app);
}

}  // namespace testing_support
