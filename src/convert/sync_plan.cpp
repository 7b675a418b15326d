#include "convert/sync_plan.h"

#include <algorithm>
#include <deque>
#include <unordered_map>
#include <unordered_set>

#include "convert/import.h"
#include "convert/sync_card.h"
#include "convert/text.h"
#include "convert/to_record.h"
#include "convert/vcard_reader.h"
#include "data/duplicate_keys.h"
#include "data/keyword_sort.h"
#include "platform/code_page.h"

namespace convert {

namespace {

using Record = data::ContactRecord;
using Slot = data::Field<data::kKeywordRecordLength>;

std::string_view AllBytes(const Record& r) {
  return std::string_view(reinterpret_cast<const char*>(&r), sizeof r);
}

bool Same(const Record& a, const Record& b) {
  return AllBytes(a) == AllBytes(b);
}

bool Blank(const Record& r) {
  return AllBytes(r).substr(sizeof r.category).find_first_not_of(' ') == std::string_view::npos;
}

bool IsPersonal(const Slot& slot) {
  const std::string text = data::Trim(data::FieldText(slot));
  return !text.empty() && text.front() == data::kPersonalMark;
}

// Every field but the names: what tells a renamed record.
std::string OtherFields(const Record& r) {
  return std::string(AllBytes(r).substr(0, sizeof r.category)) +
         std::string(AllBytes(r).substr(offsetof(Record, phone)));
}

bool Nameless(const Record& r) {
  return AllBytes(r)
             .substr(sizeof r.category, offsetof(Record, phone) - sizeof r.category)
             .find_first_not_of(' ') == std::string_view::npos;
}

std::string NameKey(const Record& r) {
  return Nameless(r) ? std::string() : data::DuplicateKey(r);
}

std::string EmailKey(const Record& r) {
  return AsciiLower(data::Trim(data::FieldText(r.email)));
}

// A field's value after a sync, from the value at the last one and on each side now. Without
// a last sync (a pair found at the first one) each field that differs is a conflict.
struct Merged {
  Record record{};
  std::vector<std::size_t> conflicts;
};

Merged MergeFields(const std::optional<Record>& base, const Record& brindlow, const Record& vdir,
                   bool preferVdir) {
  Merged m{brindlow, {}};
  for (std::size_t k = 0; k < kFieldCount; ++k) {
    const std::string_view x = FieldBytes(brindlow, k);
    const std::string_view y = FieldBytes(vdir, k);
    if (x == y) continue;
    const bool brindlowChanged = !base || FieldBytes(*base, k) != x;
    const bool vdirChanged = !base || FieldBytes(*base, k) != y;
    if (brindlowChanged && vdirChanged) {
      m.conflicts.push_back(k);
      if (preferVdir) CopyField(m.record, vdir, k);
    } else if (vdirChanged) {
      CopyField(m.record, vdir, k);
    }
  }
  return m;
}

class Planner {
 public:
  Planner(const std::vector<Record>& contacts, const std::vector<data::KeywordRecord>& keywords,
          const SyncOptions& options, IsoCodes& isoCodes)
      : contacts_(contacts), options_(options), isoCodes_(isoCodes), spelling_(keywords) {
    plan_.keywords = keywords;
  }

  SyncPlan Run(const std::optional<std::vector<SyncEntry>>& state,
               const std::vector<VdirCard>& cards, const std::vector<std::string>& unreadable);

 private:
  // A record as the vdir holds it; nullopt when the vdir does not hold it.
  std::optional<Record> View(const Record& r) const { return SelectOne(r, options_.scope); }

  // The record that a card's text makes, as it would come into Brindlow: public unless its
  // CLASS says otherwise, the keywords in the keyword file's spelling, and the sync's keyword
  // held. nullopt when the bytes hold no contact.
  std::optional<Record> FromCard(const VdirCard& card) {
    ReadResult read = ReadVcards(card.bytes, card.name);
    plan_.warnings.insert(plan_.warnings.end(), read.warnings.begin(), read.warnings.end());
    if (read.contacts.empty()) return std::nullopt;
    // What the record does not hold stays in the card: nothing to warn of.
    read.contacts.front().notHeld.clear();
    Record r =
        ToRecord(read.contacts.front(), DefaultVisibility::kPublic, isoCodes_, plan_.warnings);
    if (!options_.scope.keyword.empty()) {
      const std::string wanted = platform::UpperCase(data::Trim(options_.scope.keyword));
      bool held = false;
      Slot* free = nullptr;
      for (Slot* slot : {&r.keyword1, &r.keyword2, &r.keyword3}) {
        const std::string text = data::Trim(data::FieldText(*slot));
        if (platform::UpperCase(text) == wanted) held = true;
        if (text.empty() && free == nullptr) free = slot;
      }
      if (!held && free != nullptr) data::SetField(*free, data::Trim(options_.scope.keyword));
    }
    spelling_.Respell(r);
    return r;
  }

