#include "convert/import.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "contacts/record_file.h"
#include "contacts/whole_file.h"
#include "diskutil/duplicate_keys.h"
#include "keywords/keyword_file.h"
#include "keywords/keyword_sort.h"
#include "keywords/whole_file.h"
#include "platform/dos_error.h"

namespace convert {

namespace {

constexpr int kContactFile = 1;
constexpr int kKeywordFile = 2;
constexpr const char* kContactTemp = "temp.$$$";
constexpr const char* kKeywordTemp = "tempkeys.$$$";

using Slot = contacts::Field<keywords::kKeywordRecordLength>;

std::string KeyOf(const contacts::ContactRecord& record, const std::string& previous) {
  std::string key;
  // A record without a category keeps the key of the record in front of it.
  if (!contacts::SortKeyText(record, key)) return previous;
  return contacts::TrimmedKey(key);
}

// Each file is written whole in one call to its temporary file, flushed, and put in place
// while the old one is held, as the program's own commands write theirs.
void WriteContactsWhole(shell::App& app, const std::vector<contacts::ContactRecord>& records) {
  keywords::PutInPlace(app, kContactTemp, "CONTACTS.DAT", contacts::ContactBytes(records));
}

void WriteKeywordsWhole(shell::App& app, const std::vector<keywords::KeywordRecord>& records) {
  keywords::PutInPlace(app, kKeywordTemp, "KEYWORDS.DAT", keywords::KeywordBytes(records));
}

void CloseQuietly(shell::App& app) {
  try {
    app.fs.CloseAll();
  } catch (const platform::DosError&) {
    // The error that brought us here is the one to report.
  }
}

void RemoveQuietly(shell::App& app, const char* name) {
  try {
    if (app.fs.Exists(app.DataFile(name))) app.fs.Kill(app.DataFile(name));
  } catch (const platform::DosError&) {
    // A leftover temporary file is replaced fresh by the next command that needs it.
  }
}

}  // namespace

ImportOutcome PlanImport(const std::vector<contacts::ContactRecord>& contacts,
                         const std::vector<keywords::KeywordRecord>& keywords,
                         std::vector<IncomingRecord> incoming) {
  ImportOutcome outcome;
  outcome.keywords = keywords;
  std::unordered_map<std::string, Slot> spelling;
  for (const auto& k : keywords) {
    if (contacts::Trim(contacts::FieldText(k.keyword)).empty()) continue;
    spelling.emplace(diskutil::DuplicateKey(k), k.keyword);
  }
  std::unordered_set<std::string> names;
  names.reserve(contacts.size());
  for (const auto& r : contacts) names.insert(diskutil::DuplicateKey(r));

  std::vector<contacts::ContactRecord> added;
  added.reserve(incoming.size());
  for (IncomingRecord& in : incoming) {
    const auto& r = in.record;
    if (contacts::Trim(contacts::FieldText(r.lastName)).empty() &&
        contacts::Trim(contacts::FieldText(r.firstName)).empty() &&
        contacts::Trim(contacts::FieldText(r.organization)).empty()) {
      outcome.skipped.push_back(in.source + ": no name and no organization");
      continue;
    }
    // As in the merge, an incoming contact is compared with the file as it was, never with
    // the other incoming ones: namesakes exported together come back together.
    if (names.contains(diskutil::DuplicateKey(in.record))) {
      outcome.skipped.push_back(in.source + ": the file already holds a contact of these names");
      continue;
    }
    for (Slot* slot : {&in.record.keyword1, &in.record.keyword2, &in.record.keyword3}) {
      keywords::KeywordRecord k{*slot};
      if (contacts::Trim(contacts::FieldText(k.keyword)).empty()) continue;
      contacts::SetField(k.keyword, contacts::Trim(contacts::FieldText(k.keyword)));
      auto [at, isNew] = spelling.emplace(diskutil::DuplicateKey(k), k.keyword);
      if (isNew) {
        outcome.keywords.push_back(k);
        outcome.newKeywords.push_back(contacts::Trim(contacts::FieldText(k.keyword)));
      }
      *slot = at->second;
    }
    outcome.added.push_back(in.source);
    added.push_back(in.record);
  }
  if (!outcome.newKeywords.empty()) keywords::SortKeywords(outcome.keywords);

  // Inserting the records one by one, each in front of the first record with a greater key,
  // is a merge of the file with the new records in the stable order of their keys.
  std::vector<std::pair<std::string, std::size_t>> order;
  order.reserve(added.size());
  for (std::size_t i = 0; i < added.size(); ++i) order.emplace_back(KeyOf(added[i], ""), i);
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    return contacts::CompareKeys(a.first, b.first) < 0;
  });
  outcome.contacts.reserve(contacts.size() + added.size());
  std::size_t next = 0;
  std::string key;
  for (const auto& record : contacts) {
    key = KeyOf(record, key);
    while (next < order.size() && contacts::CompareKeys(order[next].first, key) < 0)
      outcome.contacts.push_back(added[order[next++].second]);
    outcome.contacts.push_back(record);
  }
  while (next < order.size()) outcome.contacts.push_back(added[order[next++].second]);
  return outcome;
}

