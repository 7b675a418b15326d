#include "contacts/resort.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "data/resort_passes.h"
#include "platform/code_page.h"
#include "platform/key.h"
#include "platform/key_watch.h"
#include "shell/main_screen.h"
#include "support/app_fixture.h"
#include "support/generator.h"

namespace {

namespace keys = platform::keys;
using data::ContactRecord;
using platform::Cell;
using testing_support::Organization;
using testing_support::Person;
using testing_support::RecordBytes;

using Key = std::optional<std::string>;  // nullopt: a record of no category

struct Bubbled {
  std::vector<int> order;
  int lastRead = -1;
};

// The re-sort as its steps read, one comparison at a time: each key variable keeps its old
// text when the record it is taken from has no category.
Bubbled PlainBubble(const std::vector<Key>& keys, long long passes) {
  Bubbled result;
  result.order.resize(keys.size());
  std::iota(result.order.begin(), result.order.end(), 0);
  std::string first, second;
  const std::size_t n = keys.size();
  for (long long pass = 1; pass <= passes; ++pass) {
    for (std::size_t p = 0; p + 1 < n; ++p) {
      const int a = result.order[p], b = result.order[p + 1];
      if (keys[static_cast<std::size_t>(a)]) first = *keys[static_cast<std::size_t>(a)];
      if (keys[static_cast<std::size_t>(b)]) second = *keys[static_cast<std::size_t>(b)];
      result.lastRead = b;
      if (data::CompareKeys(first, second) > 0) std::swap(result.order[p], result.order[p + 1]);
    }
  }
  return result;
}

Bubbled Modelled(const std::vector<Key>& keys, long long passes) {
  std::vector<data::PassKey> passKeys;
  for (const Key& k : keys) passKeys.push_back(k ? data::PassKey{true, *k} : data::PassKey{});
  data::ExchangePasses model(passKeys);
  for (long long pass = 1; pass <= passes; ++pass) model.CompletePass();
  return {model.Order(), model.LastRead()};
}

void ExpectSameAfterEveryPass(const std::string& name, const std::vector<Key>& keys) {
  const long long n = static_cast<long long>(keys.size());
  for (long long passes = 0; passes <= n + 1; ++passes) {
    const Bubbled want = PlainBubble(keys, passes);
    const Bubbled got = Modelled(keys, passes);
    EXPECT_EQ(got.order, want.order) << name << " after " << passes << " passes";
    EXPECT_EQ(got.lastRead, want.lastRead) << name << " last read after " << passes << " passes";
  }
}

TEST(ExchangePassesTest, SameFileAsThePlainSortAfterEveryPass) {
  const std::nullopt_t none = std::nullopt;
  const struct {
    const char* name;
    std::vector<Key> keys;
  } cases[] = {
      {"empty", {}},
      {"one", {"A"}},
      {"two in order", {"A", "B"}},
      {"two reversed", {"B", "A"}},
      {"all equal", {"A", "A", "A", "A"}},
      {"equal keys keep their order", {"B", "A", "B", "A", "C", "A"}},
      {"sorted", {"A", "B", "C", "D", "E", "F"}},
      {"reversed", {"H", "G", "F", "E", "D", "C", "B", "A"}},
      {"last moved to the front", {"G", "A", "B", "C", "D", "E", "F"}},
      {"first moved to the end", {"B", "C", "D", "E", "F", "A"}},
      {"prefix is smaller", {"ACME ", "ACME", "AC", "ACMEX"}},
      {"empty key", {"B", "", "A"}},
      {"no category first", {none, "C", "A", "B"}},
      {"no category last", {"C", "A", "B", none}},
      {"no category in the middle", {"D", "C", none, "B", "A"}},
      {"no category twice", {"C", none, "A", none, "B", "A"}},
      {"no category only", {none, none, none}},
      {"no category among equals", {"A", none, "A", "A"}},
      {"no category behind the smallest", {"A", none, "C", "B", "D"}},
      {"no category behind the smallest, greater keys after", {"A", none, "B", "C", "D", "E"}},
      {"no category at the front of a reversed file", {none, "E", "D", "C", "B", "A"}},
      {"no category behind an empty key", {"", none, "B", "A"}},
      {"a run without category", {"D", none, none, none, "A", "C", "B"}},
      {"no category at both ends", {none, "B", "A", "C", none}},
      {"no category second and last", {"C", none, "B", "A", none}},
  };
  for (const auto& c : cases) ExpectSameAfterEveryPass(c.name, c.keys);
}

TEST(ExchangePassesTest, SameFileAsThePlainSortOnRandomFiles) {
  std::mt19937 random(7);
  const char* alphabet[] = {"A", "B", "C", "D"};
  for (int round = 0; round < 300; ++round) {
    const int n = static_cast<int>(random() % 10);
    const bool damaged = round % 3 == 0;
    std::vector<Key> keys;
    for (int i = 0; i < n; ++i) {
      if (damaged && random() % 4 == 0)
        keys.push_back(std::nullopt);
      else
        keys.push_back(std::string(alphabet[random() % 4]));
    }
    ExpectSameAfterEveryPass("random round " + std::to_string(round), keys);
  }
}

// Longer files, where a record without a category travels far and the passes are computed
// in long stretches between its moves: a few such records among many distinct keys, shuffled
// or reversed, compared after every pass.
TEST(ExchangePassesTest, SameFileAsThePlainSortOnLongFilesWithFewKeylessRecords) {
  std::mt19937 random(13);
  for (int round = 0; round < 60; ++round) {
    const int n = 20 + static_cast<int>(random() % 60);
    std::vector<Key> keys;
    for (int i = 0; i < n; ++i) {
      // Mostly distinct keys, some repeated, a few empty.
      const int k = static_cast<int>(random() % (round % 2 == 0 ? 1000 : 12));
      keys.push_back(k == 0 ? std::string() : "K" + std::to_string(1000 + k));
    }
    if (round % 5 == 4) std::sort(keys.rbegin(), keys.rend());
    const int keyless = 1 + static_cast<int>(random() % 3);
    for (int j = 0; j < keyless; ++j) keys[random() % keys.size()] = std::nullopt;
    ExpectSameAfterEveryPass("long round " + std::to_string(round), keys);
  }
}

// Keys that agree in their first bytes and differ only further on (long names, the same name
// twice), in runs of a few and of many, with and without records of no category.
TEST(ExchangePassesTest, SameFileAsThePlainSortWhereKeysShareTheirFirstBytes) {
  std::mt19937 random(41);
  const char* tails[] = {"", " ", "A", "B", "AB", "A ", "\x01"};
  for (int round = 0; round < 12; ++round) {
    const int n = round < 6 ? 6 : 45;
    std::vector<Key> keys;
    for (int i = 0; i < n; ++i) {
      const std::string head = random() % 5 == 0 ? "OTHERNAM" : "SAMEHEAD";
      keys.push_back(head + tails[random() % std::size(tails)]);
    }
    if (round % 3 == 2) keys[random() % keys.size()] = std::nullopt;
    ExpectSameAfterEveryPass("shared heads round " + std::to_string(round), keys);
  }
}

// Large enough that short stretches are made pass by pass between the worked-out ones.
TEST(ExchangePassesTest, SameFileAsThePlainSortOnALargeFileAtSomePasses) {
  std::mt19937 random(29);
  for (int round = 0; round < 3; ++round) {
    const int n = 1500;
    std::vector<Key> keys;
    for (int i = 0; i < n; ++i) keys.push_back("K" + std::to_string(100000 + random() % 5000));
    for (int j = 0; j < 1 + round * 4; ++j) keys[random() % keys.size()] = std::nullopt;
    for (const long long passes : {1LL, 7LL, 100LL, 733LL, n - 1LL, n + 0LL}) {
      const Bubbled want = PlainBubble(keys, passes);
      const Bubbled got = Modelled(keys, passes);
      EXPECT_EQ(got.order, want.order) << "round " << round << " after " << passes << " passes";
      EXPECT_EQ(got.lastRead, want.lastRead) << "round " << round << " after " << passes;
    }
  }
}

class ResortTest : public testing_support::AppFixture {
 protected:
  ResortTest() {
    UseDataDirectory("DATA");
    terminal.KeepSnapshots(true);
    // Every pass seems to take as long as the keyboard is left alone, so each one looks.
    clock.StepEachReading(platform::KeyWatch::kIntervalMicros);
  }
  void Store(const std::vector<data::ContactRecord>& records) {
    WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(records));
  }
  std::string Stored() const { return ReadHostFile("DATA/CONTACTS.DAT"); }

