#include "platform/installed_texts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "version/version.h"

#ifndef BRINDLOW_TEXTS_DIR
#define BRINDLOW_TEXTS_DIR "/usr/local/share/brindlow"
#endif

namespace platform {

namespace {

bool HoldsTheManual(const std::string& directory) {
  struct stat st {};
  return !directory.empty() && ::stat((directory + "/BRINDLOW.MAN").c_str(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

// bin/brindlow -> share/brindlow, by the path the kernel ran.
std::string BesideTheBinary() {
  std::array<char, 4096> buffer{};
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return {};
  std::string binary(buffer.data(), static_cast<std::size_t>(length));
  const auto slash = binary.rfind('/');
  if (slash == std::string::npos) return {};
  const std::string binDirectory = binary.substr(0, slash);
  const auto parentSlash = binDirectory.rfind('/');
  if (parentSlash == std::string::npos) return {};
  return binDirectory.substr(0, parentSlash) + "/share/brindlow";
}

}  // namespace

std::string ConfiguredTextsDirectory() {
  return BRINDLOW_TEXTS_DIR;
}

std::string InstalledTextsDirectory() {
  for (const std::string& directory : {BesideTheBinary(), ConfiguredTextsDirectory()}) {
    if (HoldsTheManual(directory)) return directory;
  }
  return {};
}

std::string ProgramVersion() {
  return std::string(version::kVersion);
}

}  // namespace platform
