#pragma once
// A Host that remembers what a power cut could still take away: per file, what was written to
// it since its last flush; per directory, the names made, replaced and removed in it since the
// directory's last flush. It sits on a CrashHost, which stops the process at a call; after the
// stop, Lose takes away the unflushed changes that a power cut at that moment may lose, the way
// a file system that keeps only what was flushed would. Only files and directories below root
// are followed.
#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/host.h"
#include "support/crash_host.h"
#include "support/forwarding_host.h"

namespace testing_support {

// What a power cut drops of the unflushed changes.
enum class PowerLoss {
  kNothing,     // every change reached the disk
  kEverything,  // every unflushed write and name change is lost
  kOneRename,   // one unflushed rename survives (the one chosen), every other change is lost
};

class PowerLossHost final : public ForwardingHost {
 public:
  // The crash host is the one that stops; stash is a directory on root's file system where
  // replaced and removed files are kept so that their names can be given back.
  PowerLossHost(CrashHost& crash, std::filesystem::path root, std::filesystem::path stash);
  ~PowerLossHost() override;

  // Forgets everything remembered: the files as they are now are the flushed ones.
  void Reset();
  // The unflushed renames, oldest first, for kOneRename.
  std::size_t UnflushedRenames() const;
  // Takes away what loss says (for kOneRename, all but the rename-th unflushed rename, from
  // 0). Call after the stop, once every descriptor of the stopped process is closed.
  void Lose(PowerLoss loss, std::size_t rename = 0);

  platform::HostResult<int> Open(const std::string& path, int flags, mode_t mode) override;
  int Close(int fd) override;
  platform::HostResult<std::size_t> Pwrite(int fd, std::span<const char> bytes,
                                           long long offset) override;
  platform::HostResult<std::size_t> Write(int fd, std::span<const char> bytes) override;
  int Truncate(int fd, long long lengthBytes) override;
  int Fsync(int fd) override;
  int Rename(const std::string& from, const std::string& to) override;
  int RenameNoReplace(const std::string& from, const std::string& to) override;
  int Link(const std::string& existing, const std::string& newPath) override;
  int Unlink(const std::string& path) override;

 private:
  // A file written to: its content at its last flush, and a descriptor of our own to put
  // that content back through, whatever names it has by then.
  struct Tracked {
    std::string flushed;
    int fd = -1;
    bool dirty = false;
  };
  enum class Op { kCreate, kRename, kLink, kUnlink };
  // A name change not yet flushed: undone by putting stashed (the file that was replaced or
  // removed) back under its name.
  struct Change {
    Op op;
    std::string from;
    std::string to;
    std::string stashed;  // empty: nothing was replaced
    std::set<std::string> directories;
  };

  bool Below(const std::string& path) const;
  void MarkDirty(int fd);
  std::string Stash(const std::string& path);
  void Undo(const Change& change);
  void Record(Change change);

  std::filesystem::path root_;
  std::filesystem::path stash_;
  int stashed_ = 0;
  std::map<platform::FileId, Tracked> files_;
  std::map<int, platform::FileId> fileOf_;  // descriptors of tracked files
  std::map<int, std::string> directoryOf_;  // descriptors of directories
  std::vector<Change> changes_;
};

}  // namespace testing_support
