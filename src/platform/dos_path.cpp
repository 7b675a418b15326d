#include "platform/dos_path.h"

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "platform/code_page.h"
#include "platform/dos_error.h"
#include "platform/errno_map.h"

namespace platform {
namespace {

bool IsSeparator(char c) {
  return c == '\\' || c == '/';
}

bool HasDriveLetter(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

char UpperDrive(char letter) {
  return static_cast<char>(UpperCase(static_cast<uint8_t>(letter)));
}

std::string StripTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string ParentOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos || slash == 0) return "/";
  return path.substr(0, slash);
}

// DOS never allowed these in a name; the host would take them, so refuse them here.
bool IsValidComponent(std::string_view part) {
  for (char c : part) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || c == '*' || c == '?' || c == ':') return false;
  }
  return true;
}

// Directories in a path below a drive's root ("/WORK/SUB" is 2).
int DepthBelowRoot(std::string_view below) {
  int depth = 0;
  bool inName = false;
  for (char c : below) {
    if (IsSeparator(c)) {
      inName = false;
    } else if (!inName) {
      inName = true;
      ++depth;
    }
  }
  return depth;
}

// A component's host bytes: a name that the code page cannot spell came in with its own.
std::string HostSpelling(std::string_view codePage) {
  if (IsForeignHostName(codePage)) return std::string(codePage);
  return CodePageToUtf8(codePage);
}

// Upper case by the code page's rule, where the name is in the code page at all.
std::string UpperName(std::string_view name) {
  if (IsForeignHostName(name)) return std::string(name);
  return UpperCase(name);
}

// The DOS name as one text to compare: backslashes, none at the end.
std::string Comparable(std::string_view name) {
  std::string text(name);
  std::replace(text.begin(), text.end(), '/', '\\');
  while (text.size() > 3 && text.back() == '\\') text.pop_back();
  return text;
}

// The components of rest (a part of name) onto parts, "." and ".." resolved; returns how many
// ".." of a relative name climbed above its start.
int SplitComponents(std::string_view name, std::string_view rest, bool absolute,
                    std::vector<std::string>& parts, SourceLocation where) {
  int upLevels = 0;
  std::size_t pos = 0;
  while (pos <= rest.size()) {
    std::size_t next = rest.find_first_of("\\/", pos);
    if (next == std::string_view::npos) next = rest.size();
    std::string_view part = rest.substr(pos, next - pos);
    if (part == "..") {
      if (!parts.empty()) {
        parts.pop_back();
      } else if (!absolute) {
        ++upLevels;
      }
    } else if (!part.empty() && part != ".") {
      if (!IsValidComponent(part)) {
        throw DosError(dos::kBadFileName, where, "invalid name: " + std::string(name));
      }
      parts.emplace_back(part);
    }
    pos = next + 1;
  }
  return upLevels;
}

// Directories whose listings are kept at most; past that the kept ones are dropped.
constexpr std::size_t kKeptListings = 64;

long long NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A directory's modification and change times move with every entry made, removed or renamed
// in it, but only in steps of the file system's clock: the kernel's coarse tick (10 ms at the
// most, which may lag this clock by one tick), or whole seconds, two on FAT, where the file
// system keeps no fractions. A change within the step of the last one before a listing leaves
// the stamp as it was, so a listing is kept only when that step was over before the listing
// began; a stamp from the future (a file server's clock ahead of ours) is never trusted.
bool StampSettled(const HostStat& st, long long listedAtNs) {
  constexpr long long kSecondNs = 1'000'000'000;
  constexpr long long kFineStepNs = 20'000'000;  // two ticks of 10 ms
  constexpr long long kWholeSecondsStepNs = 3 * kSecondNs;
  const long long latest = std::max(st.modifiedNs, st.changedNs);
  const bool wholeSeconds = st.modifiedNs % kSecondNs == 0 && st.changedNs % kSecondNs == 0;
  return listedAtNs - latest > (wholeSeconds ? kWholeSecondsStepNs : kFineStepNs);
}

}  // namespace

std::string JoinHostPath(const std::string& directory, const std::string& name) {
  return directory == "/" ? "/" + name : directory + "/" + name;
}

bool IsTempName(std::string_view name) {
  return name.size() >= 4 && UpperCase(name.substr(name.size() - 4)) == ".$$$";
}

std::string ResolvedName::HostPath() const {
  return JoinHostPath(directory, leaf);
}

std::string DosPaths::DriveDirectory(char drive, Where where) {
  auto mapped = settings_.drives.find(drive);
  if (mapped == settings_.drives.end() || mapped->second.empty()) {
    throw DosError(
        dos::kDeviceUnavailable, where,
        std::string("drive ") + drive + ": is not mapped (BRINDLOW_DRIVE_" + drive + ")");
  }
  std::string directory = StripTrailingSlashes(mapped->second);
  HostResult<HostStat> st = host_.Stat(directory);
  if (!st.Ok() || !st->isDirectory) {
    throw DosError(dos::kDiskNotReady, where,
                   std::string("drive ") + drive + ": " + directory + ": " +
                       (st.Ok() ? "not a directory" : host_.ErrorText(st.Error())));
  }
  return directory;
}

