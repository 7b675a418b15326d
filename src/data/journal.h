#pragma once
// The in-place copy for a directory that lets this user write a data file but not replace it
// (a shared sticky directory and another user's file): the new content goes first to a
// journal of this user's own, flushed, and is then written into the data file in place. A
// copy stopped half-way (a kill, a power cut) is finished from the journal by the next
// command of any user. The journal names what it is for and carries a checksum, so that one
// stopped while it was being written is never used.
#include <optional>
#include <string>
#include <string_view>

#include "data/data_dir.h"

namespace data {

// The journal's bytes: what it is for (the data file), the length and checksum, the content.
std::string JournalText(std::string_view target, std::string_view bytes);

struct JournalEntry {
  std::string target;  // kContactsFile, kKeywordsFile or kSyncStateFile
  std::string bytes;
};
// The entry of a whole journal; nullopt for one cut short, damaged, or for any other file.
std::optional<JournalEntry> ParseJournal(std::string_view text);

// Writes bytes into the data file target in place through a journal, as above. The caller
// holds target open.
void CopyInPlaceJournalled(DataDir& dir, const std::string& target, std::string_view bytes);

// Finishes every copy that a stopped command left in the data directory, and removes (or,
// where another user's journal cannot be removed, empties) its journal. A journal that is
// not whole is removed where it can be and otherwise passed over.
void FinishStoppedCopies(DataDir& dir);

}  // namespace data
