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

  // The host's own current directory, and a canonical path must lie inside too.
  platform::HostResult<std::string> CurrentDirectory() override;
  platform::HostResult<std::string> CanonicalPath(const std::string& path) override;
  // The program's private directory lies inside the scratch directory too.
  platform::HostResult<std::string> MakePrivateDirectory() override;
  int RemoveDirectory(const std::string& path) override;
  void StopCommand(pid_t) override {}

  // Calls refused so far, for a test of the confinement itself.
  long long Refusals() const { return refusals_; }

 private:
  // Refuses a call with a path outside the root, and every command.
  int Admit(const testing_support::HostCallInfo& call) override;
  // The path for the real host: a relative one below the current directory.
  std::string Rewrite(const std::string& path) const override;
  // False (and one refusal more) for a path outside the root.
  bool Allowed(const std::string& path);

  std::string root_;
  std::string currentDirectory_;
  long long refusals_ = 0;
};

}  // namespace fuzz
