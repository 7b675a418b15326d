#pragma once
// A Host that lets the program reach nothing but one directory: every path is made absolute
// against a current directory of the host's own (the process's stays where it is, so that the
// fuzzer's files keep their places), its "." and ".." taken out, and a path that then lies
// outside the directory is refused with EACCES, as a file the user may not touch. No command
// is ever started (EACCES), so a printer that names one cannot run it. The program creates no
// symbolic links, so a path inside stays inside.
#include <string>

#include "platform/host.h"
#include "support/forwarding_host.h"

namespace fuzz {

class ConfinedHost final : public testing_support::ForwardingHost {
 public:
  // root and currentDirectory: absolute paths without symbolic links.
  ConfinedHost(std::string root, std::string currentDirectory,
               platform::Host& real = platform::TheSystemHost());

  // The absolute form of path without ".", ".." and doubled slashes.
  std::string Absolute(const std::string& path) const;
  bool Inside(const std::string& path) const;

  platform::HostResult<int> Open(const std::string& path, int flags, mode_t mode) override;
  platform::HostResult<platform::HostStat> Stat(const std::string& path) override;
  platform::HostResult<platform::HostStat> Lstat(const std::string& path) override;
  int Rename(const std::string& from, const std::string& to) override;
  int RenameNoReplace(const std::string& from, const std::string& to) override;
  int Link(const std::string& existing, const std::string& newPath) override;
  int Unlink(const std::string& path) override;
  platform::HostResult<std::vector<std::string>> ListDirectory(const std::string& path) override;
  platform::HostResult<std::string> CurrentDirectory() override;
  platform::HostResult<std::string> CanonicalPath(const std::string& path) override;
  // The program's private directory lies inside the scratch directory too.
  platform::HostResult<std::string> MakePrivateDirectory() override;
  int RemoveDirectory(const std::string& path) override;
  platform::HostResult<platform::HostChild> StartWithInput(const std::string& command) override;
  platform::HostResult<int> WaitExit(pid_t pid, int timeoutMs) override;
  void StopCommand(pid_t) override {}

  // Calls refused so far, for a test of the confinement itself.
  long long Refusals() const { return refusals_; }

 private:
  // False (and one refusal more) for a path outside the root.
  bool Allowed(const std::string& path);
  // The path for the real host: a relative one below the current directory.
  std::string Full(const std::string& path) const;

  std::string root_;
  std::string currentDirectory_;
  long long refusals_ = 0;
};

}  // namespace fuzz