DosPaths::CwdPlace DosPaths::PlaceOf(const std::string& hostPath) {
  // The drive whose directory holds the path most closely.
  CwdPlace place{'C', hostPath, {}, false};
  for (const auto& [letter, mappedDirectory] : settings_.drives) {
    if (mappedDirectory.empty()) continue;
    HostResult<std::string> canonical = host_.CanonicalPath(mappedDirectory);
    std::string directory = canonical.Ok() ? *canonical : StripTrailingSlashes(mappedDirectory);
    bool holds = directory == "/" || hostPath == directory ||
                 (hostPath.size() > directory.size() &&
                  hostPath.compare(0, directory.size(), directory) == 0 &&
                  hostPath[directory.size()] == '/');
    if (holds && (!place.onDrive || directory.size() > place.driveRoot.size())) {
      place.onDrive = true;
      place.driveRoot = directory;
      place.drive = letter;
    }
  }
  return place;
}

DosPaths::CwdPlace DosPaths::Locate(Where where) {
  HostResult<std::string> cwd = host_.CurrentDirectory();
  if (!cwd.Ok()) {
    throw DosError(DosErrorForErrno(cwd.Error()), where,
                   "current directory: " + host_.ErrorText(cwd.Error()));
  }
  return PlaceOf(*cwd);
}

std::string DosPaths::DosName(const CwdPlace& place) {
  const std::string& root = place.onDrive ? place.driveRoot : std::string("/");
  std::string rest = place.hostCwd.substr(root == "/" ? 0 : root.size());
  std::string dosPath = std::string(1, place.drive) + ":";
  std::string directory = place.onDrive ? root : "/";
  bool shownOnly = false;
  std::size_t pos = 0;
  while (pos < rest.size()) {
    std::size_t next = rest.find('/', pos);
    if (next == std::string::npos) next = rest.size();
    if (next > pos) {
      const std::string component = rest.substr(pos, next - pos);
      dosPath += "\\" + ShownSpelling(directory, component, shownOnly);
      directory = JoinHostPath(directory, component);
    }
    pos = next + 1;
  }
  if (dosPath.size() == 2) dosPath += "\\";
  // A name the code page cannot spell is shown with replacements, which find nothing by
  // themselves: the DOS name handed out leads back to this very directory.
  if (shownOnly) pinned_[Comparable(dosPath)] = Pinned{place.drive, directory, root};
  return dosPath;
}

// A host entry as DOS would show it, in upper case, where the upper-case spelling still
// finds this very entry (or nothing, for a directory not made yet); otherwise (another entry
// differs from it only in case, or the directory cannot be searched) its own spelling.
std::string DosPaths::ShownSpelling(const std::string& directory, const std::string& entry,
                                    bool& shownOnly) {
  std::optional<std::string> bytes = Utf8ToCodePage(entry);
  if (!bytes) {
    shownOnly = true;
    return UpperCase(ShownHostName(entry));
  }
  std::string upper = UpperCase(*bytes);
  try {
    const std::string found = Lookup(directory, upper, SourceLocation::current());
    if (found == entry || found.empty()) return upper;  // empty: not there (yet)
  } catch (const DosError&) {
    // Not there, or unsearchable: then only the own spelling reaches it.
    if (!host_.Lstat(JoinHostPath(directory, entry)).Ok()) return upper;
  }
  // A lookup would find the other entry first, so the name shown leads here by the pin alone.
  shownOnly = true;
  return *bytes;
}

std::string DosPaths::CurrentDirectory(Where where) {
  return DosName(Locate(where));
}

std::optional<std::string> DosPaths::DosNameOfHostPath(std::string_view hostPath) {
  if (hostPath.empty() || hostPath.front() != '/') return std::nullopt;
  // "." and ".." as the file layer itself reads them: by the name, not through links.
  std::vector<std::string> parts;
  std::size_t pos = 0;
  while (pos <= hostPath.size()) {
    std::size_t next = hostPath.find('/', pos);
    if (next == std::string_view::npos) next = hostPath.size();
    std::string_view part = hostPath.substr(pos, next - pos);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(HostSpelling(part));
    }
    pos = next + 1;
  }
  std::string normal;
  for (const std::string& part : parts) normal += "/" + part;
  if (normal.empty()) normal = "/";
  CwdPlace place = PlaceOf(normal);
  if (!place.onDrive) return std::nullopt;
  return DosName(place);
}

