#include "contacts/whole_file.h"

#include <cstring>

#include "contacts/record_file.h"
#include "platform/dos_error.h"

namespace contacts {

void WriteWholeFile(shell::App& app, int fileNo, const std::string& tempName,
                    std::string_view bytes) {
  app.fs.OpenOutput(fileNo, app.DataFile(tempName));
  try {
    app.fs.Write(fileNo, bytes);
    app.fs.Flush(fileNo);
  } catch (const platform::DosError&) {
    // A full disk leaves a part of the new file; the old one is whole, and the part is no use.
    try {
      app.fs.Close(fileNo);
      app.fs.Kill(app.DataFile(tempName));
    } catch (const platform::DosError&) {
      // The first error is the one to report.
    }
    throw;
  }
}

std::vector<ContactRecord> ReadAllContacts(shell::App& app, int fileNo) {
  std::vector<ContactRecord> records(static_cast<std::size_t>(ContactCount(app, fileNo)));
  for (std::size_t i = 0; i < records.size(); ++i)
    ReadContact(app, fileNo, static_cast<long long>(i) + 1, records[i]);
  return records;
}

std::string ContactBytes(const std::vector<ContactRecord>& records) {
  std::string bytes(records.size() * sizeof(ContactRecord), '\0');
  for (std::size_t i = 0; i < records.size(); ++i)
    std::memcpy(bytes.data() + i * sizeof(ContactRecord), &records[i], sizeof(ContactRecord));
  return bytes;
}

void ReplaceContactFile(shell::App& app, int fileNo, const std::string& tempName,
                        std::string_view bytes) {
  WriteWholeFile(app, fileNo, tempName, bytes);
  app.fs.Replace(app.DataFile(tempName), app.DataFile("CONTACTS.DAT"));
  app.fs.Close(fileNo);
}

}  // namespace contacts
