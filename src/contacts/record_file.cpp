#include "contacts/record_file.h"

namespace contacts {

void OpenContactFile(shell::App& app, int fileNo, std::string name, Where where) {
  app.fs.OpenRandom(fileNo, app.DataFile(std::move(name)), kContactRecordLength,
                    platform::TempFile::kFresh, where);
}

long long ContactCount(shell::App& app, int fileNo, Where where) {
  return app.fs.RecordCount(fileNo, where);
}

void ReadContact(shell::App& app, int fileNo, long long recordNo, ContactRecord& record,
                 Where where) {
  app.fs.GetRecord(fileNo, recordNo, record, where);
}

void WriteContact(shell::App& app, int fileNo, long long recordNo, const ContactRecord& record,
                  Where where) {
  app.fs.PutRecord(fileNo, recordNo, record, where);
}

}  // namespace contacts
