#include "contacts/resort.h"

#include <vector>

#include "contacts/record_file.h"
#include "contacts/resort_passes.h"
#include "platform/code_page.h"
#include "screen/draw_box.h"

namespace contacts {

namespace {

constexpr int kSortFile = 1;

PassKey KeyOf(const ContactRecord& record) {
  const Category category = CategoryOf(record);
  if (IsIndividual(category)) return {true, platform::UpperCase(FieldText(record.lastName))};
  if (IsOrganization(category)) return {true, platform::UpperCase(FieldText(record.organization))};
  return {};
}

}  // namespace

void ResortContacts(shell::App& app) {
  auto& s = app.screen;
  OpenContactFile(app, kSortFile);
  const long long count = ContactCount(app, kSortFile);

  screen::DrawBox(app, 12, 18, 14, 62, 0, 2, 4, 15, 0);
  s.Locate(13, 22);
  s.Print("Hold on while file is re-sorted...");
  s.Locate(14, 26);
  s.Print(" <ESC> to stop at next pass ");
  screen::DrawBox(app, 16, 18, 18, 62, 0, 2, 1, 15, 0);

  // The passes are worked out on a copy in memory and only their outcome is written back:
  // reading two records from the disk for every comparison made F5 on a large file take
  // minutes. With fewer than two records there is nothing to compare and nothing is read.
  std::vector<ContactRecord> records;
  if (count >= 2) {
    records.resize(static_cast<std::size_t>(count));
    for (long long i = 1; i <= count; ++i)
      ReadContact(app, kSortFile, i, records[static_cast<std::size_t>(i - 1)]);
  }
  std::vector<PassKey> keys;
  keys.reserve(records.size());
  for (const ContactRecord& record : records) keys.push_back(KeyOf(record));
  ExchangePasses passes(keys);

  // Esc is looked at once a pass, before its first comparison; the file then keeps exactly
  // the passes completed so far.
  auto writeBack = [&] {
    const std::vector<int> order = passes.Order();
    for (std::size_t place = 0; place < order.size(); ++place) {
      if (order[place] == static_cast<int>(place)) continue;
      WriteContact(app, kSortFile, static_cast<long long>(place) + 1,
                   records[static_cast<std::size_t>(order[place])]);
    }
    if (const int last = passes.LastRead(); last >= 0)
      app.currentRecord = records[static_cast<std::size_t>(last)];
  };

  std::string progress;
  for (long long pass = 1; pass <= count; ++pass) {
    const std::optional<platform::Key> key = app.terminal.PollKey();
    if (key && *key == platform::keys::kEsc) {
      writeBack();
      app.fs.CloseAll();
      return;
    }
    if (count >= 2) {
      std::string text =
          "pass number " + platform::FormatNumber(pass) + " of " + platform::FormatNumber(count);
      if (text != progress) {
        s.Locate(17, 22);
        s.PrintLine(text);
        progress = std::move(text);
      }
    }
    passes.CompletePass();
  }
  writeBack();
  app.fs.CloseAll();

  s.Locate(20, 37);
  s.Print(" DONE! ");
  app.terminal.Beep();
  app.terminal.Pause(2000);
}

}  // namespace contacts
