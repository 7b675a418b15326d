#pragma once
// Runs a command on the crash host stopped at each of its file-changing calls in turn, and
// checks after every stop that each file on the disk, read afresh, holds one of the contents
// that the command leaves when it is not stopped (or that it had before), never a mix.
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/app.h"
#include "platform/dos_fs.h"
#include "platform/key.h"
#include "support/crash_host.h"

namespace testing_support {

struct CrashCase {
  std::string name;
  // Writes the files the command starts from.
  std::function<void()> arrange;
  // The keys the command reads, and the command.
  std::vector<platform::Key> keys;
  std::function<void(app::App&)> command;
  // Other key scripts whose outcomes also count as a finished command (an Esc in the re-sort,
  // a No to the re-sort question): the states between the command's own steps.
  std::vector<std::vector<platform::Key>> otherEndings;
  // The files to check, as host paths below the root.
  std::vector<std::string> files;
  // Whether a stopped write may also leave its first half. A command that writes one record
  // into the live file does it in one call, which a kill never splits (the kernel takes a
  // write whole before it acts on the signal); only the commands that write whole new files
  // promise to survive a torn write as well.
  bool torn = true;
  // A rule across the files, checked after every stop: a description of what breaks it, or
  // empty. Each file is its content, or nullopt when missing.
  std::function<std::string(const std::map<std::string, std::optional<std::string>>&)> rule{};
  // The host under the file layer, when the case needs one of its own on top of the crash
  // host (links that fail): given the crash host, returns the host to use.
  std::function<platform::Host&(platform::Host&)> host{};
  // The next command's start, run after each stop (and power cut) before the files are read:
  // where a command leaves work for it to finish (a journal), the files are judged after it.
  std::function<void()> next{};
};

class CrashCheck {
 public:
  CrashCheck(std::filesystem::path root, platform::FsSettings settings, std::string dataPath)
      : root_(std::move(root)), settings_(std::move(settings)), dataPath_(std::move(dataPath)) {}

  // For every n from 1 to the command's last file-changing call, with and without a torn
  // last write. Failures name the case, n and the call stopped at.
  void ExpectOldOrNewAtEveryStop(const CrashCase& c);
  // The same with a power cut at every stop: what was not flushed may be lost (nothing,
  // everything, or everything but one rename), and the files must still be old or new.
  void ExpectOldOrNewAfterPowerLoss(const CrashCase& c);

 private:
  using Contents = std::optional<std::string>;  // nullopt: no such file
  // Runs the command stopped at call n (0: not stopped); true when it stopped.
  bool Run(const CrashCase& c, const std::vector<platform::Key>& keys, long long n, bool tear,
           std::string& stoppedAt, platform::Host* on = nullptr);
  // The calls of the command and every state it may leave when it is not stopped.
  long long Allowed(const CrashCase& c, std::map<std::string, std::set<Contents>>& allowed);
  void Expect(const CrashCase& c, const std::map<std::string, std::set<Contents>>& allowed,
              const std::string& when);
  std::map<std::string, Contents> Read(const CrashCase& c) const;

  std::filesystem::path root_;
  platform::FsSettings settings_;
  std::string dataPath_;
  CrashHost host_;
  std::map<std::string, Contents> finished_;  // the files as the command's own keys leave them
};

}  // namespace testing_support