std::vector<contacts::ContactRecord> ReadContacts(shell::App& app) {
  if (!app.fs.Exists(app.DataFile("CONTACTS.DAT"))) return {};
  contacts::OpenContactFile(app, kContactFile);
  auto records = contacts::ReadAllContacts(app, kContactFile);
  app.fs.Close(kContactFile);
  return records;
}

std::vector<keywords::KeywordRecord> ReadKeywords(shell::App& app) {
  if (!app.fs.Exists(app.DataFile("KEYWORDS.DAT"))) return {};
  keywords::OpenKeywordFile(app, kKeywordFile);
  auto records = keywords::ReadKeywords(app, kKeywordFile);
  app.fs.Close(kKeywordFile);
  return records;
}

ImportOutcome ImportRecords(shell::App& app, std::vector<IncomingRecord> incoming, bool dryRun) {
  if (dryRun) {
    return PlanImport(ReadContacts(app), ReadKeywords(app), std::move(incoming));
  }
  const bool hadKeywordFile = app.fs.Exists(app.DataFile("KEYWORDS.DAT"));
  const bool hadContactFile = app.fs.Exists(app.DataFile("CONTACTS.DAT"));
  std::vector<keywords::KeywordRecord> keywordsBefore;
  bool keywordsReplaced = false;
  try {
    // Both data files stay held from the read to the replace: no other user's change can
    // come in between and be lost.
    contacts::OpenContactFile(app, kContactFile);
    keywords::OpenKeywordFile(app, kKeywordFile);
    const auto contactsBefore = contacts::ReadAllContacts(app, kContactFile);
    keywordsBefore = keywords::ReadKeywords(app, kKeywordFile);
    ImportOutcome outcome = PlanImport(contactsBefore, keywordsBefore, std::move(incoming));
    if (!outcome.newKeywords.empty()) {
      WriteKeywordsWhole(app, outcome.keywords);
      keywordsReplaced = true;
    }
    if (!outcome.added.empty()) WriteContactsWhole(app, outcome.contacts);
    app.fs.CloseAll();
    // Opening a data file creates it; an import that added nothing leaves none behind.
    if (outcome.added.empty() && !hadContactFile) RemoveQuietly(app, "CONTACTS.DAT");
    if (outcome.newKeywords.empty() && !hadKeywordFile) RemoveQuietly(app, "KEYWORDS.DAT");
    return outcome;
  } catch (const platform::DosError&) {
    // The keywords went in first; without their contacts they go back out.
    if (keywordsReplaced) {
      try {
        WriteKeywordsWhole(app, keywordsBefore);
      } catch (const platform::DosError&) {
        // The keyword file then holds unused keywords only, which lose nothing.
      }
    }
    CloseQuietly(app);
    RemoveQuietly(app, kContactTemp);
    RemoveQuietly(app, kKeywordTemp);
    if (!hadContactFile) RemoveQuietly(app, "CONTACTS.DAT");
    if (!hadKeywordFile) RemoveQuietly(app, "KEYWORDS.DAT");
    throw;
  }
}

}  // namespace convert
