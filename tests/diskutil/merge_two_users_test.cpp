// Two users on one data directory while one of them merges: what the other one saves in the
// meantime waits until the merged file is in place and then goes into it, instead of into
// the file that the merge replaces. Each user has a file layer of its own, so their locks
// meet as two processes' locks would; the other user works on a thread of its own.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "contacts/delete_record.h"
#include "contacts/insert_in_order.h"
#include "data/record_file.h"
#include "diskutil/merge.h"
#include "keywords/keyword_files.h"
#include "support/app_fixture.h"
#include "support/foreign_lock.h"
#include "support/forwarding_terminal.h"
#include "support/generator.h"

namespace {

using data::ContactRecord;
using testing_support::Person;
using testing_support::RecordBytes;

// The scripted terminal, with something to do when the program first pauses.
class PauseHookTerminal final : public testing_support::ForwardingTerminal {
 public:
  using ForwardingTerminal::ForwardingTerminal;
  std::function<void()> onFirstPause;

  void Pause(int delayMs) override {
    if (onFirstPause) std::exchange(onFirstPause, {})();
    ForwardingTerminal::Pause(delayMs);
  }
};

// Another copy of the program on the same directory, waiting out a held file as the note of
// a file in use does.
struct OtherUser : testing_support::OtherUser {
  OtherUser(const std::filesystem::path& root, const std::string& dataPath)
      : testing_support::OtherUser(root, dataPath) {
    fs.SetRetryHook([this](const platform::DosError&) {
      waited = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      return platform::RetryAnswer::kRetry;
    });
  }
  std::atomic<bool> waited = false;
  std::atomic<bool> done = false;
};

std::vector<std::string> Sorted(const std::vector<data::ContactRecord>& records) {
  std::vector<std::string> bytes;
  for (const data::ContactRecord& r : records) bytes.push_back(RecordBytes({r}));
  std::sort(bytes.begin(), bytes.end());
  return bytes;
}

std::vector<std::string> SortedRecordsOf(const std::string& file) {
  std::vector<std::string> bytes;
  for (std::size_t at = 0; at + sizeof(data::ContactRecord) <= file.size();
       at += sizeof(data::ContactRecord))
    bytes.push_back(file.substr(at, sizeof(data::ContactRecord)));
  std::sort(bytes.begin(), bytes.end());
  return bytes;
}

class MergeTwoUsersTest : public testing_support::AppFixture {};

TEST_F(MergeTwoUsersTest, AnEditAnAdditionAndADeletionDuringTheMergeAreAllKept) {
  MapFloppy();
  UseDataDirectory("DATA");
  std::vector<data::ContactRecord> current = testing_support::GenerateContacts(20, 3);
  const std::vector<data::ContactRecord> incoming = testing_support::GenerateContacts(8, 11);
  WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(current));
  WriteHostFile("DATA/KEYWORDS.DAT", keyword_tests::KeywordBytes({"golf"}));
  WriteHostFile("FLOPPY/CONTACTS.BAK", RecordBytes(incoming));
  WriteHostFile("FLOPPY/KEYWORDS.BAK", keyword_tests::KeywordBytes({"chess"}));

  PauseHookTerminal hooked(terminal);
  app::App merging(screen, hooked, *fs, clock);
  merging.dataPath = app->dataPath;
  fs->SetRetryHook([](const platform::DosError&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return platform::RetryAnswer::kRetry;
  });

  OtherUser other(Root(), app->dataPath);
  data::ContactRecord edited = current[3];
  data::SetField(edited.fax, "555-0199");
  const data::ContactRecord added = Person('1', "Newcomer", "Nina", "added by the other user");
  const data::ContactRecord deleted = current[7];
  std::jthread otherThread;  // joined on the way out, whatever the merge throws
  // While the merge shows "Added N entries...", it has copied the contacts and not yet put
  // the merged file in place: the other user saves an edit, adds and deletes then.
  bool heldAtTheNote = false;
  hooked.onFirstPause = [&] {
    heldAtTheNote = !testing_support::ForeignLock::CanLock(HostFile("DATA/CONTACTS.DAT").string(),
                                                           platform::LockKind::kRead);
    otherThread = std::jthread([&] {
      app::App& b = other.app;
      data::ContactFile::Open(b, 1);
      const long long at = data::FindRecordAgain(b, 1, 4, current[3]);
      if (at > 0) data::ContactFile::Write(b, 1, at, edited);
      b.fs.CloseAll();
      b.currentRecord = added;
      contacts::InsertRecordInOrder(b);
      contacts::DeleteRecord(b, 8, &deleted);
      other.done = true;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!other.waited && !other.done && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  };
  terminal.Type("yaB");
  diskutil::MergeFloppyFiles(merging);
  otherThread.join();
  fs->SetRetryHook({});

  EXPECT_TRUE(heldAtTheNote) << "the contact file is held while the note shows";
  EXPECT_TRUE(other.waited) << "the other user met the held contact file";
  // The merge has added every incoming record (their names differ from the current ones).
  std::vector<data::ContactRecord> want = incoming;
  current[3] = edited;
  current.erase(current.begin() + 7);
  current.push_back(added);
  want.insert(want.end(), current.begin(), current.end());
  EXPECT_EQ(SortedRecordsOf(ReadHostFile("DATA/CONTACTS.DAT")), Sorted(want));
  EXPECT_FALSE(HostFileExists("DATA/CONTACTS.OLD"));
}

}  // namespace