  static std::vector<Key> KeysOf(const std::vector<data::ContactRecord>& records) {
    std::vector<Key> keys;
    for (const auto& r : records) {
      std::string key;
      if (data::SortKeyText(r, key))
        keys.push_back(key);
      else
        keys.push_back(std::nullopt);
    }
    return keys;
  }
  static std::vector<data::ContactRecord> Arranged(const std::vector<data::ContactRecord>& records,
                                                   const std::vector<int>& order) {
    std::vector<data::ContactRecord> out;
    for (int i : order) out.push_back(records[static_cast<std::size_t>(i)]);
    return out;
  }
  // Runs the re-sort with keys waiting for its polls: the first three are dropped at the start
  // of passes 1 to 3, the Esc is seen at the start of pass 4.
  void ResortStoppingAtPass(int pass) {
    for (int i = 1; i < pass; ++i) terminal.Add(platform::Char('x'));
    terminal.Add(keys::kEsc);
    contacts::ResortContacts(*app);
  }
};

TEST_F(ResortTest, EdgeCaseKeysEndInTheirOrder) {
  // Keys that differ only in case compare equal and keep their order; a leading blank sorts
  // first; the 20-column individual ACME is a prefix of the 40-column organization ACME.
  const std::vector<data::ContactRecord> records = {
      Organization('2', "ACME"),
      Person('1', "smith", "Ann"),
      Person('3', "ACME", "Al"),
      Person('1', "Alpha", "Bo"),
      Person('1', " Zoo", "Zed"),
      Person('3', "SMITH", "Bob"),
      Organization('4',
                   "\x82"
                   "cole"),  // e-acute: upper-cased to 90h, above every letter
      Person('1', "Smith", "Cy")};
  Store(records);
  terminal.Add(platform::Char('q'));  // dropped by the first pass
  contacts::ResortContacts(*app);
  EXPECT_EQ(Stored(), RecordBytes(Arranged(records, {4, 2, 0, 3, 1, 5, 7, 6})))
      << "stored case unchanged, equal keys in their old order";
  EXPECT_EQ(RowText(20, 37, 7), " DONE! ");
}

