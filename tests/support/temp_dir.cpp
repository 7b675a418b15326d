/*
 * Gives a test its own host directory and a temporary change of the current directory, both undone
 * by destructors. TempDir joins relative names to its path and leaves the byte work to the free
 * functions. Setup and writing report failure by throwing, while the destructors ignore errors,
 * since an exception leaving them would end the process.
 */
#include "support/temp_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace testing_support {

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // One check covers the open as well, because a stream that failed to open stays failed.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::optional<std::string> ReadFileIfAny(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A missing file and an empty one look alike here; ReadFileIfAny tells them apart.
std::string ReadFile(const std::filesystem::path& path) {
  return ReadFileIfAny(path).value_or(std::string());
}

TempDir::TempDir() {
  // Not brindlow-XXXXXX: that is the program's own private directory, which a copy that
  // finds one unlocked removes.
  std::string pattern = (std::filesystem::temp_directory_path() / "brindlow-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern then holds the real name.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  path_ = std::filesystem::canonical(pattern);
}

TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::HostPath(std::string_view relative) const {
  return (path_ / relative).string();
}

void TempDir::Write(std::string_view relative, std::string_view bytes) const {
  WriteFile(path_ / relative, bytes);
}

std::string TempDir::Read(std::string_view relative) const {
  std::optional<std::string> bytes = ReadFileIfAny(path_ / relative);
  if (!bytes) throw std::runtime_error("cannot read " + HostPath(relative));
  return *std::move(bytes);
}

bool TempDir::Exists(std::string_view relative) const {
  // The link itself is asked about, so a symbolic link whose target is gone still exists.
  return std::filesystem::exists(std::filesystem::symlink_status(path_ / relative));
}

std::filesystem::path TempDir::MakeDirectory(std::string_view relative) const {
  std::filesystem::create_directories(path_ / relative);
  return path_ / relative;
}

// The old directory is read before the change. If the change throws, the destructor does not run
// and the process stays where it was.
ScopedCurrentDirectory::ScopedCurrentDirectory(const std::filesystem::path& directory)
    : previous_(std::filesystem::current_path()) {
  std::filesystem::current_path(directory);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(previous_, ignored);
}

}  // namespace testing_support