std::optional<DosPaths::PinnedMatch> DosPaths::PinnedPrefix(std::string_view name) const {
  if (pinned_.empty()) return std::nullopt;
  const std::string text = Comparable(name);
  const std::string upperText = UpperCase(text);
  std::optional<PinnedMatch> best;
  for (const auto& [dosName, place] : pinned_) {
    if (text.size() < dosName.size()) continue;
    if (text.size() > dosName.size() && text[dosName.size()] != '\\') continue;
    // In any case where the name shown was all upper case; a name that kept its own spelling
    // beside another entry (data beside DATA) only as shown, since in any other spelling DOS
    // finds the other one.
    const std::string_view head = std::string_view(text).substr(0, dosName.size());
    const bool upperOnly = UpperCase(dosName) == dosName;
    if (upperOnly ? std::string_view(upperText).substr(0, dosName.size()) != dosName
                  : head != dosName)
      continue;
    if (best && best->length >= dosName.size()) continue;
    // Comparable keeps every byte in its place up to the separators it drops at the end, so
    // the length is also that of the match in the name as given.
    best = PinnedMatch{dosName.size(), place};
  }
  return best;
}

std::string DosPaths::TrueName(std::string_view name, Where where) {
  if (name.empty()) return {};
  if (std::optional<std::string> dosName = DosNameOfHostPath(name)) return *dosName;
  std::vector<std::string> parts;
  Start start;
  try {
    start = StartOf(name, parts, where);
  } catch (const DosError&) {
    return LexicalName(name);
  }
  // Down the directories that exist, in their host spelling; below the first that does not,
  // the names as DOS would make them.
  std::string directory = start.directory;
  bool exists = true;
  for (const std::string& part : parts) {
    std::string found;
    if (exists) {
      try {
        found = Lookup(directory, part, where);
      } catch (const DosError&) {
        found.clear();
      }
    }
    exists = !found.empty();
    directory = JoinHostPath(directory, exists ? found : HostSpelling(UpperName(part)));
  }
  return DosName(CwdPlace{start.drive, directory, start.root, true});
}

std::string DosPaths::LexicalName(std::string_view name) {
  std::string shown = UpperName(name);
  std::replace(shown.begin(), shown.end(), '/', '\\');
  if (!HasDriveLetter(shown)) {
    try {
      shown = std::string(1, Locate(SourceLocation::current()).drive) + ":" + shown;
    } catch (const DosError&) {
      shown = "C:" + shown;
    }
  }
  return shown;
}

char DosPaths::DriveOf(std::string_view name, Where where) {
  if (HasDriveLetter(name)) return UpperDrive(name[0]);
  return Locate(where).drive;
}

DosPaths::Start DosPaths::StartOf(std::string_view name, std::vector<std::string>& parts,
                                  Where where) {
  if (const auto pinned = PinnedPrefix(name)) {
    SplitComponents(name, name.substr(pinned->length), true, parts, where);
    return Start{pinned->place.drive, pinned->place.hostDirectory, pinned->place.driveRoot};
  }
  std::string_view rest = name;
  std::optional<char> drive;
  if (HasDriveLetter(name)) {
    drive = UpperDrive(name[0]);
    rest.remove_prefix(2);
  }
  bool absolute = !rest.empty() && IsSeparator(rest.front());
  std::optional<CwdPlace> cwd;
  if (!absolute) {
    cwd = Locate(where);
    // "A:name" while on C: starts at the root of A:, which keeps no directory of its own.
    if (drive && *drive != cwd->drive) absolute = true;
  }

  int upLevels = SplitComponents(name, rest, absolute, parts, where);

  if (absolute) {
    char letter = drive ? *drive : Locate(where).drive;
    const std::string root = DriveDirectory(letter, where);
    return Start{letter, root, root};
  }
  // ".." at the root of a drive stays there, as it does for a name from the root: no name
  // leads out of the directory that the drive stands for.
  const std::size_t rootLength = cwd->onDrive && cwd->driveRoot != "/" ? cwd->driveRoot.size() : 0;
  upLevels = std::min(upLevels, DepthBelowRoot(std::string_view(cwd->hostCwd).substr(rootLength)));
  std::string directory = cwd->hostCwd;
  for (int i = 0; i < upLevels; ++i) directory = ParentOf(directory);
  return Start{cwd->drive, directory, cwd->onDrive ? cwd->driveRoot : std::string("/")};
}

