/*
 * Puts one record into a stored contact file through InsertRecordInOrder and checks both the
 * resulting bytes and the writes that produced them. The fixture builds a second App, run, on a
 * DosFs that stands on the logging host, with drive C mapped to the fixture's root so that both
 * apps see the same files. Insert prepares the file, hands over the new record in currentRecord
 * and empties the log just before the call; Names and Written are read after it. The full-disk
 * test sets a size limit on the same host.
 */
#include "contacts/insert_in_order.h"

#include <cerrno>
#include <cstring>

#include <gtest/gtest.h>

#include "platform/host.h"
#include "support/app_fixture.h"
#include "support/forwarding_host.h"
#include "support/generator.h"

namespace {

using data::ContactRecord;
using platform::Cell;
using testing_support::Organization;
using testing_support::Person;
using testing_support::RecordBytes;

// The real host, noting the offset of every write, so that a test sees which records the
// insert wrote.
class WriteLog final : public testing_support::ForwardingHost {
 public:
  std::vector<long long> offsets;
  // A negative value means no limit; otherwise it is the size in bytes that no write may pass,
  // whichever file it goes to.
  long long fullAt = -1;

  // A refused write is not logged and does not reach the real host. With fullAt at 1254, 418 bytes
  // at offset 836 end exactly on the limit and pass, while 418 bytes at 1254 would end at 1672 and
  // fail.
  platform::HostResult<std::size_t> Pwrite(int fd, std::span<const char> b, long long o) override {
    // A full disk refuses what would grow the file beyond its size.
    if (fullAt >= 0 && o + static_cast<long long>(b.size()) > fullAt)
      return platform::HostResult<std::size_t>::Failure(ENOSPC);
    offsets.push_back(o);
    return real_.Pwrite(fd, b, o);
  }
};

// The name that tells a record in a test: last name or organization, trimmed.
std::string Name(const data::ContactRecord& r) {
  const bool individual = r.category[0] == '1' || r.category[0] == '3';
  return data::Trim(individual ? data::FieldText(r.lastName) : data::FieldText(r.organization));
}

class InsertInOrderTest : public testing_support::AppFixture {
 protected:
  InsertInOrderTest() {
    UseDataDirectory("DATA");
    platform::FsSettings settings;
    settings.drives['C'] = Root().string();
    loggedFs = std::make_unique<platform::DosFs>(log, settings);
    run = std::make_unique<app::App>(screen, terminal, *loggedFs, clock);
    run->dataPath = app->dataPath;
  }
  // An empty list writes no file but does not remove one either, so a caller that wants the file
  // missing must delete it first.
  void Insert(const std::vector<data::ContactRecord>& file, const data::ContactRecord& added) {
    if (!file.empty()) WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(file));
    run->currentRecord = added;
    log.offsets.clear();
    contacts::InsertRecordInOrder(*run);
  }
  std::vector<std::string> Names() const {
    const std::string bytes = ReadHostFile("DATA/CONTACTS.DAT");
    EXPECT_EQ(bytes.size() % sizeof(data::ContactRecord), 0u);
    std::vector<std::string> names;
    // The bound stops in front of an incomplete record at the end, which the size check above has
    // already reported.
    for (std::size_t at = 0; at + sizeof(data::ContactRecord) <= bytes.size();
         at += sizeof(data::ContactRecord)) {
      data::ContactRecord r;
      std::memcpy(&r, bytes.data() + at, sizeof r);
      names.push_back(Name(r));
    }
    return names;
  }
  // The record numbers that were written, in order.
  std::vector<long long> Written() const {
    // Integer division turns a start offset into a record number: 0 gives 1 and 1254 gives 4. A
    // single write of a whole new file starts at 0 and therefore counts as {1}, however many
    // records it holds.
    std::vector<long long> numbers;
    for (long long offset : log.offsets) numbers.push_back(offset / 418 + 1);
    return numbers;
  }

  // Members are destroyed in reverse order, so run goes before loggedFs and loggedFs before the
  // host it was built on. Keep this order.
  WriteLog log;
  std::unique_ptr<platform::DosFs> loggedFs;
  std::unique_ptr<app::App> run;
};

