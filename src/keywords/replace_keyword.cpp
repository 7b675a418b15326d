#include "keywords/replace_keyword.h"

#include <algorithm>
#include <vector>

#include "app/read_only.h"
#include "data/keyword_sort.h"
#include "data/record_file.h"
#include "data/whole_file.h"
#include "keywords/keyword_dialogue.h"
#include "platform/dos_error.h"
#include "screen/draw_box.h"

namespace keywords {

namespace {

constexpr const char* kContactTemp = "temp.$$$";

using Slot = data::Field<data::kKeywordRecordLength>;

// Blanks and zero bytes (a record read from beyond the end) both show as an empty slot.
bool IsBlank(const Slot& slot) {
  return std::all_of(slot.begin(), slot.end(), [](char c) { return c == ' ' || c == '\0'; });
}

bool Holds(const data::ContactRecord& record, const Slot& keyword) {
  return record.keyword1 == keyword || record.keyword2 == keyword || record.keyword3 == keyword;
}

bool Lists(const std::vector<data::KeywordRecord>& records, const data::KeywordRecord& wanted) {
  return std::any_of(records.begin(), records.end(), [&](const data::KeywordRecord& record) {
    return record.keyword == wanted.keyword;
  });
}

void ShowNotFound(app::App& app, const std::string& oldKeyword) {
  auto& s = app.screen;
  s.Locate(13, 62);
  s.PrintLine(oldKeyword);
  s.Locate(14, 62);
  s.Print("not found...");
  app.terminal.Pause(2000);
}

}  // namespace

void OpenContactsThenKeywords(app::App& app, int contactFile, int keywordFile) {
  for (;;) {
    data::ContactFile::Open(app, contactFile);
    try {
      // Tried once: error 70 comes back here instead of the note.
      const platform::OwnErrorHandler once(app.fs);
      data::KeywordFile::Open(app, keywordFile);
      return;
    } catch (const platform::DosError& error) {
      if (error.Number() != platform::dos::kPermissionDenied) throw;
    }
    // Another user holds the keyword file: the note waits for it holding nothing, and both
    // are taken again in order once it is free.
    app.fs.Close(contactFile);
    const std::string dataPath = app.dataPath;
    data::KeywordFile::Open(app, keywordFile);
    app.fs.Close(keywordFile);
    // Esc at the note moved to the local files: the command ends, as it would have had it
    // still held the contact file then.
    if (app.dataPath != dataPath) throw app::CommandAbandoned{};
  }
}

void ReplaceKeyword(app::App& app) {
  if (app::RefusedWhileReadOnly(app)) return;
  const long long chosen = ChooseKeywordToChange(app, " SELECT... ");
  if (chosen == 0) return;
  const data::KeywordRecord picked = app.currentKeyword;
  const std::string oldKeyword = data::FieldText(picked.keyword);

  // Nothing is held while the user types: the keyword is looked for again afterwards.
  const std::string newText = AskKeywordText(app, " Replacement ?");
  data::SetField(app.currentKeyword.keyword, newText);
  const data::KeywordRecord replacement = app.currentKeyword;

  auto& s = app.screen;
  s.Color(4, 4);
  s.Locate(24, 1);
  s.Print(std::string(platform::kCols, '\0'));
  screen::DrawBox(app.screen, screen::Rect{2, 61, 23, 80}, screen::Frame::kDouble,
                  screen::Colors{11, 4}, screen::Shadow::kDrop);

  // Both held from here until they are in place: the contact file first, then the keyword
  // file. A command that holds both must take them in this order, or two users could each
  // wait for the other.
  OpenContactsThenKeywords(app, data::FreeFileNumber(app.fs), kChosenKeywordFile);
  const std::vector<data::KeywordRecord> list = data::KeywordFile::ReadAll(app, kChosenKeywordFile);
  const long long place = FindKeywordAgain(list, chosen, picked);
  if (place == 0) {
    // Another user removed or renamed it meanwhile.
    app.fs.CloseAll();
    ShowNotFound(app, oldKeyword);
    return;
  }
  std::vector<data::KeywordRecord> finished = list;
  finished[static_cast<std::size_t>(place - 1)] = replacement;
  data::SortKeywords(finished);

  // No contact may carry a keyword that the list lacks, whenever the program stops: the list
  // holds the new keyword before any contact does, and the old one until none does.
  bool finishedInPlace = false;
  bool listReplaced = false;
  const bool contactsHeld = ReplaceKeywordInRecords(app, oldKeyword, newText, [&] {
    if (Lists(finished, picked)) {
      // A second record of the old keyword stays: the finished list serves both.
      finishedInPlace = data::PutKeywords(app, kChosenKeywordFile, finished) != 0;
      listReplaced = finishedInPlace;
    } else if (!Lists(list, replacement)) {
      // Both for a moment: the list as if the new keyword had been added.
      std::vector<data::KeywordRecord> both = list;
      both.push_back(replacement);
      data::SortKeywords(both);
      listReplaced = data::PutKeywords(app, kChosenKeywordFile, both) != 0;
    }
  });

  if (!contactsHeld) {
    // No contact held it, and both files went while the message stood: the keyword is looked
    // for again in the list as it is now.
    data::KeywordFile::Open(app, kChosenKeywordFile);
    const std::vector<data::KeywordRecord> now =
        data::KeywordFile::ReadAll(app, kChosenKeywordFile);
    const long long placeNow = FindKeywordAgain(now, chosen, picked);
    if (placeNow == 0) {
      app.fs.CloseAll();  // another user removed or renamed it meanwhile: told already
      return;
    }
    finished = now;
    finished[static_cast<std::size_t>(placeNow - 1)] = replacement;
    data::SortKeywords(finished);
  }

  s.Locate(17, 62);
  s.Print("working...");
  app.terminal.Present();
  if (!finishedInPlace) data::PutKeywords(app, kChosenKeywordFile, finished, listReplaced);
  app.fs.CloseAll();
  s.Locate(18, 62);
  s.Print("Done!");
  app.terminal.Beep();
  app.terminal.Pause(2000);
}

bool ReplaceKeywordInRecords(app::App& app, const std::string& oldKeyword,
                             const std::string& newText,
                             const std::function<void()>& beforeChange) {
  auto& s = app.screen;
  Slot old{};
  data::SetField(old, oldKeyword);
  // Without this, picking a blank keyword record would write the new text into every empty
  // slot of every contact.
  const bool blank = IsBlank(old);

  const int contactFile = data::FreeFileNumber(app.fs);
  data::ContactFile::Open(app, contactFile);
  const long long count = data::ContactFile::Count(app, contactFile);
  data::ContactRecord& record = app.currentRecord;
  std::vector<long long> holders;
  for (long long k = 1; k <= count && !blank; ++k) {
    data::ContactFile::Read(app, contactFile, k, record);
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
  std::string bytes = data::ReadWholeFile(app, contactFile, data::kContactRecordLength);
  Slot replacement{};
  data::SetField(replacement, newText);
  bool changed = false;
  for (const long long k : holders) {
    data::ContactFile::Read(app, contactFile, k, record);
    for (Slot* slot : {&record.keyword1, &record.keyword2, &record.keyword3})
      if (*slot == old) *slot = replacement;
    data::SetRecordBytes(bytes, k,
                         std::string_view(reinterpret_cast<const char*>(&record), sizeof record));
    changed = changed || replacement != old;
  }
  // The buffer ends on the last record, as a pass over the whole file leaves it.
  data::ContactFile::Read(app, contactFile, count, record);
  for (Slot* slot : {&record.keyword1, &record.keyword2, &record.keyword3})
    if (*slot == old) *slot = replacement;

  if (beforeChange) beforeChange();
  if (changed) app.fs.Close(data::PutInPlace(app, kContactTemp, data::kContactsFile, bytes));
  app.fs.Close(contactFile);
  data::KeywordEdit edit{old, replacement};
  app.keywordEdits.push_back(edit);
  return true;
}

}  // namespace keywords
