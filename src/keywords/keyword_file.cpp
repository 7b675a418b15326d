/*
 * Passes keyword file operations on to the file system layer, adding the data directory and the
 * fixed record length when opening. The where argument defaults to the caller's own position and
 * is handed on, so the layer below receives that place.
 */
#include "keywords/keyword_file.h"

namespace keywords {

void OpenKeywordFile(shell::App& app, int fileNo, std::string name, Where where) {
  app.fs.OpenRandom(fileNo, app.DataFile(std::move(name)), kKeywordRecordLength,
                    platform::TempFile::kFresh, where);
}

long long KeywordCount(shell::App& app, int fileNo, Where where) {
  return app.fs.RecordCount(fileNo, where);
}

void ReadKeyword(shell::App& app, int fileNo, long long recordNo, KeywordRecord& record,
                 Where where) {
  app.fs.GetRecord(fileNo, recordNo, record, where);
}

void WriteKeyword(shell::App& app, int fileNo, long long recordNo, const KeywordRecord& record,
                  Where where) {
  app.fs.PutRecord(fileNo, recordNo, record, where);
}

}  // namespace keywords
