#pragma once
// What a sync remembers of each pair of a data directory and a vdir, in VDIRSYNC.DAT of the
// data directory: the pair's scope, and for every card of the pair its UID, its file in the
// vdir, the bytes of the card as last seen there (with the stamp of its file then) and the
// record as last synced. The record has no room for an
// identity of its own; this is where a contact keeps its UID for life.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/contact_record.h"
#include "data/data_dir.h"

namespace convert {

using data::kSyncStateFile;
inline constexpr char kSyncStateTemp[] = "synctemp.$$$";  // while a new state is written

// What a stat of a card's file told when its bytes were last seen. The same stamp again
// means the same bytes, so the file need not be read; inode 0 (no file has it) is no stamp.
struct CardStamp {
  unsigned long long device = 0;
  unsigned long long inode = 0;
  unsigned long long size = 0;
  long long modifiedNs = 0;
  long long changedNs = 0;
  friend bool operator==(const CardStamp&, const CardStamp&) = default;
};

struct SyncEntry {
  std::string uid;
  std::string fileName;          // in the vdir
  std::string card;              // the card's bytes as last seen there
  data::ContactRecord record{};  // as last synced (the form that left Brindlow)
  CardStamp stamp;               // of the file that held card
};

// Which records a pair sends (--public-only, --keyword). It is the pair's for good: a record
// that left the scope would look deleted to the next sync, and its card would go.
struct SyncScope {
  bool publicOnly = false;
  std::string keyword;  // PC character set; empty for every record
  friend bool operator==(const SyncScope&, const SyncScope&) = default;
};

struct SyncPair {
  std::optional<SyncScope> scope;  // nullopt in a state written before scopes were kept
  std::vector<SyncEntry> entries;
};

// Every pair of one data directory, by the vdir's canonical path.
struct SyncState {
  std::map<std::string, SyncPair> pairs;
};

// The file's text: a header line, then each pair and each entry with the lengths of its
// parts in front, so that a card's bytes, whatever they hold, come back as they were.
std::string EncodeSyncState(const SyncState& state);
// nullopt when the bytes are not a state this program wrote.
std::optional<SyncState> DecodeSyncState(std::string_view bytes);

// The state file's bytes; nullopt when there is none. A new state is written as the data
// files are, whole to kSyncStateTemp and then put in place (see SyncWithVdir).
std::optional<std::string> ReadSyncStateBytes(data::DataDir& dir);

}  // namespace convert