TEST_F(InsertInOrderTest, PlacesTheRecordInFrontOfTheFirstKeyNotSmaller) {
  const std::vector<data::ContactRecord> three = {Organization('2', "ACME PLUMBING"),
                                                  Person('1', "BAKER", "Bob"),
                                                  Organization('4', "CITY LIBRARY")};
  const struct {
    const char* name;
    std::vector<data::ContactRecord> file;
    data::ContactRecord added;
    std::vector<std::string> order;
    // Where the writes started: {1} for a file written anew from its beginning, {4} for a record
    // appended behind the three stored ones.
    std::vector<long long> written;
  } cases[] = {
      {"into a missing file", {}, Person('1', "Smith", "Ann"), {"Smith"}, {1}},
      {"before an equal key, between organizations",
       three,
       Person('3', "baker", "Ann"),
       {"ACME PLUMBING", "baker", "BAKER", "CITY LIBRARY"},
       {1}},
      {"above every key: appended, nothing rewritten",
       three,
       Organization('2', "ZOO"),
       {"ACME PLUMBING", "BAKER", "CITY LIBRARY", "ZOO"},
       {4}},
      {"a blank key goes first",
       three,
       Person('1', "", "Nobody"),
       {"", "ACME PLUMBING", "BAKER", "CITY LIBRARY"},
       {1}},
      {"leading blanks do not count",
       three,
       Person('1', "   BRAVO", "Ann"),
       {"ACME PLUMBING", "BAKER", "BRAVO", "CITY LIBRARY"},
       {1}},
      {"an organization sorts by its name",
       three,
       Organization('4', "Bakery"),
       {"ACME PLUMBING", "BAKER", "Bakery", "CITY LIBRARY"},
       {1}},
  };
  for (const auto& c : cases) {
    // Without this the first case would find a file, and a later one could inherit the result of
    // the case before it.
    std::filesystem::remove(HostFile("DATA/CONTACTS.DAT"));
    Insert(c.file, c.added);
    EXPECT_EQ(Names(), c.order) << c.name;
    EXPECT_EQ(Written(), c.written)
        << c.name << ": one write, of the record at the end or of the new file whole";
    EXPECT_FALSE(HostFileExists("DATA/TEMPINS.$$$")) << c.name;
    EXPECT_EQ(loggedFs->OpenCount(), 0) << c.name;
  }
}

TEST_F(InsertInOrderTest, AFullDiskLosesNoRecord) {
  const std::vector<data::ContactRecord> three = {Organization('2', "ACME PLUMBING"),
                                                  Person('1', "BAKER", "Bob"),
                                                  Organization('4', "CITY LIBRARY")};
  WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(three));
  // The limit is the size of the present file. The new file needs 4 * 418 = 1672 bytes, so writing
  // it must fail.
  log.fullAt = 3 * 418;
  run->currentRecord = Person('3', "baker", "Ann");
  try {
    contacts::InsertRecordInOrder(*run);
    FAIL() << "the full disk went unnoticed";
  } catch (const platform::DosError& error) {
    EXPECT_EQ(error.Number(), 61);
  }
  // The error left the insert midway, so whatever is still open is closed before the contact file
  // is compared.
  loggedFs->CloseAll();
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), RecordBytes(three));
  EXPECT_FALSE(HostFileExists("DATA/TEMPINS.$$$")) << "the part written is removed";
}

TEST_F(InsertInOrderTest, RecordsMoveWholeAndTheReadBufferHoldsTheLastRecordRead) {
  const auto file = testing_support::GenerateContacts(6);
  // A blank last name sorts in front, so the wanted file is simply the new record followed by the
  // old six. The note text shows that fields outside the key travel too.
  data::ContactRecord added = Person('1', "", "First");
  data::SetField(added.notes1, "the new one");
  Insert(file, added);
  std::vector<data::ContactRecord> want = file;
  want.insert(want.begin(), added);
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), RecordBytes(want));
  // currentRecord brought the new record in, but the insert reads the old file through the same
  // buffer. A caller can't expect to find the new record there afterwards.
  EXPECT_EQ(std::memcmp(&run->currentRecord, &file.back(), sizeof(data::ContactRecord)), 0);
}

TEST_F(InsertInOrderTest, ShowsItsNoteAndPausesASecond) {
  terminal.KeepSnapshots(true);
  Insert({}, Person('1', "Smith", "Ann"));
  ASSERT_EQ(terminal.Snapshots().size(), 1u);
  const platform::Screen& s = terminal.Snapshots().front();
  EXPECT_EQ(s.Text(13, 20, 41), "Hold on... placing new record in order...");
  // The frame leaves one column on each side of the text: border in 18, text in 20 to 60, border
  // in 62.
  EXPECT_EQ(s.At(12, 18), (Cell{201, 4, 15}));
  EXPECT_EQ(s.At(14, 62), (Cell{188, 4, 15}));
  EXPECT_EQ(terminal.PausedMs(), 1000);
}

}  // namespace