std::string DosPaths::Lookup(const std::string& directory, const std::string& component,
                             Where where) {
  // Every spelling of a name must reach the same file, whichever command asks: the upper-case
  // spelling, which DOS itself would have written, when it exists.
  if (IsForeignHostName(component) && host_.Lstat(JoinHostPath(directory, component)).Ok()) {
    return component;
  }
  // Otherwise the code page's upper case, also for a name whose bytes merely look like UTF-8.
  std::string upper = CodePageToUtf8(UpperCase(component));
  HostResult<HostStat> st = host_.Lstat(JoinHostPath(directory, upper));
  if (st.Ok()) return upper;
  if (st.Error() != ENOENT) {
    int number = st.Error() == ENOTDIR ? dos::kPathNotFound : DosErrorForErrno(st.Error());
    throw DosError(number, where,
                   JoinHostPath(directory, upper) + ": " + host_.ErrorText(st.Error()));
  }
  HostResult<const Listing*> listing = ListingOf(directory);
  if (!listing.Ok()) {
    // A directory that may be passed through but not read (mode 711): only the spelling
    // asked for can be tried.
    const std::string asked = HostSpelling(component);
    if (listing.Error() == EACCES && host_.Lstat(JoinHostPath(directory, asked)).Ok()) {
      return asked;
    }
    int number = listing.Error() == ENOENT || listing.Error() == ENOTDIR
                     ? dos::kPathNotFound
                     : DosErrorForErrno(listing.Error());
    throw DosError(number, where, directory + ": " + host_.ErrorText(listing.Error()));
  }
  // Otherwise several entries may differ only in case; the first in byte order, every time,
  // never the spelling that happened to be asked for.
  const auto& firstByUpper = (*listing)->firstByUpper;
  const auto match = firstByUpper.find(UpperCase(component));
  return match == firstByUpper.end() ? std::string() : match->second;
}

HostResult<const DosPaths::Listing*> DosPaths::ListingOf(const std::string& directory) {
  HostResult<HostStat> stamp = host_.Stat(directory);
  if (stamp.Ok()) {
    const auto kept = listings_.find(directory);
    if (kept != listings_.end() && kept->second.id == stamp->id &&
        kept->second.modifiedNs == stamp->modifiedNs &&
        kept->second.changedNs == stamp->changedNs) {
      return &kept->second;
    }
  }
  const long long listedAtNs = NowNs();
  HostResult<std::vector<std::string>> entries = host_.ListDirectory(directory);
  if (!entries.Ok()) {
    listings_.erase(directory);
    return HostResult<const Listing*>::Failure(entries.Error());
  }
  Listing listing;
  if (stamp.Ok()) {
    listing.id = stamp->id;
    listing.modifiedNs = stamp->modifiedNs;
    listing.changedNs = stamp->changedNs;
  }
  for (const std::string& entry : *entries) {
    std::optional<std::string> bytes = Utf8ToCodePage(entry);
    if (!bytes) continue;
    auto [place, added] = listing.firstByUpper.try_emplace(UpperCase(*bytes), entry);
    if (!added && entry < place->second) place->second = entry;
  }
  if (!stamp.Ok() || !StampSettled(*stamp, listedAtNs)) {
    listings_.erase(directory);
    unkept_ = std::move(listing);
    return &unkept_;
  }
  if (listings_.size() >= kKeptListings) listings_.clear();
  Listing& kept = listings_[directory];
  kept = std::move(listing);
  return &kept;
}

ResolvedName DosPaths::ResolveFile(std::string_view name, Where where) {
  std::vector<std::string> parts;
  Start start = StartOf(name, parts, where);
  if (parts.empty()) throw DosError(dos::kBadFileName, where, "no file name: " + std::string(name));
  std::string directory = Descend(start.directory, std::span(parts).first(parts.size() - 1), where);
  ResolvedName resolved;
  resolved.drive = start.drive;
  resolved.directory = directory;
  resolved.isTemp = IsTempName(parts.back());
  std::string found = Lookup(directory, parts.back(), where);
  if (found.empty()) {
    resolved.leaf = HostSpelling(UpperName(parts.back()));  // DOS made every new name upper case
    return resolved;
  }
  resolved.leaf = found;
  HostResult<HostStat> st = host_.Lstat(resolved.HostPath());
  resolved.exists = st.Ok();
  if (st.Ok()) resolved.entry = *st;
  return resolved;
}

std::string DosPaths::ResolveDirectory(std::string_view name, Where where) {
  std::vector<std::string> parts;
  Start start = StartOf(name, parts, where);
  return Descend(start.directory, parts, where);
}

std::string DosPaths::Descend(std::string directory, std::span<const std::string> parts,
                              Where where) {
  for (const std::string& part : parts) {
    std::string found = Lookup(directory, part, where);
    std::string path = JoinHostPath(directory, found.empty() ? HostSpelling(part) : found);
    HostResult<HostStat> st =
        found.empty() ? HostResult<HostStat>::Failure(ENOENT) : host_.Stat(path);
    if (!st.Ok() || !st->isDirectory) {
      throw DosError(dos::kPathNotFound, where,
                     path + ": " + (st.Ok() ? "not a directory" : host_.ErrorText(st.Error())));
    }
    directory = path;
  }
  return directory;
}

}  // namespace platform
