#include "keywords/replace_keyword.h"

#include <algorithm>
#include <vector>

#include "contacts/record_file.h"
#include "keywords/keyword_dialogue.h"
#include "keywords/keyword_file.h"
#include "keywords/keyword_sort.h"
#include "keywords/whole_file.h"
#include "platform/dos_error.h"
#include "screen/draw_box.h"
#include "shell/error_handling.h"

namespace keywords {

namespace {

constexpr const char* kContactTemp = "temp.$$$";

using Slot = contacts::Field<kKeywordRecordLength>;

// Blanks and zero bytes (a record read from beyond the end) both show as an empty slot.
bool IsBlank(const Slot& slot) {
  return std::all_of(slot.begin(), slot.end(), [](char c) { return c == ' ' || c == '\0'; });
}

bool Holds(const contacts::ContactRecord& record, const Slot& keyword) {
  return record.keyword1 == keyword || record.keyword2 == keyword || record.keyword3 == keyword;
}

bool Lists(const std::vector<KeywordRecord>& records, const KeywordRecord& wanted) {
  return std::any_of(records.begin(), records.end(),
                     [&](const KeywordRecord& record) { return record.keyword == wanted.keyword; });
}

void ShowNotFound(shell::App& app, const std::string& oldKeyword) {
  auto& s = app.screen;
  s.Locate(13, 62);
  s.PrintLine(oldKeyword);
  s.Locate(14, 62);
  s.Print("not found...");
  app.terminal.Pause(2000);
}

}  // namespace

void OpenContactsThenKeywords(shell::App& app, int contactFile, int keywordFile) {
  for (;;) {
    contacts::OpenContactFile(app, contactFile);
    try {
      // Tried once: error 70 comes back here instead of the note.
      const shell::CommandHandlerScope once(app);
      OpenKeywordFile(app, keywordFile);
      return;
    } catch (const platform::DosError& error) {
      if (error.Number() != platform::dos::kPermissionDenied) throw;
    }
    // Another user holds the keyword file: the note waits for it holding nothing, and both
    // are taken again in order once it is free.
    app.fs.Close(contactFile);
    const std::string dataPath = app.dataPath;
    OpenKeywordFile(app, keywordFile);
    app.fs.Close(keywordFile);
    // Esc at the note moved to the local files: the command ends, as it would have had it
    // still held the contact file then.
    if (app.dataPath != dataPath) throw shell::CommandAbandoned{};
  }
}

void ReplaceKeyword(shell::App& app) {
  const long long chosen = ChooseKeywordToChange(app, " SELECT... ");
  if (chosen == 0) return;
  const KeywordRecord picked = app.currentKeyword;
  const std::string oldKeyword = contacts::FieldText(picked.keyword);

  // Nothing is held while the user types: the keyword is looked for again afterwards.
  const std::string newText = AskKeywordText(app, " Replacement ?");
  contacts::SetField(app.currentKeyword.keyword, newText);
  const KeywordRecord replacement = app.currentKeyword;

  auto& s = app.screen;
  s.Color(4, 4);
  s.Locate(24, 1);
  s.Print(std::string(platform::kCols, '\0'));
  screen::DrawBox(app, 2, 61, 23, 80, 0, 2, 11, 4, 1);

  // Both held from here until they are in place: the contact file first, then the keyword
  // file. A command that holds both must take them in this order, or two users could each
  // wait for the other.
  OpenContactsThenKeywords(app, FreeFileNumber(app), kChosenKeywordFile);
  const std::vector<KeywordRecord> list = ReadKeywords(app, kChosenKeywordFile);
  const long long place = FindKeywordAgain(list, chosen, picked);
  if (place == 0) {
    // Another user removed or renamed it meanwhile.
    app.fs.CloseAll();
    ShowNotFound(app, oldKeyword);
    return;
  }
  std::vector<KeywordRecord> finished = list;
  finished[static_cast<std::size_t>(place - 1)] = replacement;
  SortKeywords(finished);

  // No contact may carry a keyword that the list lacks, whenever the program stops: the list
  // holds the new keyword before any contact does, and the old one until none does.
  bool finishedInPlace = false;
  bool listReplaced = false;
  const bool contactsHeld = ReplaceKeywordInRecords(app, oldKeyword, newText, [&] {
    if (Lists(finished, picked)) {
      // A second record of the old keyword stays: the finished list serves both.
      finishedInPlace = PutKeywords(app, kChosenKeywordFile, finished) != 0;
      listReplaced = finishedInPlace;
    } else if (!Lists(list, replacement)) {
      // Both for a moment: the list as if the new keyword had been added.
      std::vector<KeywordRecord> both = list;
      both.push_back(replacement);
      SortKeywords(both);
      listReplaced = PutKeywords(app, kChosenKeywordFile, both) != 0;
    }
  });

  if (!contactsHeld) {
    // No contact held it, and both files went while the message stood: the keyword is looked
    // for again in the list as it is now.
    OpenKeywordFile(app, kChosenKeywordFile);
    const std::vector<KeywordRecord> now = ReadKeywords(app, kChosenKeywordFile);
    const long long placeNow = FindKeywordAgain(now, chosen, picked);
    if (placeNow == 0) {
      app.fs.CloseAll();  // another user removed or renamed it meanwhile: told already
      return;
    }
    finished = now;
    finished[static_cast<std::size_t>(placeNow - 1)] = replacement;
    SortKeywords(finished);
  }

  s.Locate(17, 62);
  s.Print("working...");
  app.terminal.Present();
  if (!finishedInPlace) PutKeywords(app, kChosenKeywordFile, finished, listReplaced);
  app.fs.CloseAll();
  s.Locate(18, 62);
  s.Print("Done!");
  app.terminal.Beep();
  app.terminal.Pause(2000);
}

bool ReplaceKeywordInRecords(shell::App& app, const std::string& oldKeyword,
                             const std::string& newText,
                             const std::function<void()>& beforeChange) {
  auto& s = app.screen;
  Slot old{};
  contacts::SetField(old, oldKeyword);
  // Without this, picking a blank keyword record would write the new text into every empty
  // slot of every contact.
  const bool blank = IsBlank(old);

  const int contactFile = FreeFileNumber(app);
  contacts::OpenContactFile(app, contactFile);
  const long long count = contacts::ContactCount(app, contactFile);
  contacts::ContactRecord& record = app.currentRecord;
  std::vector<long long> holders;
  for (long long k = 1; k <= count && !blank; ++k) {
    contacts::ReadContact(app, contactFile, k, record);
    if (Holds(record, old)) holders.push_back(k);
  }

  if (holders.empty()) {
    // Nothing is held while the message stands: every file goes first.
    app.fs.CloseAll();
    ShowNotFound(app, oldKeyword);
    return false;
  }

  s.Locate(13, 62);
  s.PrintLine(platform::FormatNumber(static_cast<long long>(holders.size())));
  s.Locate(14, 62);
  s.Print("entries found...");
  s.Locate(16, 62);
  s.Print("Please wait...");
  app.terminal.Present();

  // Only the records that hold the keyword change; the rest of the file, bytes behind the
  // last whole record included, stays as it is.
  std::string bytes = ReadWholeFile(app, contactFile, contacts::kContactRecordLength);
  Slot replacement{};
  contacts::SetField(replacement, newText);
  bool changed = false;
  for (const long long k : holders) {
    contacts::ReadContact(app, contactFile, k, record);
    for (Slot* slot : {&record.keyword1, &record.keyword2, &record.keyword3})
      if (*slot == old) *slot = replacement;
    SetRecordBytes(bytes, k,
                   std::string_view(reinterpret_cast<const char*>(&record), sizeof record));
    changed = changed || replacement != old;
  }
  // The buffer ends on the last record, as a pass over the whole file leaves it.
  contacts::ReadContact(app, contactFile, count, record);
  for (Slot* slot : {&record.keyword1, &record.keyword2, &record.keyword3})
    if (*slot == old) *slot = replacement;

  if (beforeChange) beforeChange();
  if (changed) app.fs.Close(PutInPlace(app, kContactTemp, "CONTACTS.DAT", bytes));
  app.fs.Close(contactFile);
  KeywordEdit edit{old, replacement};
  app.keywordEdits.push_back(edit);
  return true;
}

}  // namespace keywords
