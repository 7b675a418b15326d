#pragma once
// DOS names onto host paths: drive letters onto their host directories, "\" or "/" between
// components, "." and "..", and each component looked up without regard to case.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/dos_fs.h"
#include "platform/host.h"
#include "platform/source_location.h"

namespace platform {

// A file name whose directory exists on the host.
struct ResolvedName {
  char drive = 'C';
  std::string directory;  // host directory that holds the file
  std::string leaf;       // host spelling: the entry found, or the new name in upper case
  bool exists = false;
  HostStat entry;       // of the entry itself (not followed) when it exists
  bool isTemp = false;  // a *.$$$ name
  std::string HostPath() const;
};

class DosPaths {
 public:
  using Where = SourceLocation;

  DosPaths(Host& host, const FsSettings& settings) : host_(host), settings_(settings) {}

  // The current directory as DOS would show it: C:\HOME\ALICE, or C:\ for a root.
  std::string CurrentDirectory(Where where);
  // A host path (/home/alice/data) as a DOS name on the drive whose directory holds it most
  // closely, shown as DOS would show it; nullopt when it is no host path or no drive holds it.
  std::optional<std::string> DosNameOfHostPath(std::string_view hostPath);
  // Any name, DOS or host, relative or absolute, as the one DOS name of the place it means:
  // drive, backslashes, "." and ".." gone, upper case (see DosFs::TrueName).
  std::string TrueName(std::string_view name, Where where);
  // The directory must exist (error 76 otherwise); the file itself need not.
  ResolvedName ResolveFile(std::string_view name, Where where);
  // A name that must be an existing directory.
  std::string ResolveDirectory(std::string_view name, Where where);
  // The drive letter a name lies on.
  char DriveOf(std::string_view name, Where where);
  // The host directory of a drive: error 68 when unmapped, 71 when it is not there.
  std::string DriveDirectory(char drive, Where where);

 private:
  struct Start {
    char drive = 'C';
    std::string directory;
    std::string root;  // the host directory of the drive
  };
  struct Pinned {
    char drive = 'C';
    std::string hostDirectory;
    std::string driveRoot;
  };
  struct PinnedMatch {
    std::size_t length = 0;
    Pinned place;
  };
  struct CwdPlace {
    char drive = 'C';
    std::string hostCwd;    // the host path placed (the current directory, or another)
    std::string driveRoot;  // the directory of the drive, when one holds the path
    bool onDrive = false;
  };

  CwdPlace Locate(Where where);
  CwdPlace PlaceOf(const std::string& hostPath);
  std::string DosName(const CwdPlace& place);
  std::string ShownSpelling(const std::string& directory, const std::string& entry,
                            bool& shownOnly);
  // The longest DOS name handed out for a directory that only its host bytes reach, which
  // begins the name.
  std::optional<PinnedMatch> PinnedPrefix(std::string_view name) const;
  // The name in DOS form without looking at the disk: for a name that leads nowhere.
  std::string LexicalName(std::string_view name);
  // Where the components of a name start, and the components left to look up.
  Start StartOf(std::string_view name, std::vector<std::string>& parts, Where where);
  // Follows existing directories down from a host directory (error 76 for one missing).
  std::string Descend(std::string directory, std::span<const std::string> parts, Where where);
  // The host spelling of a component in a directory; empty when there is none.
  std::string Lookup(const std::string& directory, const std::string& component, Where where);

  // A directory's entries by the upper case of their names (in the code page), each the first
  // in byte order of those that share it, with the stamp the directory showed when listed.
  struct Listing {
    FileId id;
    long long modifiedNs = 0;
    long long changedNs = 0;
    std::unordered_map<std::string, std::string> firstByUpper;
  };
  // The listing of directory: the one kept for it while the directory still shows the same
  // stamp, else a new one (kept when its stamp can be trusted to change with any later change).
  HostResult<const Listing*> ListingOf(const std::string& directory);

  Host& host_;
  const FsSettings& settings_;
  // DOS name (as Comparable gives it) -> the directory it was made from, for names shown with
  // replacements.
  std::map<std::string, Pinned> pinned_;
  // Host directory -> its listing. A lookup of a name that is not in upper case on the disk
  // lists the directory; every open of a file below /home/alice/data would otherwise list /,
  // /home and /home/alice again.
  std::map<std::string, Listing> listings_;
  Listing unkept_;  // the latest listing whose stamp could not be trusted
};

std::string JoinHostPath(const std::string& directory, const std::string& name);
bool IsTempName(std::string_view name);

}  // namespace platform
