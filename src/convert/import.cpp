#include "convert/import.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "data/duplicate_keys.h"
#include "data/keyword_sort.h"
#include "data/record_file.h"
#include "data/whole_file.h"
#include "platform/dos_error.h"
#include "platform/remove_on_signal.h"

namespace convert {

namespace {

constexpr int kContactFile = 1;
constexpr int kKeywordFile = 2;
constexpr const char* kContactTemp = "temp.$$$";
constexpr const char* kKeywordTemp = "tempkeys.$$$";

using Slot = data::Field<data::kKeywordRecordLength>;

std::string KeyOf(const data::ContactRecord& record, const std::string& previous) {
  std::string key;
  // A record without a category keeps the key of the record in front of it.
  if (!data::SortKeyText(record, key)) return previous;
  return data::TrimmedKey(key);
}

void WriteKeywordsWhole(data::DataDir& dir, const std::vector<data::KeywordRecord>& records) {
  data::PutInPlace(dir, kKeywordTemp, data::kKeywordsFile, data::RecordBytes(records));
}

// The host path of a temporary file, to be removed should a signal end the program.
std::string TempHostPath(data::DataDir& dir, const std::string& name) {
  return dir.fs.HostPath(dir.DataFile(name));
}

// Both temporary files are written whole and flushed before either takes its data file's
// place, so that a full disk or a file size limit, which can only strike while writing, finds
// every data file as it was. The keywords go in first: a contact never names a keyword the
// keyword file lacks. The contact file is written in pieces as the merge makes it. The small
// keyword file is flushed last, when the contact file's flush has most likely taken it to the
// disk already: one wait for the disk instead of two.
void WriteBothWhole(data::DataDir& dir, const ImportOutcome& outcome,
                    const data::PieceMaker& contactBytes, bool& keywordsReplaced) {
  const bool keywords = !outcome.newKeywords.empty();
  const bool contacts = !outcome.added.empty();
  std::optional<platform::RemoveOnSignal> keywordTemp;
  std::optional<platform::RemoveOnSignal> contactTemp;
  const int keywordFile = data::FreeFileNumber(dir.fs);
  std::string keywordName;
  std::string contactName;
  const std::string keywordBytes = keywords ? data::RecordBytes(outcome.keywords) : "";
  // Armed before the write: where another user's leftover was passed over, for the name
  // that was written instead.
  if (keywords) {
    keywordTemp.emplace(TempHostPath(dir, kKeywordTemp));
    keywordName = data::WriteTemporary(dir, keywordFile, kKeywordTemp, keywordBytes,
                                       data::TempFlush::kByCaller);
    if (keywordName != kKeywordTemp) keywordTemp.emplace(TempHostPath(dir, keywordName));
  }
  const int contactFile = data::FreeFileNumber(dir.fs);
  if (contacts) {
    contactTemp.emplace(TempHostPath(dir, kContactTemp));
    contactName = data::WriteTemporary(dir, contactFile, kContactTemp, contactBytes);
    if (contactName != kContactTemp) contactTemp.emplace(TempHostPath(dir, contactName));
  }
  if (keywords) data::FlushTemporary(dir, keywordFile, keywordName);
  // The locks stay with the files under their new names until CloseAll.
  if (keywords) {
    data::PutFinished(dir, keywordFile, keywordName, data::kKeywordsFile, keywordBytes);
    keywordTemp.reset();
    keywordsReplaced = true;
  }
  if (contacts) {
    data::PutFinished(dir, contactFile, contactName, data::kContactsFile, contactBytes);
    contactTemp.reset();
  }
}

void CloseQuietly(data::DataDir& dir) {
  try {
    dir.fs.CloseAll();
  } catch (const platform::DosError&) {
    // The error that brought us here is the one to report.
  }
}

void RemoveQuietly(data::DataDir& dir, const char* name) {
  try {
    if (dir.fs.Exists(dir.DataFile(name))) dir.fs.Kill(dir.DataFile(name));
  } catch (const platform::DosError&) {
    // A leftover temporary file is replaced fresh by the next command that needs it.
  }
}

// Every record of a data file, none when it is missing: looking must not create it.
template <class Record>
std::vector<Record> ReadIfThere(data::DataDir& dir, int fileNo) {
  using File = data::RecordFile<Record>;
  if (!dir.fs.Exists(dir.DataFile(data::RecordFileName<Record>::kName))) return {};
  File::Open(dir, fileNo);
  std::vector<Record> records = File::ReadAll(dir, fileNo);
  dir.fs.Close(fileNo);
  return records;
}

bool Nameless(const data::ContactRecord& r) {
  return data::Trim(data::FieldText(r.lastName)).empty() &&
         data::Trim(data::FieldText(r.firstName)).empty() &&
         data::Trim(data::FieldText(r.organization)).empty();
}

bool Blank(const data::ContactRecord& r) {
  const std::string_view bytes(reinterpret_cast<const char*>(&r), sizeof r);
  return bytes.substr(sizeof r.category).find_first_not_of(' ') == std::string_view::npos;
}

// What tells a record from those already in the file: its names, as the merge compares them;
// a record without names by all that it holds, for its blank names say nothing.
std::string ImportKey(const data::ContactRecord& r) {
  if (!Nameless(r)) return data::DuplicateKey(r);
  return "\x01" + std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

}  // namespace

KeywordSpelling::KeywordSpelling(const std::vector<data::KeywordRecord>& keywords) {
  for (const auto& k : keywords) {
    if (data::Trim(data::FieldText(k.keyword)).empty()) continue;
    spelling_.emplace(data::DuplicateKey(k), k.keyword);
  }
}

void KeywordSpelling::Adopt(data::ContactRecord& record, std::vector<data::KeywordRecord>& keywords,
                            std::vector<std::string>& added) {
  for (Slot* slot : {&record.keyword1, &record.keyword2, &record.keyword3}) {
    data::KeywordRecord k{*slot};
    if (data::Trim(data::FieldText(k.keyword)).empty()) continue;
    data::SetField(k.keyword, data::Trim(data::FieldText(k.keyword)));
    std::string key = data::DuplicateKey(k);
    // Looked up first: most keywords are known, and an emplace makes a node for each.
    auto at = spelling_.find(key);
    if (at == spelling_.end()) {
      at = spelling_.emplace(std::move(key), k.keyword).first;
      keywords.push_back(k);
      added.push_back(data::Trim(data::FieldText(k.keyword)));
    }
    *slot = at->second;
  }
}

void KeywordSpelling::Respell(data::ContactRecord& record) const {
  for (Slot* slot : {&record.keyword1, &record.keyword2, &record.keyword3}) {
    data::KeywordRecord k{*slot};
    data::SetField(k.keyword, data::Trim(data::FieldText(k.keyword)));
    if (const auto at = spelling_.find(data::DuplicateKey(k)); at != spelling_.end())
      k.keyword = at->second;
    *slot = k.keyword;
  }
}

namespace {

// Where an added record goes in the file: in front of the record before (from 0; the number
// of records for the end), the added ones in the order they are written.
struct Place {
  std::size_t before;
  std::size_t incoming;
};

// The import worked out without the finished contact list, which would hold every record a
// second time: the merge is written from the file's records, the incoming ones and places.
ImportOutcome Plan(const std::vector<data::ContactRecord>& contacts,
                   const std::vector<data::KeywordRecord>& keywords,
                   std::vector<IncomingRecord>& incoming, std::vector<Place>& places,
                   bool addNamesakes) {
  ImportOutcome outcome;
  outcome.keywords = keywords;
  KeywordSpelling spelling(keywords);
  std::unordered_set<std::string> names;
  if (!addNamesakes) {
    names.reserve(contacts.size());
    for (const auto& r : contacts) names.insert(ImportKey(r));
  }

  // The records to add stay where they came in; only their places are kept.
  std::vector<std::size_t> added;
  added.reserve(incoming.size());
  outcome.added.reserve(incoming.size());
  for (std::size_t i = 0; i < incoming.size(); ++i) {
    IncomingRecord& in = incoming[i];
    if (Blank(in.record)) {
      outcome.skipped.push_back(in.source + ": nothing to keep, every field is blank");
      continue;
    }
    // As in the merge, an incoming contact is compared with the file as it was, never with
    // the other incoming ones: namesakes exported together come back together.
    if (!names.empty() && names.contains(ImportKey(in.record))) {
      outcome.skipped.push_back(in.source + (Nameless(in.record)
                                                 ? ": the file already holds this contact"
                                                 : ": the file already holds a contact of these "
                                                   "names"));
      continue;
    }
    spelling.Adopt(in.record, outcome.keywords, outcome.newKeywords);
    outcome.added.push_back(std::move(in.source));
    added.push_back(i);
  }
  if (!outcome.newKeywords.empty()) data::SortKeywords(outcome.keywords);

  // Inserting the records one by one, each in front of the first record with a greater key,
  // is a merge of the file with the new records in the stable order of their keys.
  // The keys side by side in one text, not a string each.
  std::string keys;
  std::vector<std::pair<std::size_t, std::size_t>> ends;  // where each key ends, its record
  ends.reserve(added.size());
  for (std::size_t i : added) {
    keys += KeyOf(incoming[i].record, "");
    ends.emplace_back(keys.size(), i);
  }
  std::vector<std::size_t>().swap(added);
  std::vector<std::pair<std::string_view, std::size_t>> order;
  order.reserve(ends.size());
  for (std::size_t k = 0; k < ends.size(); ++k) {
    const std::size_t from = k == 0 ? 0 : ends[k - 1].first;
    order.emplace_back(std::string_view(keys).substr(from, ends[k].first - from), ends[k].second);
  }
  std::vector<std::pair<std::size_t, std::size_t>>().swap(ends);
  // Cards exported from an address book come in its order already.
  const auto before = [](const auto& a, const auto& b) {
    return data::CompareKeys(a.first, b.first) < 0;
  };
  if (!std::is_sorted(order.begin(), order.end(), before))
    std::stable_sort(order.begin(), order.end(), before);
  places.clear();
  places.reserve(order.size());
  std::size_t next = 0;
  std::string key;
  for (std::size_t at = 0; at < contacts.size() && next < order.size(); ++at) {
    key = KeyOf(contacts[at], key);
    while (next < order.size() && data::CompareKeys(order[next].first, key) < 0)
      places.push_back(Place{at, order[next++].second});
  }
  while (next < order.size()) places.push_back(Place{contacts.size(), order[next++].second});
  return outcome;
}

// The file's records with the added ones in their places, in file order.
template <typename Each>
void ForEachMerged(const std::vector<data::ContactRecord>& contacts,
                   const std::vector<IncomingRecord>& incoming, const std::vector<Place>& places,
                   Each each) {
  std::size_t next = 0;
  for (std::size_t at = 0; at <= contacts.size(); ++at) {
    while (next < places.size() && places[next].before == at)
      each(incoming[places[next++].incoming].record);
    if (at < contacts.size()) each(contacts[at]);
  }
}

}  // namespace

ImportOutcome PlanImport(const std::vector<data::ContactRecord>& contacts,
                         const std::vector<data::KeywordRecord>& keywords,
                         std::vector<IncomingRecord> incoming, bool addNamesakes) {
  std::vector<Place> places;
  ImportOutcome outcome = Plan(contacts, keywords, incoming, places, addNamesakes);
  outcome.contacts.reserve(contacts.size() + places.size());
  ForEachMerged(contacts, incoming, places,
                [&](const data::ContactRecord& r) { outcome.contacts.push_back(r); });
  return outcome;
}

std::vector<data::ContactRecord> ReadContacts(data::DataDir& dir) {
  return ReadIfThere<data::ContactRecord>(dir, kContactFile);
}

std::vector<data::KeywordRecord> ReadKeywords(data::DataDir& dir) {
  return ReadIfThere<data::KeywordRecord>(dir, kKeywordFile);
}

ImportOutcome ImportRecords(data::DataDir& dir, std::vector<IncomingRecord> incoming, bool dryRun) {
  std::vector<Place> places;
  if (dryRun) return Plan(ReadContacts(dir), ReadKeywords(dir), incoming, places, false);
  const bool hadKeywordFile = dir.fs.Exists(dir.DataFile(data::kKeywordsFile));
  const bool hadContactFile = dir.fs.Exists(dir.DataFile(data::kContactsFile));
  std::vector<data::KeywordRecord> keywordsBefore;
  bool keywordsReplaced = false;
  try {
    // Both data files stay held from the read to the replace: no other user's change can
    // come in between and be lost.
    data::ContactFile::Open(dir, kContactFile);
    data::KeywordFile::Open(dir, kKeywordFile);
    const auto contactsBefore = data::ContactFile::ReadAll(dir, kContactFile);
    keywordsBefore = data::KeywordFile::ReadAll(dir, kKeywordFile);
    ImportOutcome outcome = Plan(contactsBefore, keywordsBefore, incoming, places, false);
    const auto contactBytes = [&](const std::function<void(std::string_view)>& put) {
      // Records gathered into writes of a useful size.
      constexpr std::size_t kPiece = 512;
      std::string piece;
      piece.reserve(kPiece * sizeof(data::ContactRecord));
      ForEachMerged(contactsBefore, incoming, places, [&](const data::ContactRecord& r) {
        piece.append(reinterpret_cast<const char*>(&r), sizeof r);
        if (piece.size() >= kPiece * sizeof r) {
          put(piece);
          piece.clear();
        }
      });
      put(piece);
    };
    WriteBothWhole(dir, outcome, contactBytes, keywordsReplaced);
    dir.fs.CloseAll();
    // Opening a data file creates it; an import that added nothing leaves none behind.
    if (outcome.added.empty() && !hadContactFile) RemoveQuietly(dir, data::kContactsFile);
    if (outcome.newKeywords.empty() && !hadKeywordFile) RemoveQuietly(dir, data::kKeywordsFile);
    return outcome;
  } catch (...) {
    // Whatever the error, the temporary files go and no data file is left changed.
    // The keywords went in first; without their contacts they go back out.
    if (keywordsReplaced) {
      try {
        WriteKeywordsWhole(dir, keywordsBefore);
      } catch (const platform::DosError&) {
        // The keyword file then holds unused keywords only, which lose nothing.
      }
    }
    CloseQuietly(dir);
    RemoveQuietly(dir, kContactTemp);
    RemoveQuietly(dir, kKeywordTemp);
    if (!hadContactFile) RemoveQuietly(dir, data::kContactsFile);
    if (!hadKeywordFile) RemoveQuietly(dir, data::kKeywordsFile);
    throw;
  }
}

}  // namespace convert