  // The record to write from one in the vdir's form: with --public-only, the personal
  // keywords that the vdir never saw stay in their slots.
  Record Restored(const Record& fromVdir, const Record* was) const {
    if (!options_.scope.publicOnly || was == nullptr) return fromVdir;
    Record r = fromVdir;
    std::vector<Slot> sent;
    for (const Slot* slot : {&fromVdir.keyword1, &fromVdir.keyword2, &fromVdir.keyword3})
      if (!data::Trim(data::FieldText(*slot)).empty()) sent.push_back(*slot);
    std::size_t next = 0;
    Slot* to[] = {&r.keyword1, &r.keyword2, &r.keyword3};
    const Slot* from[] = {&was->keyword1, &was->keyword2, &was->keyword3};
    for (int k = 0; k < 3; ++k) {
      if (IsPersonal(*from[k]))
        *to[k] = *from[k];
      else if (next < sent.size())
        *to[k] = sent[next++];
      else
        data::SetField(*to[k], "");
    }
    return r;
  }

  void Adopt(Record& r) {
    std::vector<std::string> added;
    spelling_.Adopt(r, plan_.keywords, added);
    if (!added.empty()) {
      plan_.keywordsChanged = true;
      for (const std::string& k : added)
        plan_.actions.push_back("Brindlow: add keyword " + ToUtf8(k));
    }
  }

  std::string NewName(std::string& uid) {
    for (;;) {
      uid = options_.newUid();
      const std::string name = uid + ".vcf";
      if (!names_.contains(name)) {
        names_.insert(name);
        return name;
      }
    }
  }

  void Write(const std::string& name, std::string bytes, const std::string& what) {
    plan_.actions.push_back("vdir: " + what + " " + name);
    plan_.writes.push_back(VdirCard{name, std::move(bytes)});
  }

  void Report(const std::string& line) { plan_.reports.push_back(line); }

  void ReportConflict(const Record& r, const std::vector<std::size_t>& fields) {
    std::string names;
    for (std::size_t k : fields) names += (names.empty() ? "" : ", ") + FieldName(k);
    ++plan_.conflicts;
    Report("conflict: " + ContactName(r) + ": " + names + " changed on both sides; " +
           (options_.preferVdir ? "the vdir's" : "Brindlow's") + " kept");
  }

  // One contact of both sides: base as last synced (nullopt: first paired now), the record
  // (index into the contacts) and the card as they are now (cardRecord nullopt: unchanged).
  void Settle(SyncEntry entry, const std::optional<Record>& base, std::size_t index,
              const VdirCard& card, const std::optional<Record>& cardRecord);

