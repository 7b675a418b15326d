#include "contacts/insert_in_order.h"

#include <string>
#include <vector>

#include "data/contact_record.h"
#include "data/record_file.h"
#include "data/whole_file.h"
#include "screen/draw_box.h"

namespace contacts {

namespace {

// The insert's new contact file, before it takes the place of the old one.
constexpr const char* kTempName = "tempins.$$$";

}  // namespace

void InsertRecordInOrder(app::App& app) {
  screen::DrawBox(app.screen, screen::Rect{12, 18, 14, 62}, screen::Frame::kDouble,
                  screen::Colors{4, 15}, screen::Shadow::kNone);
  app.screen.Locate(13, 20);
  app.screen.Print("Hold on... placing new record in order...");
  app.terminal.Pause(1000);

  data::ContactRecord newRecord = app.currentRecord;
  std::string newKey;
  data::SortKeyText(newRecord, newKey);
  newKey = data::TrimmedKey(newKey);

  data::ContactFile::Open(app, 1);
  const long long n = data::ContactFile::Count(app, 1);
  // A record without a category keeps the key of the record read before it.
  std::string key;
  for (long long i = 1; i <= n; ++i) {
    data::ContactFile::Read(app, 1, i, app.currentRecord);
    data::SortKeyText(app.currentRecord, key);
    if (data::CompareKeys(data::TrimmedKey(key), newKey) < 0) continue;

    // Records i to n move one place down, as the carrying of each one to the next place
    // leaves them, and the last read is record n. The file that results is written whole to
    // a file of its own, which then takes the old one's place, while the old one is still
    // held: a stop in the middle of the shift would lose one record and double another.
    std::vector<data::ContactRecord> records(static_cast<std::size_t>(n) + 1);
    for (long long j = 1; j < i; ++j)
      data::ContactFile::Read(app, 1, j, records[static_cast<std::size_t>(j - 1)]);
    records[static_cast<std::size_t>(i - 1)] = newRecord;
    records[static_cast<std::size_t>(i)] = app.currentRecord;
    for (long long j = i + 1; j <= n; ++j) {
      data::ContactFile::Read(app, 1, j, app.currentRecord);
      records[static_cast<std::size_t>(j)] = app.currentRecord;
    }
    app.fs.Close(
        data::PutInPlace(app, kTempName, data::kContactsFile, data::RecordBytesView(records)));
    app.fs.CloseAll();
    return;
  }
  // Above every key: one record at the end, in one write.
  data::ContactFile::Write(app, 1, n + 1, newRecord);
  app.fs.Flush(1);  // saved means on the disk, a power cut included
  app.fs.CloseAll();
}

}  // namespace contacts
