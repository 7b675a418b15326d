#include "diskutil/merge.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/read_only.h"
#include "contacts/resort.h"
#include "data/arranged_pieces.h"
#include "data/duplicate_keys.h"
#include "data/keyword_sort.h"
#include "data/record_file.h"
#include "data/whole_file.h"
#include "diskutil/drive_key.h"
#include "platform/code_page.h"
#include "platform/dos_error.h"
#include "platform/error_text.h"
#include "platform/key.h"
#include "screen/draw_box.h"

namespace diskutil {

namespace {

constexpr int kCurrentFile = 1;
constexpr int kMergedFile = 2;
constexpr int kIncomingFile = 3;
constexpr int kCurrentKeywordFile = 4;
constexpr int kMergedKeywordFile = 5;
constexpr const char* kTempName = "temp.$$$";
constexpr const char* kKeywordTemp = "tempkey.$$$";
constexpr int kAddedPauseMs = 1000;
// The incoming records are shown one by one; the screen is brought up to date now and then
// rather than for every record.
constexpr long long kPresentEvery = 1000;

constexpr std::array<std::string_view, 21> kIntroduction = {
    "",
    " This utility will merge the files CONTACTS.BAK and KEYWORDS.BAK ",
    " (made with the BACKUP FILES TO FLOPPY DRIVE function), or the files",
    " CONTACTS.MER and KEYWORDS.MER (made with the CREATE PUBLIC MERGE FILES",
    " function) with the CONTACTS.DAT and KEYWORDS.DAT data files you are ",
    " currently using.",
    "",
    " New files CONTACTS.DAT and KEYWORDS.DAT will be created which will",
    " contain all the records from both your current files and the records",
    " from the backup or merge files.",
    "",
    " Records are considered duplicates if the entry last name, first name,",
    " and organization all match. In the case of a duplicate, only the record",
    " in the original file will be retained. Remember that all three items must ",
    " be the *same* (although the comparison is not case-sensitive) to qualify ",
    " as duplicate records.",
    "",
    " Your original CONTACTS.DAT and KEYWORDS.DAT files will be LOST, so you",
    " might want to back them up first.",
    "",
    " Continue? (y/N) ",
};

struct Source {
  std::string drive;      // the key typed, then ":"
  std::string extension;  // ".MER" or ".BAK"
};

char ReadUpperKey(app::App& app) {
  const platform::Key key = app.terminal.ReadKey();
  if (key.extended) return '\0';  // a zero byte first, never a letter
  return static_cast<char>(platform::UpperCase(key.code));
}

// Steps 1 to 5: nothing is opened until the user has said yes and named the files.
bool AskSource(app::App& app, Source& source) {
  auto& s = app.screen;
  s.Cls();
  for (std::string_view line : kIntroduction) s.PrintLine(line);
  if (ReadUpperKey(app) != 'Y') return false;

  s.Print(" drive containing file(s) you wish to merge? (ie A or B) ");
  source.drive = ReadDriveKey(app) + ":";
  // Too long for the rest of the row, so it starts on the next one; it ends its line like
  // every text here, and the empty line and " working..." below scroll the screen up.
  s.PrintLine(" look for (P)ublic merge files (.MER) or complete (B)ackups (.BAK)?");
  for (;;) {
    const char answer = ReadUpperKey(app);
    if (answer == 'P' || answer == 'B') {
      source.extension = answer == 'P' ? ".MER" : ".BAK";
      break;
    }
  }
  s.PrintLine();
  s.PrintLine(" working...");
  // The copy of the current contacts neither waits nor polls, and the screen is cleared
  // after it: shown only then, the note would never be seen.
  app.terminal.Present();
  return true;
}

platform::FileName IncomingFile(const Source& source, std::string_view name) {
  return source.drive + "\\" + std::string(name) + source.extension;
}

void ShowIncoming(app::App& app, const data::ContactRecord& record) {
  auto& s = app.screen;
  s.Locate(4, 20);
  s.Print(data::FieldText(record.organization));
  s.Locate(5, 20);
  s.Print(data::FieldText(record.lastName) + " " + data::FieldText(record.firstName));
}

// Both data files are taken before either is changed, and held until both are in place, so
// that no other user's change goes into a file that is about to be replaced; they wait behind
// the note of a file in use and then work on the new files. A file that another user holds is
// waited for while this copy holds nothing: holding one while waiting for the other could wait
// forever on a user who holds the other and waits for the first.
void TakeBothFiles(app::App& app) {
  auto openContacts = [&] { data::ContactFile::Open(app, kCurrentFile, "contacts.dat"); };
  auto openKeywords = [&] { data::KeywordFile::Open(app, kCurrentKeywordFile, "keywords.dat"); };
  auto thenTry = [&](auto open) {
    const platform::OwnErrorHandler once(app.fs);
    try {
      open();
      return true;
    } catch (const platform::DosError& error) {
      if (error.Number() != platform::dos::kPermissionDenied) throw;
      return false;
    }
  };
  for (;;) {
    openContacts();
    if (thenTry(openKeywords)) return;
    app.fs.Close(kCurrentFile);
    openKeywords();
    if (thenTry(openContacts)) return;
    app.fs.Close(kCurrentKeywordFile);
  }
}

// The merged contacts: the current ones, then the incoming ones that are not duplicates, end
// to end in storage of room enough for both files.
struct MergedContacts {
  std::unique_ptr<data::ContactRecord[]> storage;
  std::span<const data::ContactRecord> records;
};

// Steps 7 to 17: the current contacts and those of the incoming file that are not duplicates.
// Both files are read with one read each, straight into the room of the merged records; the
// incoming ones that are kept then close up behind the current ones.
MergedContacts MergeContacts(app::App& app, const Source& source) {
  auto& s = app.screen;
  data::ContactRecord& record = app.currentRecord;
  const long long current = data::ContactFile::Count(app, kCurrentFile);
  if (current > 0) data::ContactFile::Read(app, kCurrentFile, current, record);

  const platform::FileName incomingName = IncomingFile(source, "contacts");
  app.fs.OpenInput(kIncomingFile, incomingName);  // a missing file is error 53 here
  app.fs.Close(kIncomingFile);
  data::ContactFile::OpenReadOnly(app, kIncomingFile, incomingName);
  const long long incoming = data::ContactFile::Count(app, kIncomingFile);

  // Left unfilled: every byte is read into it before it is looked at.
  const auto currentCount = static_cast<std::size_t>(current);
  const auto incomingCount = static_cast<std::size_t>(incoming);
  MergedContacts merged{std::make_unique_for_overwrite<data::ContactRecord[]>(
                            std::max<std::size_t>(currentCount + incomingCount, 1)),
                        {}};
  const std::span<data::ContactRecord> room(merged.storage.get(), currentCount + incomingCount);
  data::ContactFile::ReadMany(app, kCurrentFile, 1, room.first(currentCount));
  const std::span<data::ContactRecord> arrived = room.subspan(currentCount);
  data::ContactFile::ReadMany(app, kIncomingFile, 1, arrived);
  app.fs.Close(kIncomingFile);
  const data::DuplicateKeys<data::ContactRecord> currentKeys(room.first(currentCount));

  s.Cls();
  std::size_t kept = 0;
  for (long long n = 1; n <= incoming; ++n) {
    const std::size_t at = static_cast<std::size_t>(n - 1);
    const data::ContactRecord& next = arrived[at];
    // The box and its title stand unchanged from one record to the next; the names are
    // written at their full widths over the last ones.
    if (n == 1) {
      screen::DrawBox(app.screen, screen::Rect{2, 18, 6, 62}, screen::Frame::kDouble,
                      screen::Colors{4, 15}, screen::Shadow::kNone);
      s.Locate(3, 20);
      s.Print("Looking for duplicate entries...");
    }
    // Only the names on the screen when it is shown count: those of every record sent to the
    // terminal, and the last one, which stays.
    const bool present = n % kPresentEvery == 1;
    if (present || n == incoming) ShowIncoming(app, next);
    if (present) app.terminal.Present();
    if (n == incoming) record = next;
    if (currentKeys.Duplicates(next)) continue;
    if (kept != at) std::memcpy(&arrived[kept], &next, sizeof next);
    ++kept;
  }
  merged.records = room.first(currentCount + kept);
  const auto added = static_cast<long long>(kept);

  screen::DrawBox(app.screen, screen::Rect{8, 18, 10, 62}, screen::Frame::kDouble,
                  screen::Colors{4, 15}, screen::Shadow::kNone);
  s.Locate(9, 22);
  s.Print("Added " + platform::FormatNumber(added) + " entries...");
  app.terminal.Pause(kAddedPauseMs);
  return merged;
}

// Steps 18 to 26, nothing shown: the current keywords and the incoming ones that are not
// duplicates, sorted. A missing incoming keyword file counts as one without keywords: opening
// it for random access would leave an empty file on the source drive.
std::vector<data::KeywordRecord> MergeKeywords(app::App& app, const Source& source) {
  data::KeywordRecord& keyword = app.currentKeyword;
  std::vector<data::KeywordRecord> all = data::KeywordFile::ReadAll(app, kCurrentKeywordFile);
  const data::DuplicateKeys<data::KeywordRecord> currentKeys(all);

  const platform::FileName incomingName = IncomingFile(source, "keywords");
  long long incoming = 0;
  if (app.fs.Exists(incomingName)) {
    data::KeywordFile::OpenReadOnly(app, kIncomingFile, incomingName);
    incoming = data::KeywordFile::Count(app, kIncomingFile);
  }
  for (long long n = 1; n <= incoming; ++n) {
    data::KeywordFile::Read(app, kIncomingFile, n, keyword);
    if (!currentKeys.Duplicates(keyword)) all.push_back(keyword);
  }
  if (app.fs.IsOpen(kIncomingFile)) app.fs.Close(kIncomingFile);
  data::SortKeywords(all);
  return all;
}

void DeleteOldFiles(app::App& app) {
  try {
    app.fs.KillMatching(app.dataPath, "*.old");
  } catch (const platform::DosError& error) {
    // Nothing left to delete (no links here, or another user's merge took the .old files
    // meanwhile) is no failure of this merge.
    if (error.Number() != platform::dos::kFileNotFound) throw;
  }
}

// Both merged files, each whole and flushed under a temporary name, take the data files'
// places: the keywords first, their directory flushed, so that at every moment, a power cut
// included, each contact's keywords are in the keyword file on the disk; then the contacts,
// the old files' second names removed, and the directory flushed once more. Where the
// directory lets this user write a data file but not replace it (another user's file in a
// sticky directory), that file is written in place through a journal, in the same order.
void PutBothInPlace(app::App& app, const std::vector<data::KeywordRecord>& keywords,
                    const data::PieceMaker& contactBytes) {
  const std::string keywordBytes = data::RecordBytes(keywords);
  // The temporary files not yet in place, removed if anything fails before they are.
  std::vector<std::pair<int, const char*>> pending;
  try {
    // Both written before either is flushed: the disk takes the small keyword file along
    // with the large contact file, and its own flush then costs next to nothing.
    data::WriteWholeFile(app, kMergedKeywordFile, kKeywordTemp, keywordBytes,
                         data::TempFlush::kByCaller);
    pending.emplace_back(kMergedKeywordFile, kKeywordTemp);
    data::WriteWholeFile(app, kMergedFile, kTempName, contactBytes, data::TempFlush::kByCaller);
    pending.emplace_back(kMergedFile, kTempName);
    data::FlushTemporary(app, kMergedFile, kTempName);
    data::FlushTemporary(app, kMergedKeywordFile, kKeywordTemp);
    (void)data::KeepOld(app, "keywords.dat", "keywords.old");
    (void)data::KeepOld(app, "contacts.dat", "contacts.old");
    data::PutFinished(app, kMergedKeywordFile, kKeywordTemp, "keywords.dat", keywordBytes);
    pending.erase(pending.begin());
    data::PutFinished(app, kMergedFile, kTempName, "contacts.dat", contactBytes,
                      platform::DirectoryFlush::kByCaller);
    pending.clear();
  } catch (const platform::DosError&) {
    for (const auto& [fileNo, name] : pending) {
      try {
        app.fs.Close(fileNo);
        app.fs.Kill(app.DataFile(name));
      } catch (const platform::DosError&) {
        // The first error is the one to report.
      }
    }
    throw;
  }
  DeleteOldFiles(app);
  app.fs.FlushDirectory(app.DataFile("contacts.dat"));
}

// The merge's handler: it undoes nothing and names the floppy files whatever failed.
void ShowMergeError(app::App& app, const Source& source, const platform::DosError& error) {
  try {
    app.fs.CloseAll();
  } catch (const platform::DosError&) {
    // The message below is all the user needs.
  }
  auto& s = app.screen;
  s.Cls();
  app.terminal.Beep();
  s.PrintLine();
  s.PrintLine(" There is a problem reading the " + source.extension + " files ");
  s.PrintLine(" from " + platform::UpperCase(source.drive));
  s.PrintLine();
  s.PrintLine(" It could be that the drive is not ready, or that the specified files");
  s.PrintLine(" are not there at all.");
  s.PrintLine();
  s.PrintLine(" Please check everything out and try again. ");
  s.PrintLine();
  s.PrintLine();
  s.PrintLine(" DOS ERROR " + platform::FormatNumber(error.Number()));
  s.PrintLine();
  s.PrintLine(" " + platform::ErrorText(error.Number()));
  s.PrintLine();
  s.PrintLine(" press any key to continue...");
  (void)app.terminal.ReadKey();
}

}  // namespace

void MergeFloppyFiles(app::App& app) {
  if (app::RefusedWhileReadOnly(app)) return;
  Source source;
  if (!AskSource(app, source)) return;
  // A file held by another user is waited for, as by every command; any other error goes to
  // the merge's own message.
  try {
    TakeBothFiles(app);
    // A merge stopped before its end may have left the old files' second names.
    data::ResolveLeftoverOld(app, "contacts.dat", "contacts.old");
    data::ResolveLeftoverOld(app, "keywords.dat", "keywords.old");
    const MergedContacts contacts = MergeContacts(app, source);
    const std::vector<data::KeywordRecord> keywords = MergeKeywords(app, source);
    // The merged contacts are sorted before they are written, so that each file is put in
    // place once; Esc keeps the passes completed, as in the re-sort. The records go into the
    // file's bytes in their new order straight away, copied once.
    std::vector<int> order;
    const bool completed = contacts::ResortRecords(app, contacts.records, order);
    PutBothInPlace(app, keywords, data::ArrangedPieces(contacts.records, order));
    app.fs.CloseAll();
    if (completed) contacts::ShowResortDone(app);
  } catch (const platform::DosError& error) {
    ShowMergeError(app, source, error);
  }
}

}  // namespace diskutil
