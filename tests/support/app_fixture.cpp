#include "support/app_fixture.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <random>

#include "platform/host.h"

namespace testing_support {

namespace {

std::filesystem::path MakeTempRoot() {
  std::random_device random;
  auto base = std::filesystem::temp_directory_path();
  for (;;) {
    auto candidate = base / ("brindlow-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) return candidate;
  }
}

}  // namespace

AppFixture::AppFixture()
    : root_(MakeTempRoot()), previousDirectory_(std::filesystem::current_path()) {
  std::filesystem::create_directory(root_ / "WORK");
  std::filesystem::current_path(root_ / "WORK");
  platform::FsSettings settings;
  settings.drives['C'] = root_.string();
  fs = std::make_unique<platform::DosFs>(platform::TheSystemHost(), settings);
  app = std::make_unique<app::App>(screen, terminal, *fs, clock);
  app->dataPath = "C:\\WORK\\";
}

AppFixture::~AppFixture() {
  app.reset();
  fs.reset();
  std::error_code ignored;
  std::filesystem::current_path(previousDirectory_, ignored);
  std::filesystem::remove_all(root_, ignored);
}

void AppFixture::UseDataDirectory(const std::string& name) {
  std::filesystem::create_directories(root_ / name);
  app->dataPath = "C:\\" + name + "\\";
}

void AppFixture::MapFloppy(platform::Host& host) {
  std::filesystem::create_directories(root_ / "FLOPPY");
  platform::FsSettings settings;
  settings.drives['C'] = root_.string();
  settings.drives['A'] = (root_ / "FLOPPY").string();
  const std::string dataPath = app->dataPath;
  app.reset();
  fs = std::make_unique<platform::DosFs>(host, settings);
  app = std::make_unique<app::App>(screen, terminal, *fs, clock);
  app->dataPath = dataPath;
}

std::string AppFixture::ReadHostFile(std::string_view relative) const {
  std::ifstream in(HostFile(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void AppFixture::WriteHostFile(std::string_view relative, std::string_view bytes) const {
  std::filesystem::create_directories(HostFile(relative).parent_path());
  std::ofstream out(HostFile(relative), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool AppFixture::HostFileExists(std::string_view relative) const {
  return std::filesystem::exists(HostFile(relative));
}

std::string AppFixture::RowText(int row, int col, int count) const {
  std::string text = screen.Text(row, col, count);
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

std::filesystem::path AppFixture::PrivateFile(std::string_view name) const {
  return fs->HostPath(platform::FileName::Private(std::string(name)));
}

}  // namespace testing_support