  const std::vector<Record>& contacts_;
  const SyncOptions& options_;
  IsoCodes& isoCodes_;
  KeywordSpelling spelling_;
  SyncPlan plan_;
  std::vector<std::optional<Record>> after_;    // the contacts, updated in place; nullopt: gone
  std::vector<IncomingRecord> added_;           // records new to Brindlow
  std::unordered_set<std::string> names_;       // every file name of the vdir, ours or not
  std::unordered_set<std::string> unreadable_;  // names of what is no regular file
};

void Planner::Settle(SyncEntry entry, const std::optional<Record>& base, std::size_t index,
                     const VdirCard& card, const std::optional<Record>& cardRecord) {
  const Record& current = contacts_[index];
  const Record x = *View(current);
  const Record y = cardRecord ? *cardRecord : *base;
  const Merged m = MergeFields(base, x, y, options_.preferVdir);
  if (!m.conflicts.empty()) ReportConflict(current, m.conflicts);
  const Record written = Restored(m.record, &current);
  const bool recordChanges = !Same(written, current);
  if (recordChanges && options_.exportOnly) {
    // The vdir's side waits for a sync; only Brindlow's changes go out now.
    if (!Same(m.record, y)) {
      Write(card.name, MergeCard(card.bytes, y, m.record), "change");
      ++plan_.vdir.changed;
    }
    plan_.entries.push_back(std::move(entry));
    return;
  }
  Record final = written;
  if (recordChanges) {
    Adopt(final);
    after_[index] = final;
    plan_.contactsChanged = true;
    ++plan_.brindlow.changed;
    plan_.actions.push_back("Brindlow: change " + ContactName(final));
  }
  entry.record = View(final).value_or(final);
  entry.card = card.bytes;
  if (!Same(entry.record, y)) {
    entry.card = MergeCard(card.bytes, y, entry.record);
    Write(card.name, entry.card, "change");
    ++plan_.vdir.changed;
  }
  plan_.entries.push_back(std::move(entry));
}

SyncPlan Planner::Run(const std::optional<std::vector<SyncEntry>>& state,
                      const std::vector<VdirCard>& cards,
                      const std::vector<std::string>& unreadable) {
  after_.assign(contacts_.begin(), contacts_.end());
  unreadable_.insert(unreadable.begin(), unreadable.end());
  names_.insert(unreadable.begin(), unreadable.end());
  std::unordered_map<std::string, std::size_t> cardAt;
  for (std::size_t c = 0; c < cards.size(); ++c) {
    cardAt.emplace(cards[c].name, c);
    names_.insert(cards[c].name);
  }
  const std::vector<SyncEntry> none;
  const std::vector<SyncEntry>& entries = state ? *state : none;

  // Each entry's card now: -1 when its file is gone; cardRecords_ only where it changed.
  std::vector<long> cardOf(entries.size(), -1);
  std::vector<std::optional<Record>> changedCard(entries.size());
  std::vector<bool> listed(cards.size(), false);
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const auto at = cardAt.find(entries[e].fileName);
    if (at == cardAt.end()) continue;
    cardOf[e] = static_cast<long>(at->second);
    listed[at->second] = true;
    if (cards[at->second].bytes != entries[e].card) {
      changedCard[e] = FromCard(cards[at->second]);
      if (!changedCard[e]) changedCard[e] = entries[e].record;  // no contact left: kept
    }
  }

  // The records the vdir holds, and which entry each one is.
  std::vector<std::size_t> inScope;
  std::vector<std::optional<Record>> views(contacts_.size());
  for (std::size_t i = 0; i < contacts_.size(); ++i)
    if ((views[i] = View(contacts_[i]))) inScope.push_back(i);
  std::vector<long> entryOf(contacts_.size(), -1);
  std::vector<bool> matched(entries.size(), false);
  // Rounds of matching, each by a key of the record and of the entry, one to one in file
  // order: the same record, the record the changed card now makes, the same names, and the
  // same other fields (a renamed record, where only one record and one entry share them).
  const auto round = [&](auto keyOfRecord, auto keyOfEntry, bool unique) {
    std::unordered_map<std::string, std::deque<std::size_t>> open;
    for (std::size_t e = 0; e < entries.size(); ++e)
      if (!matched[e])
        if (std::optional<std::string> key = keyOfEntry(e); key && !key->empty())
          open[*key].push_back(e);
    std::unordered_map<std::string, int> recordsWith;
    if (unique)
      for (std::size_t i : inScope)
        if (entryOf[i] < 0) ++recordsWith[keyOfRecord(*views[i])];
    for (std::size_t i : inScope) {
      if (entryOf[i] >= 0) continue;
      const std::string key = keyOfRecord(*views[i]);
      if (key.empty()) continue;
      const auto at = open.find(key);
      if (at == open.end() || at->second.empty()) continue;
      if (unique && (at->second.size() != 1 || recordsWith[key] != 1)) continue;
      entryOf[i] = static_cast<long>(at->second.front());
      matched[at->second.front()] = true;
      at->second.pop_front();
    }
  };
  round([](const Record& r) { return std::string(AllBytes(r)); },
        [&](std::size_t e) { return std::optional<std::string>(AllBytes(entries[e].record)); },
        false);
  round([](const Record& r) { return std::string(AllBytes(r)); },
        [&](std::size_t e) {
          return changedCard[e] ? std::optional<std::string>(AllBytes(*changedCard[e]))
                                : std::nullopt;
        },
        false);
  round(
      NameKey,
      [&](std::size_t e) { return std::optional<std::string>(NameKey(entries[e].record)); }, false);
  round([](const Record& r) { return OtherFields(r); },
        [&](std::size_t e) { return std::optional<std::string>(OtherFields(entries[e].record)); },
        true);

