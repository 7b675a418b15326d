// Every command that changes the contact file, stopped at each of its file-changing calls in
// turn (a kill, a closed terminal, a power cut): the file read afresh afterwards is the one
// before the command or the one after it, every record in it exactly once.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "contacts/delete_record.h"
#include "contacts/edit_record.h"
#include "contacts/insert_in_order.h"
#include "contacts/resort.h"
#include "platform/key.h"
#include "support/app_fixture.h"
#include "support/crash_check.h"
#include "support/generator.h"

namespace {

namespace keys = platform::keys;
using data::ContactRecord;
using platform::Key;
using testing_support::CrashCase;
using testing_support::Organization;
using testing_support::Person;
using testing_support::RecordBytes;

// Three dozen contacts in the file's order: people and organizations by their names.
std::vector<data::ContactRecord> InOrder() {
  std::vector<data::ContactRecord> records;
  for (int i = 0; i < 36; ++i) {
    const std::string name =
        std::string(1, static_cast<char>('B' + i / 2)) + "ROWN" + std::to_string(10 + i);
    records.push_back(
        i % 3 == 2 ? Organization('2', name + " LTD", "555-01" + std::to_string(i))
                   : Person(i % 2 == 0 ? '1' : '3', name, "Pat", "555-01" + std::to_string(i)));
  }
  return records;
}

// The form's keys that type text over the field on a row (4 last name, 7 phone).
std::vector<Key> Fill(int row, std::string_view text) {
  std::vector<Key> k(static_cast<std::size_t>(row - 3), keys::kDown);
  k.push_back(keys::kEnter);
  for (char c : text) k.push_back(platform::Char(c));
  k.push_back(keys::kEnter);
  return k;
}

std::vector<Key> Then(std::vector<Key> k, std::initializer_list<Key> more) {
  k.insert(k.end(), more);
  return k;
}

class ContactsCrashTest : public testing_support::AppFixture {
 protected:
  ContactsCrashTest() { UseDataDirectory("DATA"); }
  testing_support::CrashCheck Check() {
    platform::FsSettings settings;
    settings.drives['C'] = Root().string();
    return testing_support::CrashCheck(Root(), settings, app->dataPath);
  }
  std::function<void()> Arrange(std::vector<data::ContactRecord> records) {
    return [this, records] {
      WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(records));
      std::filesystem::remove(HostFile("DATA/TEMPSORT.$$$"));
      std::filesystem::remove(HostFile("DATA/TEMPINS.$$$"));
      std::filesystem::remove(HostFile("DATA/TEMP.$$$"));
    };
  }
};

TEST_F(ContactsCrashTest, EveryWritingCommandLeavesTheOldFileOrTheNew) {
  const std::vector<data::ContactRecord> sorted = InOrder();
  std::vector<data::ContactRecord> reversed(sorted.rbegin(), sorted.rend());
  std::vector<data::ContactRecord> shuffled = sorted;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(5));
  auto insert = [](data::ContactRecord record) {
    return [record](app::App& a) {
      a.currentRecord = record;
      contacts::InsertRecordInOrder(a);
    };
  };
  auto edit = [](long long recordNo) {
    return [recordNo](app::App& a) { contacts::EditRecord(a, recordNo); };
  };
  const std::vector<CrashCase> cases = {
      {"new entry at the front", Arrange(sorted), {}, insert(Person('1', "AARON", "Al")), {}, {}},
      {"new entry in the middle", Arrange(sorted), {}, insert(Person('3', "HROWN", "Hal")), {}, {}},
      {"new entry at the end", Arrange(sorted), {}, insert(Person('1', "ZZZ", "Zed")), {}, {}},
      {"edit", Arrange(sorted), Then(Fill(7, "555-7777"), {keys::F(2)}), edit(5), {}, {}},
      {"edit with the re-sort",
       Arrange(sorted),
       Then(Fill(4, "ZEBRA"), {keys::F(2), platform::Char('y')}),
       edit(3),
       {Then(Fill(4, "ZEBRA"), {keys::F(2), platform::Char('n')})},
       {}},
      {"re-sort of a reversed file",
       Arrange(reversed),
       {},
       [](app::App& a) { contacts::ResortContacts(a); },
       {{platform::Char('x'), platform::Char('x'), keys::kEsc}},
       {}},
      {"re-sort of a shuffled file",
       Arrange(shuffled),
       {},
       [](app::App& a) { contacts::ResortContacts(a); },
       {},
       {}},
      {"delete", Arrange(shuffled), {}, [](app::App& a) { contacts::DeleteRecord(a, 17); }, {}, {}},
  };
  testing_support::CrashCheck check = Check();
  for (CrashCase c : cases) {
    c.files = {"DATA/CONTACTS.DAT"};
    // An append and an edit write their one record in one call (see CrashCase::torn).
    c.torn = c.name != "new entry at the end" && c.name.rfind("edit", 0) != 0;
    check.ExpectOldOrNewAtEveryStop(c);
    check.ExpectOldOrNewAfterPowerLoss(c);
  }
}

}  // namespace
