#include "contacts/resort.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/read_only.h"
#include "data/arranged_pieces.h"
#include "data/record_file.h"
#include "data/resort_passes.h"
#include "data/whole_file.h"
#include "platform/code_page.h"
#include "platform/key_watch.h"
#include "screen/draw_box.h"

namespace contacts {

namespace {

constexpr int kSortFile = 1;
// The re-sort's new contact file, before it takes the place of the old one.
constexpr const char* kTempName = "tempsort.$$$";

}  // namespace

// The boxes, the progress and the passes over the records read: they end as the completed
// passes leave them (every pass, or those before an Esc): order[i] is the place in records of
// the record that then stands at place i, and currentRecord holds the record that the passes
// read last. False when Esc stopped it.
bool ResortRecords(app::App& app, std::span<const data::ContactRecord> records,
                   std::vector<int>& order) {
  auto& s = app.screen;
  const long long count = static_cast<long long>(records.size());
  screen::DrawBox(app.screen, screen::Rect{12, 18, 14, 62}, screen::Frame::kDouble,
                  screen::Colors{4, 15}, screen::Shadow::kNone);
  s.Locate(13, 22);
  s.Print("Hold on while file is re-sorted...");
  s.Locate(14, 26);
  s.Print(" <ESC> to stop at next pass ");
  screen::DrawBox(app.screen, screen::Rect{16, 18, 18, 62}, screen::Frame::kDouble,
                  screen::Colors{1, 15}, screen::Shadow::kNone);

  // The passes are worked out in memory and only their outcome is written: reading two
  // records from the disk for every comparison made F5 on a large file take minutes.
  std::string keyBytes;
  data::ExchangePasses passes(data::PassKeysOf(records, keyBytes));

  auto arrange = [&] {
    order = passes.Order();
    if (const int last = passes.LastRead(); last >= 0)
      app.currentRecord = records[static_cast<std::size_t>(last)];
  };

  // Esc is looked for before a pass's first comparison; the file then keeps exactly the
  // passes completed so far. A pass here takes a moment, so the keyboard is asked by the
  // clock: before the first pass, before the last, and between them at most once in a
  // while. A key other than Esc is dropped where it is seen.
  platform::KeyWatch watch(app.terminal, app.clock);
  // The progress line of a pass, written only where the screen can be seen: when the terminal
  // is asked for a key (it may show the screen then) and at the end. Between those moments
  // nobody sees it, and writing it 32,767 times cost more than the passes.
  long long shown = 0;
  auto showProgress = [&](long long pass) {
    if (count < 2 || pass < 1 || pass == shown) return;
    s.Locate(17, 22);
    s.PrintLine("pass number " + platform::FormatNumber(pass) + " of " +
                platform::FormatNumber(count));
    shown = pass;
  };
  for (long long pass = 1; pass <= count; ++pass) {
    if (watch.Due(pass == count)) {
      showProgress(pass - 1);
      const std::optional<platform::Key> key = watch.Look();
      if (key && *key == platform::keys::kEsc) {
        arrange();
        return false;
      }
    }
    passes.CompletePass();
  }
  showProgress(count);
  arrange();
  return true;
}

void ShowResortDone(app::App& app) {
  app.screen.Locate(20, 37);
  app.screen.Print(" DONE! ");
  app.terminal.Beep();
  app.terminal.Pause(2000);
}

void ResortContacts(app::App& app) {
  if (app::RefusedWhileReadOnly(app)) return;
  data::ContactFile::Open(app, kSortFile);
  // With fewer than two records there is nothing to compare (a single one is taken only so
  // that its one pass looks at the keyboard); the transfer buffer keeps what it held.
  std::vector<data::ContactRecord> records = data::ContactFile::ReadAll(app, kSortFile);
  std::vector<int> order;
  const bool completed = ResortRecords(app, records, order);

  // A pass writes only the pairs it exchanges, so a file left in order is not written at
  // all, and one whose last place keeps its record keeps its own length (a damaged file may
  // end in part of a record). The new order goes to a file of its own that takes the old
  // one's place whole, while the old one is still held: a stop in the middle of writing it
  // back over itself would lose records.
  if (data::Moves(order)) {
    const long long length = app.fs.Length(kSortFile);
    const auto whole = static_cast<long long>(order.size() * sizeof(data::ContactRecord));
    data::ContactRecord tail{};
    std::string_view tailBytes;
    auto size = static_cast<std::size_t>(whole);
    if (length > whole) {
      data::ContactFile::Read(app, kSortFile, static_cast<long long>(records.size()) + 1, tail);
      tailBytes = std::string_view(reinterpret_cast<const char*>(&tail),
                                   static_cast<std::size_t>(length - whole));
    } else if (length < whole &&
               std::memcmp(&records.back(), &records[static_cast<std::size_t>(order.back())],
                           sizeof(data::ContactRecord)) == 0) {
      size = static_cast<std::size_t>(length);
    }
    app.fs.Close(data::PutInPlace(app, kTempName, data::kContactsFile,
                                  data::ArrangedPieces(records, order, tailBytes, size)));
  }
  app.fs.CloseAll();
  if (completed) ShowResortDone(app);
}

}  // namespace contacts
