#pragma once
// What a sync of a data directory with a vdir does, worked out in memory from the records,
// the vdir's cards and the state of the pair: the files of both sides as they are to be, and
// the new state. Each card of the state is found again on both sides; what changed on one
// side since the last sync goes to the other, a field changed on both sides is a conflict,
// and a change wins over a deletion.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "convert/export.h"
#include "convert/incoming.h"
#include "convert/iso_codes.h"
#include "convert/sync_state.h"
#include "convert/vcard_writer.h"
#include "data/contact_record.h"
#include "data/keyword_record.h"

namespace convert {

struct VdirCard {
  std::string name;   // the file's name in the vdir
  std::string bytes;  // all of it
};

struct SyncOptions {
  ExportOptions scope;      // which records the vdir holds (--public-only, --keyword)
  bool preferVdir = false;  // a conflict's fields are the vdir's
  // export --vdir: only Brindlow's side goes out; the vdir's changes wait for a sync.
  bool exportOnly = false;
  VcardVersion version = VcardVersion::k4;  // of new cards
  std::function<std::string()> newUid;      // a fresh UID for each new card
};

struct SideCounts {
  int added = 0;
  int changed = 0;
  int deleted = 0;
};

struct SyncPlan {
  std::vector<data::ContactRecord> contacts;  // the contact file as it is to be
  std::vector<data::KeywordRecord> keywords;  // the keyword file as it is to be
  bool contactsChanged = false;
  bool keywordsChanged = false;
  std::vector<VdirCard> writes;       // cards to write whole
  std::vector<std::string> removals;  // card files to delete
  std::vector<SyncEntry> entries;     // the pair's state afterwards
  SideCounts brindlow;
  SideCounts vdir;
  int conflicts = 0;
  // One line each (UTF-8, without the program's name): the conflicts and the changes that
  // won over a deletion.
  std::vector<std::string> reports;
  std::vector<std::string> actions;  // what is done, one line each, for --dry-run
  std::vector<Warning> warnings;
};

// state: the pair's entries, nullopt for its first sync. cards: the regular files of the
// vdir whose names end in .vcf, in name order; unreadable: the names of .vcf entries that are
// no regular file (a FIFO, a device, another user's link), whose contacts are left as they are.
SyncPlan PlanSync(const std::vector<data::ContactRecord>& contacts,
                  const std::vector<data::KeywordRecord>& keywords,
                  const std::optional<std::vector<SyncEntry>>& state,
                  const std::vector<VdirCard>& cards, const std::vector<std::string>& unreadable,
                  const SyncOptions& options, IsoCodes& isoCodes);

// "First Last" of a person, an organization's name; UTF-8.
std::string ContactName(const data::ContactRecord& record);

}  // namespace convert