TEST_F(ResortTest, BoxesProgressAndDone) {
  auto records = testing_support::GenerateContacts(12);
  std::reverse(records.begin(), records.end());
  Store(records);
  contacts::ResortContacts(*app);
  ASSERT_EQ(terminal.Snapshots().size(), 1u) << "one pause and no key read";
  const platform::Screen& s = terminal.Snapshots().back();
  EXPECT_EQ(s.At(12, 18), (Cell{201, 4, 15}));
  EXPECT_EQ(s.At(14, 62), (Cell{188, 4, 15}));
  EXPECT_EQ(s.Text(13, 22, 34), "Hold on while file is re-sorted...");
  EXPECT_EQ(s.Text(14, 26, 28), " <ESC> to stop at next pass ");
  EXPECT_EQ(s.At(14, 26), (Cell{' ', 4, 15}));
  EXPECT_EQ(s.At(14, 25), (Cell{205, 4, 15})) << "the bottom edge around the text";
  EXPECT_EQ(s.At(16, 18), (Cell{201, 1, 15}));
  EXPECT_EQ(s.At(18, 62), (Cell{188, 1, 15}));
  EXPECT_EQ(s.Text(17, 22, 24), "pass number  12  of  12 ");
  EXPECT_EQ(s.At(17, 22), (Cell{'p', 1, 15}));
  EXPECT_EQ(s.At(17, 46).ch, 0) << "nothing behind the line";
  EXPECT_EQ(s.Text(20, 37, 7), " DONE! ");
  EXPECT_EQ(s.At(20, 38), (Cell{'D', 1, 15}));
  EXPECT_EQ(terminal.SnapshotBeeps().back(), 1) << "the beep comes before the pause";
  EXPECT_EQ(terminal.PausedMs(), 2000);
  EXPECT_EQ(fs->OpenCount(), 0);

  const Bubbled sorted = PlainBubble(KeysOf(records), 12);
  EXPECT_EQ(Stored(), RecordBytes(Arranged(records, sorted.order)));
  EXPECT_EQ(std::memcmp(&app->currentRecord, &records[static_cast<std::size_t>(sorted.lastRead)],
                        sizeof(data::ContactRecord)),
            0)
      << "the transfer buffer keeps the last record read";
}

