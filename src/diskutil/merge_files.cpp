#include "diskutil/merge_files.h"

#include <string_view>
#include <unordered_set>

#include "data/record_file.h"
#include "diskutil/copy_at_cursor.h"
#include "diskutil/drive_key.h"
#include "platform/code_page.h"
#include "reports/is_public.h"

namespace diskutil {

namespace {

constexpr int kSourceFile = 1;
constexpr int kMergeFile = 2;
constexpr int kKeywordMergeFile = 3;
constexpr int kDonePauseMs = 2000;
constexpr std::string_view kExtractFile = "tempmerg.$$$";

using Slot = data::Field<data::kKeywordRecordLength>;

// In the current directory, named as the command interpreter would be given it.

bool IsPersonal(std::string_view keyword) {
  const std::string trimmed = data::Trim(keyword);
  return !trimmed.empty() && trimmed.front() == data::kPersonalMark;
}

// How a keyword and a slot are matched for use: trimmed and upper-cased.
std::string UseKey(std::string_view text) {
  return platform::UpperCase(data::Trim(text));
}

bool IsExtract(const std::string& source) {
  return platform::UpperCase(source) == platform::UpperCase(kExtractFile);
}

void WritePublicRecords(app::App& app, const std::string& source,
                        const platform::FileName& mergeFile) {
  // The source may be the extract just made: opened as it stands, never afresh.
  data::ContactFile::OpenAt(app, kSourceFile, app.DataFile(source), platform::TempFile::kKeep);
  const long long count = data::ContactFile::Count(app, kSourceFile);
  data::ContactFile::OpenAt(app, kMergeFile, mergeFile);
  data::ContactRecord& record = app.currentRecord;
  long long written = 0;
  for (long long n = 1; n <= count; ++n) {
    data::ContactFile::Read(app, kSourceFile, n, record);
    if (!reports::IsPublicRecord(app)) continue;
    for (Slot* slot : {&record.keyword1, &record.keyword2, &record.keyword3}) {
      if (IsPersonal(data::FieldText(*slot))) data::SetField(*slot, "");
    }
    data::ContactFile::Write(app, kMergeFile, ++written, record);
  }
  // The extract goes while it is still held: once it is free, another user's extract may
  // take its name.
  if (IsExtract(source)) app.fs.Kill(app.DataFile(source));
  app.fs.CloseAll();
}

void WriteUsedKeywords(app::App& app, const platform::FileName& mergeFile,
                       const platform::FileName& keywordMergeFile) {
  data::KeywordFile::Open(app, kSourceFile, "keywords.dat");
  const long long keywordCount = data::KeywordFile::Count(app, kSourceFile);
  data::ContactFile::OpenAt(app, kMergeFile, mergeFile, platform::TempFile::kKeep);
  const long long recordCount = data::ContactFile::Count(app, kMergeFile);
  data::KeywordFile::OpenAt(app, kKeywordMergeFile, keywordMergeFile);

  // Every slot text of the merge records, read once: a keyword is used exactly when some
  // record holds it, which is what a scan of the records for each keyword would find.
  std::unordered_set<std::string> used;
  data::ContactRecord& record = app.currentRecord;
  for (long long n = 1; n <= recordCount; ++n) {
    data::ContactFile::Read(app, kMergeFile, n, record);
    for (const Slot* slot : {&record.keyword1, &record.keyword2, &record.keyword3})
      used.insert(UseKey(data::FieldText(*slot)));
  }

  data::KeywordRecord& keyword = app.currentKeyword;
  long long written = 0;
  for (long long k = 1; k <= keywordCount; ++k) {
    data::KeywordFile::Read(app, kSourceFile, k, keyword);
    const std::string text = data::FieldText(keyword.keyword);
    // Only leading blanks are looked past here, as the keyword file's own rule has it.
    const std::size_t first = text.find_first_not_of(' ');
    if (first != std::string::npos && text[first] == data::kPersonalMark) continue;
    if (!used.contains(UseKey(text))) continue;
    data::KeywordFile::Write(app, kKeywordMergeFile, ++written, keyword);
  }
  app.fs.CloseAll();
}

}  // namespace

void ExtractKeywordRecords(app::App& app, const std::string& keyword) {
  auto& s = app.screen;
  s.Color(1, 15);
  s.Locate(18, 15);
  s.Print("working...");
  app.terminal.Present();  // reading every contact neither waits nor polls
  data::ContactFile::Open(app, kSourceFile);
  const long long count = data::ContactFile::Count(app, kSourceFile);
  data::ContactFile::Open(app, kMergeFile, std::string(kExtractFile));
  data::ContactRecord& record = app.currentRecord;
  long long written = 0;
  for (long long n = 1; n <= count; ++n) {
    data::ContactFile::Read(app, kSourceFile, n, record);
    const bool carries = data::FieldText(record.keyword1) == keyword ||
                         data::FieldText(record.keyword2) == keyword ||
                         data::FieldText(record.keyword3) == keyword;
    // Personal records too: WriteMergeFiles leaves them out.
    if (carries) data::ContactFile::Write(app, kMergeFile, ++written, record);
  }
  // Its own files only: the caller may hold the contact file until the extract is used.
  app.fs.Close(kMergeFile);
  app.fs.Close(kSourceFile);
}

void WriteMergeFiles(app::App& app, const std::string& source) {
  auto& s = app.screen;
  s.Locate(18, 15);
  s.Print("working...");
  app.terminal.Beep();
  app.terminal.Present();  // building the merge files neither waits nor polls

  // This copy's own, until they are copied to the drive.
  const platform::FileName mergeFile = platform::FileName::Private("temp.$$$");
  const platform::FileName keywordMergeFile = platform::FileName::Private("tempkey.$$$");
  WritePublicRecords(app, source, mergeFile);
  WriteUsedKeywords(app, mergeFile, keywordMergeFile);

  // The merge files are complete and closed before the drive is asked for.
  s.Color(1, 15);
  s.Locate(19, 15);
  s.Print("target drive? (A, B, etc.) ");
  const std::string drive = ReadDriveKey(app);
  s.Locate(20, 15);
  s.Print("working...");
  app.terminal.Present();  // nor do the copies
  s.Locate(21, 15);
  CopyAtCursor(app, mergeFile, drive + ":\\contacts.mer");
  s.Locate(22, 15);
  CopyAtCursor(app, keywordMergeFile, drive + ":\\keywords.mer");

  app.fs.Kill(mergeFile);
  app.fs.Kill(keywordMergeFile);

  s.Locate(22, 15);
  s.Print("Done!");
  app.terminal.Pause(kDonePauseMs);
}

}  // namespace diskutil
