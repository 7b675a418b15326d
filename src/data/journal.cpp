#include "data/journal.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "data/whole_file.h"
#include "platform/code_page.h"
#include "platform/dos_error.h"

namespace data {

namespace {

constexpr std::string_view kMagic = "BRINDLOW JOURNAL\r\n";
constexpr std::string_view kEnd = "\r\n\r\n";
constexpr const char* kJournalBase = "JOURNAL";
constexpr int kReadChunk = 4096;
// Names tried in turn where another user's leftover journal is in the way.
constexpr int kJournalNames = 10;

std::uint64_t Checksum(std::string_view target, std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  auto mix = [&](std::string_view part) {
    for (unsigned char c : part) {
      hash ^= c;
      hash *= 1099511628211ULL;
    }
  };
  mix(target);
  mix(std::string_view("\0", 1));
  mix(bytes);
  return hash;
}

std::string Hex(std::uint64_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(16, '0');
  for (int i = 15; i >= 0; --i, value >>= 4)
    text[static_cast<std::size_t>(i)] = kDigits[value & 15];
  return text;
}

std::string JournalName(int n) {
  return n == 0 ? std::string(kJournalBase) + ".$$$"
                : std::string(kJournalBase) + std::to_string(n) + ".$$$";
}

bool IsDataFile(std::string_view name) {
  const std::string upper = platform::UpperCase(name);
  return upper == kContactsFile || upper == kKeywordsFile || upper == kSyncStateFile;
}

// Reads the whole of a data-directory file, or nullopt when this user may not read it.
std::optional<std::string> ReadJournal(DataDir& dir, const std::string& name, int fileNo) {
  try {
    dir.fs.OpenRandom(fileNo, dir.DataFile(name), kReadChunk, platform::TempFile::kKeep);
  } catch (const platform::DosError& error) {
    if (error.Number() != platform::dos::kPathFileAccess) throw;
    return std::nullopt;
  }
  std::string text = ReadWholeFile(dir, fileNo, kReadChunk);
  return text;
}

// Done with: removed, or emptied where the sticky directory keeps another user's file. Either
// is flushed: a journal that a power cut gave back would run again over later changes.
void Retire(DataDir& dir, const std::string& name, int fileNo) {
  try {
    dir.fs.Kill(dir.DataFile(name));
  } catch (const platform::DosError& error) {
    if (error.Number() != platform::dos::kPathFileAccess) throw;
    if (dir.fs.IsOpen(fileNo)) dir.fs.Close(fileNo);
    dir.fs.OpenOutput(fileNo, dir.DataFile(name), platform::TempFile::kKeep);
    dir.fs.Flush(fileNo);
    return;
  }
  dir.fs.FlushDirectory(dir.DataFile(name));
}

}  // namespace

std::string JournalText(std::string_view target, std::string_view bytes) {
  std::string text(kMagic);
  text += "FILE ";
  text += target;
  text += "\r\nLENGTH " + std::to_string(bytes.size());
  text += "\r\nCHECK " + Hex(Checksum(target, bytes));
  text += kEnd;
  text += bytes;
  return text;
}

std::optional<JournalEntry> ParseJournal(std::string_view text) {
  if (!text.starts_with(kMagic)) return std::nullopt;
  const std::size_t end = text.find(kEnd, kMagic.size());
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view header = text.substr(kMagic.size(), end + 2 - kMagic.size());
  std::string_view body = text.substr(end + kEnd.size());
  std::string target;
  std::string check;
  long long length = -1;
  while (!header.empty()) {
    const std::size_t lineEnd = header.find("\r\n");
    if (lineEnd == std::string_view::npos) return std::nullopt;
    std::string_view line = header.substr(0, lineEnd);
    header.remove_prefix(lineEnd + 2);
    if (line.starts_with("FILE ")) {
      target = line.substr(5);
    } else if (line.starts_with("LENGTH ")) {
      std::string_view digits = line.substr(7);
      auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
      if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
    } else if (line.starts_with("CHECK ")) {
      check = line.substr(6);
    }
  }
  if (!IsDataFile(target) || length < 0 || static_cast<std::size_t>(length) != body.size())
    return std::nullopt;
  if (check != Hex(Checksum(target, body))) return std::nullopt;
  return JournalEntry{target, std::string(body)};
}

void CopyInPlaceJournalled(DataDir& dir, const std::string& target, std::string_view bytes) {
  const int fileNo = FreeFileNumber(dir.fs);
  const std::string text = JournalText(platform::UpperCase(target), bytes);
  std::string name;
  for (int n = 0; name.empty(); ++n) {
    const std::string candidate = JournalName(n);
    try {
      WriteWholeFile(dir, fileNo, candidate, text);
      name = candidate;
    } catch (const platform::DosError& error) {
      // Another user's leftover that this user may not remove: pass it over.
      const bool inTheWay = error.Number() == platform::dos::kPathFileAccess &&
                            n + 1 < kJournalNames && dir.fs.Exists(dir.DataFile(candidate));
      if (!inTheWay) throw;
    }
  }
  try {
    // Whoever may write the data file may retire the journal: it gets the file's access.
    dir.fs.MatchAccess(dir.DataFile(name), dir.DataFile(target));
    dir.fs.FlushDirectory(dir.DataFile(name));  // the journal's name survives a power cut
    dir.fs.OverwriteInPlace(dir.DataFile(target), bytes);
    Retire(dir, name, fileNo);
  } catch (const platform::DosError&) {
    if (dir.fs.IsOpen(fileNo)) dir.fs.Close(fileNo);
    throw;  // the journal stays: the next command finishes the copy
  }
  if (dir.fs.IsOpen(fileNo)) dir.fs.Close(fileNo);
}

void FinishStoppedCopies(DataDir& dir) {
  std::vector<std::string> names;
  try {
    names = dir.fs.Matching(dir.DataFile(""), "*.$$$");
  } catch (const platform::DosError&) {
    return;  // a directory that cannot be listed holds no journal that could be used
  }
  for (const std::string& name : names) {
    if (!platform::UpperCase(name).starts_with(kJournalBase)) continue;
    const int fileNo = FreeFileNumber(dir.fs);
    std::optional<std::string> text = ReadJournal(dir, name, fileNo);
    if (!text) continue;
    if (std::optional<JournalEntry> entry = ParseJournal(*text)) {
      dir.fs.OverwriteInPlace(dir.DataFile(entry->target), entry->bytes);
      Retire(dir, name, fileNo);
    } else {
      // Cut short while it was written: the data file was never touched from it.
      try {
        dir.fs.Kill(dir.DataFile(name));
      } catch (const platform::DosError&) {
        // Another user's: passed over.
      }
    }
    if (dir.fs.IsOpen(fileNo)) dir.fs.Close(fileNo);
  }
}

}  // namespace data
