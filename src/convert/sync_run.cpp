#include "convert/sync_run.h"

#include <algorithm>
#include <cerrno>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "convert/foreign_files.h"
#include "convert/import.h"
#include "convert/terminal_text.h"
#include "convert/text.h"
#include "data/record_file.h"
#include "data/whole_file.h"
#include "platform/code_page.h"
#include "platform/dos_error.h"
#include "platform/host.h"
#include "platform/remove_on_signal.h"

namespace convert {

namespace {

constexpr int kContactFile = 1;
constexpr int kKeywordFile = 2;
constexpr char kContactTemp[] = "temp.$$$";
constexpr char kKeywordTemp[] = "tempkeys.$$$";

// The vdir's .vcf files that are regular files, and the names of those that are not.
struct VdirFiles {
  std::vector<VdirCard> cards;
  std::vector<CardStamp> stamps;  // of each card's file, as it was before its bytes were read
  std::vector<std::string> unreadable;
};

CardStamp StampOf(const platform::HostStat& st) {
  return CardStamp{static_cast<unsigned long long>(st.id.device),
                   static_cast<unsigned long long>(st.id.inode),
                   static_cast<unsigned long long>(st.sizeBytes), st.modifiedNs, st.changedNs};
}

// The cards whose bytes the state has, by file name, and from when on a stamp cannot be
// trusted: a file changed in the same tick of the clock as the last state was written may
// have changed again after its stamp was taken and still show the same times.
struct KnownCards {
  std::map<std::string, const SyncEntry*> byName;
  long long trustedBefore = 0;
};

// The bytes of a regular file; nullopt for anything else. Opened without waiting, so that a
// FIFO put in a card's place after the listing is never waited on.
std::optional<std::string> ReadRegular(platform::Host& host, const std::string& path) {
  platform::HostResult<int> fd = host.Open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0);
  if (!fd.Ok()) throw ForeignFileError("cannot read " + path + ": " + host.ErrorText(fd.Error()));
  std::optional<std::string> bytes;
  if (auto st = host.Fstat(*fd); st.Ok() && st->isRegular) {
    bytes.emplace();
    bytes->reserve(static_cast<std::size_t>(st->sizeBytes));
    char buffer[65536];
    for (;;) {
      platform::HostResult<std::size_t> n =
          host.Pread(*fd, buffer, static_cast<long long>(bytes->size()));
      if (!n.Ok()) {
        host.Close(*fd);
        throw ForeignFileError("cannot read " + path + ": " + host.ErrorText(n.Error()));
      }
      if (*n == 0) break;
      bytes->append(buffer, *n);
      // The whole file as its size said: no further call to be told of its end.
      if (bytes->size() == static_cast<std::size_t>(st->sizeBytes) && *n < sizeof buffer) break;
    }
  }
  host.Close(*fd);
  return bytes;
}

VdirFiles ReadVdir(platform::Host& host, const std::string& vdir, const KnownCards& known,
                   std::vector<Warning>& warnings) {
  platform::HostResult<std::vector<std::string>> entries = host.ListDirectory(vdir);
  if (!entries.Ok())
    throw ForeignFileError("cannot list " + vdir + ": " + host.ErrorText(entries.Error()));
  std::sort(entries->begin(), entries->end());
  VdirFiles files;
  for (const std::string& name : *entries) {
    if (!AsciiLower(name).ends_with(".vcf") || name.size() <= 4) continue;
    const std::string path = JoinPath(vdir, name);
    const auto skip = [&](const char* why) {
      warnings.push_back(Warning{path, "file", why});
      files.unreadable.push_back(name);
    };
    platform::HostResult<platform::HostStat> link = host.Lstat(path);
    if (!link.Ok()) continue;  // gone since the listing
    if (link->isSymlink && link->ownerUid != host.UserId()) {
      skip("another user's link; skipped");
      continue;
    }
    // Only a link needs its target looked at; anything else the first look has told.
    platform::HostResult<platform::HostStat> st = link->isSymlink ? host.Stat(path) : link;
    if (!st.Ok() || !st->isRegular) {
      skip("not a regular file; skipped");
      continue;
    }
    // A file that is where and as it was when its bytes were last seen holds those bytes:
    // nothing to read.
    const CardStamp stamp = link->isSymlink ? CardStamp{} : StampOf(*link);
    if (const auto at = known.byName.find(name);
        at != known.byName.end() && stamp.inode != 0 && at->second->stamp == stamp &&
        stamp.modifiedNs < known.trustedBefore && stamp.changedNs < known.trustedBefore) {
      files.cards.push_back(VdirCard{name, at->second->card});
      files.stamps.push_back(stamp);
      continue;
    }
    std::optional<std::string> bytes = ReadRegular(host, path);
    if (!bytes) {
      skip("not a regular file; skipped");
      continue;
    }
    files.cards.push_back(VdirCard{name, FromUtf16IfMarked(std::move(*bytes))});
    files.stamps.push_back(stamp);
  }
  return files;
}

// The directory's new entries made durable: a card written or deleted is so once done.
void FlushDirectory(platform::Host& host, const std::string& vdir) {
  platform::HostResult<int> fd = host.Open(vdir, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (!fd.Ok()) return;
  const int error = host.Fsync(*fd);
  host.Close(*fd);
  if (error != 0 && error != EINVAL)
    throw ForeignFileError("cannot write " + vdir + ": " + host.ErrorText(error));
}

// After a failure: the files closed, and a keyword file that opening it made removed.
void CloseQuietly(data::DataDir& dir, bool hadKeywordFile) {
  try {
    dir.fs.CloseAll();
    if (!hadKeywordFile && dir.fs.Exists(dir.DataFile(data::kKeywordsFile)))
      dir.fs.Kill(dir.DataFile(data::kKeywordsFile));
  } catch (const platform::DosError&) {
    // The error that brought us here is the one to report.
  }
}

// "--public-only --keyword WORD" or "no --public-only and no --keyword", as typed.
std::string ScopeText(const SyncScope& scope) {
  if (!scope.publicOnly && scope.keyword.empty()) return "neither --public-only nor --keyword";
  std::string text = scope.publicOnly ? "--public-only" : "";
  if (!scope.keyword.empty())
    text +=
        (text.empty() ? "" : " ") + std::string("--keyword ") + TerminalSafe(ToUtf8(scope.keyword));
  return text;
}

void RemoveQuietly(data::DataDir& dir, const char* name) {
  try {
    if (dir.fs.Exists(dir.DataFile(name))) dir.fs.Kill(dir.DataFile(name));
  } catch (const platform::DosError&) {
    // A leftover temporary file is replaced fresh by the next command that needs it.
  }
}

}  // namespace

SyncPlan SyncWithVdir(data::DataDir& dir, platform::Host& host, const std::string& vdir,
                      const SyncOptions& options, bool dryRun, IsoCodes& isoCodes) {
  platform::HostResult<std::string> canonical = host.CanonicalPath(vdir);
  if (!canonical.Ok())
    throw ForeignFileError("cannot read " + vdir + ": " + host.ErrorText(canonical.Error()));
  const bool hadKeywordFile = dir.fs.Exists(dir.DataFile(data::kKeywordsFile));
  std::vector<data::KeywordRecord> keywordsBefore;
  bool keywordsReplaced = false;
  try {
    // Held from the read to the replace, keywords and contacts as every command holds them,
    // and the state with them: no other user's change comes in between and is lost.
    data::ContactFile::Open(dir, kContactFile);
    data::KeywordFile::Open(dir, kKeywordFile);
    const auto contacts = data::ContactFile::ReadAll(dir, kContactFile);
    keywordsBefore = data::KeywordFile::ReadAll(dir, kKeywordFile);
    const std::optional<std::string> stateBytes = ReadSyncStateBytes(dir);
    SyncState state;
    if (stateBytes) {
      std::optional<SyncState> decoded = DecodeSyncState(*stateBytes);
      if (!decoded)
        throw ForeignFileError(std::string("the sync state ") + kSyncStateFile +
                               " is not one this program wrote; nothing done");
      state = std::move(*decoded);
    }
    // The keyword as the selection compares it: "friends" and "Friends " are one scope.
    const SyncScope scope{options.scope.publicOnly,
                          platform::UpperCase(data::Trim(options.scope.keyword))};
    std::optional<std::vector<SyncEntry>> entries;
    if (const auto at = state.pairs.find(*canonical); at != state.pairs.end()) {
      // Another scope would take the records now outside it for deleted in Brindlow and
      // remove their cards, with whatever a phone had added to them. Refused before anything
      // is written; the person decides what those cards are to become.
      if (at->second.scope && *at->second.scope != scope)
        throw ForeignFileError(TerminalSafe(vdir) + " is synced with " +
                               ScopeText(*at->second.scope) + ", not " + ScopeText(scope) +
                               "; nothing done (sync it as before, or choose a new vdir)");
      entries = at->second.entries;
    }

    KnownCards known;
    if (entries) {
      for (const SyncEntry& e : *entries) known.byName[e.fileName] = &e;
      platform::HostResult<platform::HostStat> st =
          host.Stat(dir.fs.HostPath(dir.DataFile(kSyncStateFile)));
      if (st.Ok()) known.trustedBefore = st->modifiedNs;
    }
    std::vector<Warning> warnings;
    VdirFiles files = ReadVdir(host, vdir, known, warnings);
    SyncPlan plan = PlanSync(contacts, keywordsBefore, entries, files.cards, files.unreadable,
                             options, isoCodes);
    plan.warnings.insert(plan.warnings.begin(), warnings.begin(), warnings.end());
    // Each entry keeps the stamp of its file when the file held the entry's bytes.
    std::map<std::string, std::size_t> cardAt;
    for (std::size_t k = 0; k < files.cards.size(); ++k) cardAt[files.cards[k].name] = k;
    std::map<std::string, SyncEntry*> entryOf;
    for (SyncEntry& e : plan.entries) {
      entryOf[e.fileName] = &e;
      const auto at = cardAt.find(e.fileName);
      e.stamp = at != cardAt.end() && files.cards[at->second].bytes == e.card
                    ? files.stamps[at->second]
                    : CardStamp{};
    }
    std::vector<VdirCard>().swap(files.cards);
    if (dryRun) {
      dir.fs.CloseAll();
      if (!hadKeywordFile) dir.fs.Kill(dir.DataFile(data::kKeywordsFile));
      return plan;
    }

    // The vdir first: a card that went out before the data or the state were written is
    // found again by the next sync as the same contact.
    ForeignFiles vdirFiles(host);
    for (const VdirCard& card : plan.writes) {
      const std::string path = JoinPath(vdir, card.name);
      vdirFiles.WriteWhole(path, card.bytes);
      if (const auto at = entryOf.find(card.name); at != entryOf.end()) {
        platform::HostResult<platform::HostStat> st = host.Lstat(path);
        at->second->stamp =
            st.Ok() && st->isRegular && at->second->card == card.bytes ? StampOf(*st) : CardStamp{};
      }
    }
    for (const std::string& name : plan.removals) vdirFiles.Remove(JoinPath(vdir, name));
    if (!plan.writes.empty() || !plan.removals.empty()) FlushDirectory(host, vdir);

    // The new data files and the state are each written whole and flushed before any of
    // them takes its place, so that a full disk or a file size limit, which strike only while
    // writing, leave all three as they were. The keywords go in first: a contact never names
    // a keyword the keyword file lacks. The state goes in last.
    state.pairs[*canonical] = SyncPair{scope, plan.entries};
    const std::string newState = EncodeSyncState(state);
    const bool stateChanged = !stateBytes || newState != *stateBytes;
    // Armed only while the name is ours: another user's command may use the same names.
    std::optional<platform::RemoveOnSignal> keywordTemp, contactTemp, stateTemp;
    struct Staged {
      int fileNo;
      std::string name;
      std::string bytes;
    };
    std::optional<Staged> keywordsNew, contactsNew, stateNew;
    const auto stage = [&](std::optional<platform::RemoveOnSignal>& guard,
                           std::optional<Staged>& staged, const char* temp, std::string bytes) {
      guard.emplace(dir.fs.HostPath(dir.DataFile(temp)));
      const int fileNo = data::FreeFileNumber(dir.fs);
      std::string name = data::WriteTemporary(dir, fileNo, temp, bytes);
      if (name != temp) guard.emplace(dir.fs.HostPath(dir.DataFile(name)));
      staged = Staged{fileNo, std::move(name), std::move(bytes)};
    };
    if (plan.keywordsChanged)
      stage(keywordTemp, keywordsNew, kKeywordTemp, data::RecordBytes(plan.keywords));
    if (plan.contactsChanged)
      stage(contactTemp, contactsNew, kContactTemp, data::RecordBytes(plan.contacts));
    if (stateChanged) stage(stateTemp, stateNew, kSyncStateTemp, newState);
    // The locks stay with the files under their new names until CloseAll. Where the directory
    // forbids the replace (a shared sticky one, another user's file), each is written in place
    // through the journal instead.
    if (keywordsNew) {
      data::PutFinished(dir, keywordsNew->fileNo, keywordsNew->name, data::kKeywordsFile,
                        keywordsNew->bytes);
      keywordTemp.reset();
      keywordsReplaced = true;
    }
    if (contactsNew) {
      data::PutFinished(dir, contactsNew->fileNo, contactsNew->name, data::kContactsFile,
                        contactsNew->bytes);
      contactTemp.reset();
    }
    if (stateNew) {
      data::PutFinished(dir, stateNew->fileNo, stateNew->name, kSyncStateFile, stateNew->bytes);
      stateTemp.reset();
    }
    dir.fs.CloseAll();
    // Opening the keyword file creates it; a sync that added none leaves none behind.
    if (!hadKeywordFile && !plan.keywordsChanged) dir.fs.Kill(dir.DataFile(data::kKeywordsFile));
    return plan;
  } catch (const platform::DosError&) {
    // The keywords went in first; without their contacts they go back out.
    if (keywordsReplaced) {
      try {
        dir.fs.Close(data::PutInPlace(dir, kKeywordTemp, data::kKeywordsFile,
                                      data::RecordBytes(keywordsBefore)));
      } catch (const platform::DosError&) {
        // The keyword file then holds unused keywords only, which lose nothing.
      }
    }
    CloseQuietly(dir, hadKeywordFile);
    for (const char* temp : {kKeywordTemp, kContactTemp, kSyncStateTemp}) RemoveQuietly(dir, temp);
    throw;
  } catch (const ForeignFileError&) {
    CloseQuietly(dir, hadKeywordFile);
    throw;
  }
}

}  // namespace convert