TEST_F(ResortTest, NoneOrOneRecordIsDoneAtOnce) {
  for (int n : {0, 1}) {
    SCOPED_TRACE("n = " + std::to_string(n));
    screen.Color(7, 0);
    screen.Cls();
    const auto records = testing_support::GenerateContacts(n);
    Store(records);
    app->currentRecord = Person('1', "Buffer", "Kept");
    const data::ContactRecord before = app->currentRecord;
    const int beeps = terminal.Beeps();
    contacts::ResortContacts(*app);
    EXPECT_EQ(RowText(20, 37, 7), " DONE! ");
    EXPECT_EQ(RowText(17, 22, 11), std::string(11, ' ')) << "no comparison, no progress line";
    EXPECT_EQ(terminal.Beeps(), beeps + 1);
    EXPECT_EQ(Stored(), RecordBytes(records));
    EXPECT_EQ(std::memcmp(&app->currentRecord, &before, sizeof before), 0) << "nothing read";
  }
}

TEST_F(ResortTest, EscTypedAheadLeavesTheFileAlone) {
  // A file of one record makes its one pass too, and that pass looks at the keyboard.
  for (const int count : {9, 1}) {
    auto records = testing_support::GenerateContacts(count);
    std::reverse(records.begin(), records.end());
    Store(records);
    ResortStoppingAtPass(1);
    EXPECT_EQ(Stored(), RecordBytes(records)) << count;
    EXPECT_EQ(RowText(20, 37, 7), std::string(7, ' ')) << count << ": no DONE";
    EXPECT_EQ(RowText(17, 22, 11), std::string(11, ' '))
        << count << ": stopped before the first comparison";
    EXPECT_EQ(terminal.Pending(), 0u) << count;
    EXPECT_EQ(terminal.Beeps(), 0) << count;
    EXPECT_EQ(terminal.PausedMs(), 0) << count;
    EXPECT_EQ(fs->OpenCount(), 0) << count;
  }
}

TEST_F(ResortTest, EscAtPassFourKeepsThreePasses) {
  auto records = testing_support::GenerateContacts(12, 5);
  std::reverse(records.begin(), records.end());
  std::rotate(records.begin(), records.begin() + 4, records.end());
  Store(records);
  ResortStoppingAtPass(4);
  const Bubbled three = PlainBubble(KeysOf(records), 3);
  EXPECT_EQ(Stored(), RecordBytes(Arranged(records, three.order)));
  EXPECT_NE(Stored(), RecordBytes(Arranged(records, PlainBubble(KeysOf(records), 4).order)))
      << "the case must tell three passes from four";
  EXPECT_EQ(RowText(17, 22, 23), "pass number  3  of  12 ");
  EXPECT_EQ(RowText(20, 37, 7), std::string(7, ' '));
  EXPECT_EQ(terminal.Beeps(), 0);
  EXPECT_EQ(std::memcmp(&app->currentRecord, &records[static_cast<std::size_t>(three.lastRead)],
                        sizeof(data::ContactRecord)),
            0);
}