  std::vector<long> recordOf(entries.size(), -1);
  for (std::size_t i : inScope)
    if (entryOf[i] >= 0) recordOf[static_cast<std::size_t>(entryOf[i])] = static_cast<long>(i);

  for (std::size_t e = 0; e < entries.size(); ++e) {
    const SyncEntry& entry = entries[e];
    if (unreadable_.contains(entry.fileName)) {
      // Something that is no card stands in the card's place: neither side is changed for
      // it, and its record keeps its entry.
      plan_.entries.push_back(entry);
      continue;
    }
    const long record = recordOf[e];
    const long card = cardOf[e];
    if (record >= 0 && card >= 0) {
      Settle(entry, entry.record, static_cast<std::size_t>(record),
             cards[static_cast<std::size_t>(card)], changedCard[e]);
    } else if (record >= 0) {
      // The card is gone from the vdir.
      const Record& current = contacts_[static_cast<std::size_t>(record)];
      const Record x = *views[static_cast<std::size_t>(record)];
      if (Same(x, entry.record)) {
        if (options_.exportOnly) {
          plan_.entries.push_back(entry);
          continue;
        }
        after_[static_cast<std::size_t>(record)].reset();
        plan_.contactsChanged = true;
        ++plan_.brindlow.deleted;
        plan_.actions.push_back("Brindlow: delete " + ContactName(current));
        continue;
      }
      // Changed here, deleted there: the change wins, and the card comes back with what the
      // vdir last held beside the record.
      SyncEntry kept = entry;
      kept.record = x;
      kept.card = MergeCard(entry.card, entry.record, x);
      names_.insert(kept.fileName);
      Write(kept.fileName, kept.card, "add");
      ++plan_.vdir.added;
      Report("kept: " + ContactName(current) +
             " was changed in Brindlow and deleted in the vdir; its card comes back");
      plan_.entries.push_back(std::move(kept));
    } else if (card >= 0) {
      // The record is gone from Brindlow (or from what the vdir holds).
      const VdirCard& file = cards[static_cast<std::size_t>(card)];
      if (!changedCard[e]) {
        plan_.removals.push_back(file.name);
        plan_.actions.push_back("vdir: delete " + file.name);
        ++plan_.vdir.deleted;
        continue;
      }
      if (options_.exportOnly) {
        plan_.entries.push_back(entry);
        continue;
      }
      Record back = *changedCard[e];
      Adopt(back);
      added_.push_back(IncomingRecord{back, file.name});
      plan_.contactsChanged = true;
      ++plan_.brindlow.added;
      plan_.actions.push_back("Brindlow: add " + ContactName(back));
      Report("kept: " + ContactName(back) +
             " was deleted in Brindlow and changed in the vdir; the record comes back");
      SyncEntry kept = entry;
      kept.record = View(back).value_or(back);
      kept.card = file.bytes;
      plan_.entries.push_back(std::move(kept));
    }
    // Gone on both sides: the entry goes.
  }

