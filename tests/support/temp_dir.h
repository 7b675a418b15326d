#pragma once
// A fresh host directory for one test, removed with everything in it at the end, and the
// helpers to put bytes into host files and read them back.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace testing_support {

// Writes a file whole, making the directories above it; throws when it cannot.
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
// The bytes of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// The bytes of a file; nothing when it cannot be read (a missing file, say).
std::optional<std::string> ReadFileIfAny(const std::filesystem::path& path);

// Made under the system's temporary directory, only for this user (as mkdtemp makes it).
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Without symbolic links, so that it compares with the process's current directory.
  const std::filesystem::path& Path() const { return path_; }
  // The host path of a file below the directory ("DATA/CONTACTS.DAT").
  std::string HostPath(std::string_view relative) const;
  // Writes a file, making the directories above it.
  void Write(std::string_view relative, std::string_view bytes) const;
  // Throws when the file cannot be read.
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  // Makes a directory below this one (and those above it); its host path.
  std::filesystem::path MakeDirectory(std::string_view relative) const;

 private:
  std::filesystem::path path_;
};

// The process's current directory for the life of the object.
class ScopedCurrentDirectory {
 public:
  explicit ScopedCurrentDirectory(const std::filesystem::path& directory);
  ~ScopedCurrentDirectory();
  ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
  ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace testing_support