TEST_F(ResortTest, RecordOfNoCategoryComesOutAsThePassesLeaveIt) {
  auto records = testing_support::GenerateContacts(10, 3);
  std::reverse(records.begin(), records.end());
  records[4].category[0] = '7';
  std::memset(&records[7], 0, sizeof records[7]);
  for (int pass : {3, 11}) {
    SCOPED_TRACE("Esc at pass " + std::to_string(pass));
    Store(records);
    ResortStoppingAtPass(pass);  // pass 11 is beyond the last: the sort runs to its end
    const Bubbled want = PlainBubble(KeysOf(records), pass - 1);
    EXPECT_EQ(Stored(), RecordBytes(Arranged(records, want.order)));
    EXPECT_EQ(std::memcmp(&app->currentRecord, &records[static_cast<std::size_t>(want.lastRead)],
                          sizeof(data::ContactRecord)),
              0);
    terminal.Add(platform::Char('x'));  // take the Esc that a full sort left unread
    while (terminal.Pending()) terminal.PollKey();
  }
}

TEST_F(ResortTest, OnlyMovedRecordsAreWritten) {
  // A last record that is only partly there stays as it is unless it has to move.
  auto records = testing_support::GenerateContacts(6);
  std::swap(records[0], records[1]);
  std::string bytes = RecordBytes(records).substr(0, 5 * 418 + 300);
  WriteHostFile("DATA/CONTACTS.DAT", bytes);
  contacts::ResortContacts(*app);
  std::swap(records[0], records[1]);
  EXPECT_EQ(Stored(), RecordBytes(records).substr(0, 5 * 418 + 300));

  // Moved, it is written whole, its missing bytes as zeros.
  std::rotate(records.begin(), records.begin() + 5, records.end());
  bytes = RecordBytes(records).substr(0, 5 * 418 + 300);
  WriteHostFile("DATA/CONTACTS.DAT", bytes);
  contacts::ResortContacts(*app);
  std::string whole = bytes + std::string(118, '\0');
  data::ContactRecord last;
  std::memcpy(&last, whole.data() + 5 * 418, sizeof last);
  std::rotate(records.begin(), records.begin() + 1, records.end());
  records[4] = last;
  EXPECT_EQ(Stored().size(), 6u * 418);
  EXPECT_EQ(Stored().substr(0, 5 * 418), RecordBytes(records).substr(0, 5 * 418));
}

TEST_F(ResortTest, AFileWrittenInSeveralPiecesEndsAsItDid) {
  // Past the first megabyte the file goes out in pieces: its records in their new order and
  // its short last record, cut where it was cut, whichever piece that falls in.
  const std::size_t n = 6000;
  auto records = testing_support::GenerateContacts(static_cast<int>(n));
  std::sort(records.begin(), records.end() - 1, [](const auto& a, const auto& b) {
    std::string ka, kb;
    data::SortKeyText(a, ka);
    data::SortKeyText(b, kb);
    return data::CompareKeys(ka, kb) < 0;
  });
  std::swap(records[0], records[n - 2]);
  const std::size_t cut = (n - 1) * 418 + 300;
  WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(records).substr(0, cut));
  const std::vector<Key> keys = KeysOf(records);
  const std::vector<int> order = Modelled(keys, static_cast<long long>(n) - 1).order;
  ASSERT_EQ(order.back(), static_cast<int>(n) - 1) << "the short record must keep its place";
  contacts::ResortContacts(*app);
  EXPECT_EQ(Stored(), RecordBytes(Arranged(records, order)).substr(0, cut));
}

