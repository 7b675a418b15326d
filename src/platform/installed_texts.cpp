/*
 * Finds the host directory holding the manual: the running binary's path and two compiled-in paths
 * become an ordered candidate list, and the first directory that passes a check on disk wins.
 * Building the list touches no files. An empty string means an unknown path going in and no
 * directory found coming out.
 */
#include "platform/installed_texts.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>

#include "build_info/text_places.h"
#include "version/version.h"

namespace platform {

namespace {

bool HoldsTheManual(const std::string& directory) {
  struct stat st {};
  // Without the empty check the path would become /BRINDLOW.MAN, in the root directory.
  return !directory.empty() && ::stat((directory + "/BRINDLOW.MAN").c_str(), &st) == 0 &&
         S_ISREG(st.st_mode);
}

// The path the kernel ran, not argv[0], which may be a bare name found on PATH.
std::string ThisBinary() {
  std::array<char, 4096> buffer{};
  const ssize_t length = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (length <= 0) return {};
  // readlink writes no terminating zero, so the returned length bounds the string.
  return std::string(buffer.data(), static_cast<std::size_t>(length));
}

}  // namespace

std::vector<std::string> TextsDirectoryCandidates(const std::string& binary,
                                                  const std::string& installed,
                                                  const std::string& sourceTree) {
  std::vector<std::string> candidates;
  const auto slash = binary.rfind('/');
  if (slash != std::string::npos) {
    const std::string binDirectory = binary.substr(0, slash);
    candidates.push_back(binDirectory.empty() ? "/" : binDirectory);
    // For /opt/b/bin/prog this adds /opt/b/share/brindlow; a binary directly under the root leaves
    // no slash here and adds none.
    const auto parentSlash = binDirectory.rfind('/');
    if (parentSlash != std::string::npos)
      candidates.push_back(binDirectory.substr(0, parentSlash) + "/share/brindlow");
  }
  for (const std::string& fixed : {installed, sourceTree}) {
    if (!fixed.empty()) candidates.push_back(fixed);
  }
  return candidates;
}

std::string FirstTextsDirectory(const std::vector<std::string>& candidates) {
  for (const std::string& directory : candidates) {
    if (HoldsTheManual(directory)) return directory;
  }
  return {};
}

std::string ConfiguredTextsDirectory() {
  return std::string(text_places::kInstalled);
}

std::string InstalledTextsDirectory() {
  return FirstTextsDirectory(TextsDirectoryCandidates(ThisBinary(), ConfiguredTextsDirectory(),
                                                      std::string(text_places::kSourceTree)));
}

std::string ProgramVersion() {
  return std::string(version::kVersion);
}

}  // namespace platform
