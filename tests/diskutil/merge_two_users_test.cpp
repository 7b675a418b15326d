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
#include "diskutil/merge_files.h"
#include "keywords/keyword_files.h"
#include "shell/error_handling.h"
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

// Lets go of another user's lock once the program has waited so long, in the terminal's
// virtual time, and keeps the screen of the first wait.
class LetGoAfter final : public testing_support::ForwardingTerminal {
 public:
  LetGoAfter(platform::Terminal& inner, const platform::Screen& screen,
             testing_support::ForeignLock& lock, int afterMs)
      : ForwardingTerminal(inner), screen_(screen), lock_(lock), afterMs_(afterMs) {}
  void Pause(int delayMs) override {
    if (waitedMs_ == 0) firstWait = screen_;
    waitedMs_ += delayMs;
    if (waitedMs_ >= afterMs_ && !released) {
      lock_.Release();
      released = true;
    }
    ForwardingTerminal::Pause(delayMs);
  }
  std::optional<platform::Screen> firstWait;
  bool released = false;

 private:
  const platform::Screen& screen_;
  testing_support::ForeignLock& lock_;
  int afterMs_;
  int waitedMs_ = 0;
};

// The merge once ended in error 70 with one file merged and the other not; the public merge
// files in "Access denied". Each waits behind the note, as every command does, and then does
// all of its work.
TEST_F(MergeTwoUsersTest, TheMergeAndThePublicMergeFilesWaitForEitherFileHeld) {
  MapFloppy();
  UseDataDirectory("DATA");
  const std::vector<data::ContactRecord> current = testing_support::GenerateContacts(6, 3);
  const std::vector<data::ContactRecord> incoming = testing_support::GenerateContacts(4, 11);
  const struct {
    const char* name;
    const char* held;
    std::function<void(app::App&)> command;
    const char* keys;
  } cases[] = {
      {"merge, contacts held", "DATA/CONTACTS.DAT", diskutil::MergeFloppyFiles, "yaB"},
      {"merge, keywords held", "DATA/KEYWORDS.DAT", diskutil::MergeFloppyFiles, "yaB"},
      {"public merge files, contacts held", "DATA/CONTACTS.DAT",
       [](app::App& a) { diskutil::WriteMergeFiles(a, "contacts.dat"); }, "a"},
      {"public merge files, keywords held", "DATA/KEYWORDS.DAT",
       [](app::App& a) { diskutil::WriteMergeFiles(a, "contacts.dat"); }, "a"},
  };
  auto arrange = [&] {
    std::filesystem::remove_all(HostFile("FLOPPY"));
    WriteHostFile("DATA/CONTACTS.DAT", RecordBytes(current));
    WriteHostFile("DATA/KEYWORDS.DAT", keyword_tests::KeywordBytes({"golf"}));
    WriteHostFile("FLOPPY/CONTACTS.BAK", RecordBytes(incoming));
    WriteHostFile("FLOPPY/KEYWORDS.BAK", keyword_tests::KeywordBytes({"chess"}));
  };
  const std::vector<std::string> files = {"DATA/CONTACTS.DAT", "DATA/KEYWORDS.DAT",
                                          "FLOPPY/CONTACTS.MER", "FLOPPY/KEYWORDS.MER"};
  auto read = [&] {
    std::vector<std::string> contents;
    for (const std::string& file : files)
      contents.push_back(HostFileExists(file) ? ReadHostFile(file) : "(missing)");
    return contents;
  };
  for (const auto& c : cases) {
    // What the command leaves when nobody holds anything.
    arrange();
    terminal.Type(c.keys);
    c.command(*app);
    const std::vector<std::string> alone = read();

    arrange();
    testing_support::ForeignLock other(HostFile(c.held).string(), platform::LockKind::kWrite);
    LetGoAfter letGo(terminal, screen, other, 3000);
    app::App waiting(screen, letGo, *fs, clock);
    waiting.dataPath = app->dataPath;
    shell::InstallSharedFileRetry(waiting);
    terminal.Type(c.keys);
    c.command(waiting);
    fs->SetRetryHook({});
    EXPECT_TRUE(letGo.released) << c.name << ": the command waited for the file";
    ASSERT_TRUE(letGo.firstWait) << c.name;
    EXPECT_EQ(letGo.firstWait->Text(12, 8, 34), "Network file in use - please wait.") << c.name;
    EXPECT_EQ(terminal.Pending(), 0u) << c.name << ": every key was used where it was meant";
    EXPECT_EQ(fs->OpenCount(), 0) << c.name;
    EXPECT_EQ(read(), alone) << c.name;
    EXPECT_NE(read()[c.keys[0] == 'y' ? 0 : 2], RecordBytes(current)) << c.name << ": no work";
    for (const char* leftover :
         {"DATA/CONTACTS.OLD", "DATA/KEYWORDS.OLD", "DATA/TEMP.$$$", "DATA/TEMPKEY.$$$"})
      EXPECT_FALSE(HostFileExists(leftover)) << c.name << ": " << leftover;
  }
}

}  // namespace