TEST_F(ResortTest, F5OnTheMainScreenRunsIt) {
  const std::vector<data::ContactRecord> records = {
      Person('1', "Cole", "C"), Person('1', "Bell", "B"), Person('1', "Able", "A")};
  Store(records);
  terminal.Add(keys::F(5));
  terminal.Type("xyz");  // taken and dropped at the start of the three passes
  terminal.Add({keys::kEsc, keys::kEnter});
  shell::RunMainScreen(*app);
  EXPECT_EQ(Stored(), RecordBytes({records[2], records[1], records[0]}));
  const auto& shots = terminal.Snapshots();
  ASSERT_GE(shots.size(), 3u);
  EXPECT_EQ(shots[1].Text(20, 37, 7), " DONE! ");
  EXPECT_EQ(shots[2].Text(3, 5, 4), "Able") << "the main screen drawn again, sorted";
}

TEST_F(ResortTest, LooksAtTheKeyboardByTheClockAndStopsAfterThePassOfTheEsc) {
  // The clock moves a step before every reading, and the re-sort reads it once a pass, so
  // pass p starts at p steps. An Esc typed at a moment comes during the pass then running and
  // is seen at the next look: at the next pass when a pass takes the whole interval, within
  // an interval's passes when it takes less, and at the last pass always. Keys typed ahead
  // are taken one a pass, however fast the passes go.
  constexpr long long kCount = 800;
  constexpr std::int64_t kInterval = platform::KeyWatch::kIntervalMicros;
  auto records = testing_support::GenerateContacts(static_cast<int>(kCount));
  std::shuffle(records.begin(), records.end(), std::mt19937(5));
  struct Case {
    const char* name;
    std::int64_t step;
    std::optional<std::int64_t> escAt;
    long long passesKept;  // kCount when the sort runs to its end
    std::string_view typedAhead = {};
  } cases[] = {
      {"no key, a pass of a millisecond", 1000, std::nullopt, kCount},
      {"Esc in pass 3, a pass of a whole interval", kInterval, 3 * kInterval + 1, 3},
      {"Esc in pass 401, looked at in pass 421", 1000, 401 * 1000 + 500, 420},
      {"Esc in pass 795, seen by the last look", 1000, 795 * 1000 + 500, kCount - 1},
      {"x, y, z and Esc typed ahead, the clock standing", 0, std::nullopt, 3, "xyz\x1b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    screen.Color(7, 0);
    screen.Cls();
    Store(records);
    platform::ScriptedClock passClock{platform::Date{12, 23, 2026}};
    passClock.StepEachReading(c.step);
    platform::ScriptedTerminal keyboard{screen};
    app::App timed(screen, keyboard, *fs, passClock);
    timed.dataPath = app->dataPath;
    if (c.escAt) keyboard.AddAt(passClock, *c.escAt, keys::kEsc);
    keyboard.Type(c.typedAhead);
    contacts::ResortContacts(timed);

    // A look that finds a key may be followed by one more at once.
    const long long worked = passClock.Now();
    EXPECT_LE(keyboard.Polls(),
              worked / kInterval + 2 + static_cast<long long>(c.typedAhead.size()))
        << "once an interval, and the end";
    EXPECT_EQ(keyboard.Pending(), 0u) << "the Esc was seen";
    const Bubbled want = PlainBubble(KeysOf(records), c.passesKept);
    EXPECT_TRUE(Stored() == RecordBytes(Arranged(records, want.order)))
        << "the file after " << c.passesKept << " passes";
    const std::string shown = " " + std::to_string(c.passesKept) + " ";
    EXPECT_EQ(RowText(17, 22, 12 + static_cast<int>(shown.size())), "pass number " + shown)
        << "the progress of the last pass made";
    EXPECT_EQ(RowText(20, 37, 7), c.passesKept == kCount ? " DONE! " : std::string(7, ' '));
  }
}

}  // namespace