  // Cards the state does not list, and records no entry is: the same contact on both sides
  // where they pair (at the first sync by names, then by e-mail address; later only where
  // they hold the same, as a sync stopped before it wrote the state leaves them), else new.
  std::vector<std::optional<Record>> unlisted(cards.size());
  std::vector<std::size_t> newCards;
  for (std::size_t c = 0; c < cards.size(); ++c) {
    if (listed[c]) continue;
    if (CardCount(cards[c].bytes) != 1) {
      plan_.warnings.push_back(
          Warning{cards[c].name, "file", "does not hold exactly one card; left alone"});
      continue;
    }
    if (options_.exportOnly && state) continue;  // not ours, and export brings nothing in
    unlisted[c] = FromCard(cards[c]);
    if (unlisted[c]) newCards.push_back(c);
  }
  std::vector<long> pairedCard(contacts_.size(), -1);
  std::vector<bool> cardPaired(cards.size(), false);
  const auto pairBy = [&](auto key) {
    std::unordered_map<std::string, std::deque<std::size_t>> open;
    for (std::size_t c : newCards)
      if (!cardPaired[c])
        if (std::string k = key(*unlisted[c]); !k.empty()) open[k].push_back(c);
    for (std::size_t i : inScope) {
      if (entryOf[i] >= 0 || pairedCard[i] >= 0) continue;
      const auto at = open.find(key(*views[i]));
      if (at == open.end() || at->second.empty()) continue;
      pairedCard[i] = static_cast<long>(at->second.front());
      cardPaired[at->second.front()] = true;
      at->second.pop_front();
    }
  };
  pairBy([](const Record& r) { return std::string(AllBytes(r)); });
  if (!state) {
    pairBy(NameKey);
    pairBy(EmailKey);
  }

  for (std::size_t i : inScope) {
    if (entryOf[i] >= 0) continue;
    if (pairedCard[i] >= 0) {
      const VdirCard& file = cards[static_cast<std::size_t>(pairedCard[i])];
      SyncEntry entry{CardUid(file.bytes),
                      file.name,
                      file.bytes,
                      *unlisted[static_cast<std::size_t>(pairedCard[i])],
                      {}};
      const Record y = *unlisted[static_cast<std::size_t>(pairedCard[i])];
      Settle(std::move(entry), Same(y, *views[i]) ? std::optional<Record>(y) : std::nullopt, i,
             file, y);
      continue;
    }
    SyncEntry entry;
    entry.fileName = NewName(entry.uid);
    entry.record = *views[i];
    entry.card = WriteVcard(entry.record, options_.version, entry.uid);
    Write(entry.fileName, entry.card, "add");
    ++plan_.vdir.added;
    plan_.entries.push_back(std::move(entry));
  }

  if (!options_.exportOnly) {
    for (std::size_t c : newCards) {
      if (cardPaired[c]) continue;
      Record r = *unlisted[c];
      if (Blank(r)) {
        plan_.warnings.push_back(Warning{cards[c].name, "card", "nothing to keep; left alone"});
        continue;
      }
      Adopt(r);
      added_.push_back(IncomingRecord{r, cards[c].name});
      plan_.contactsChanged = true;
      ++plan_.brindlow.added;
      plan_.actions.push_back("Brindlow: add " + ContactName(r) + " from " + cards[c].name);
      SyncEntry entry{CardUid(cards[c].bytes), cards[c].name, cards[c].bytes, {}, {}};
      entry.record = View(r).value_or(r);
      plan_.entries.push_back(std::move(entry));
    }
  }

  if (plan_.keywordsChanged) data::SortKeywords(plan_.keywords);
  std::vector<Record> kept;
  kept.reserve(after_.size());
  for (const auto& r : after_)
    if (r) kept.push_back(*r);
  if (added_.empty()) {
    plan_.contacts = std::move(kept);
  } else {
    ImportOutcome placed = PlanImport(kept, plan_.keywords, std::move(added_), true);
    plan_.contacts = std::move(placed.contacts);
  }
  return std::move(plan_);
}

}  // namespace

std::string ContactName(const Record& r) {
  const std::string last = data::Trim(data::FieldText(r.lastName));
  const std::string first = data::Trim(data::FieldText(r.firstName));
  const std::string org = data::Trim(data::FieldText(r.organization));
  std::string name = data::IsOrganization(data::CategoryOf(r)) && !org.empty() ? org
                     : first.empty()                                           ? last
                     : last.empty()                                            ? first
                                                                               : first + " " + last;
  if (name.empty()) name = org.empty() ? data::Trim(data::FieldText(r.email)) : org;
  return ToUtf8(name);
}

SyncPlan PlanSync(const std::vector<data::ContactRecord>& contacts,
                  const std::vector<data::KeywordRecord>& keywords,
                  const std::optional<std::vector<SyncEntry>>& state,
                  const std::vector<VdirCard>& cards, const std::vector<std::string>& unreadable,
                  const SyncOptions& options, IsoCodes& isoCodes) {
  return Planner(contacts, keywords, options, isoCodes).Run(state, cards, unreadable);
}

}  // namespace convert
