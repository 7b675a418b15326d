// The real program on 10,000 contacts, ended from outside (kill -9, or the hang-up of a
// closed terminal window) at seeded random moments of the re-sort (F5) and of a new entry
// (F2): the contact file it leaves holds every record exactly once, before or after.
#include <signal.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "journey.h"
#include "support/generator.h"
#include "tmux_session.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using Ms = std::chrono::milliseconds;
using data::ContactRecord;

constexpr int kRecords = 10000;

// What tells that a file has changed: its inode (replaced), size and time of change.
struct FileMark {
  ino_t inode = 0;
  off_t size = 0;
  long long changedNs = 0;
  bool operator==(const FileMark&) const = default;
};

FileMark Mark(const fs::path& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return {};
  return {st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
}

// The records of a contact file, in byte order: equal for two files that hold the same
// records, each as often.
std::vector<std::string> RecordsOf(const std::string& bytes) {
  EXPECT_EQ(bytes.size() % sizeof(data::ContactRecord), 0u) << "a part of a record at the end";
  std::vector<std::string> records;
  for (std::size_t at = 0; at + sizeof(data::ContactRecord) <= bytes.size();
       at += sizeof(data::ContactRecord))
    records.push_back(bytes.substr(at, sizeof(data::ContactRecord)));
  std::sort(records.begin(), records.end());
  return records;
}

class InterruptedWriteE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    std::vector<data::ContactRecord> records = testing_support::GenerateContacts(kRecords, 21);
    std::shuffle(records.begin(), records.end(), std::mt19937(21));
    original_ = testing_support::RecordBytes(records);
  }
  fs::path Contacts() const { return data_.Path() / "CONTACTS.DAT"; }
  void Start(TmuxSession& session) {
    ASSERT_TRUE(session.WaitFor("RECORDS", Ms(20000))) << session.Text();
    session.WaitSettled();
  }
  // F2 up to the form's own F2: a new individual named AAAKILLED, which goes to the front.
  void TypeNewEntry(TmuxSession& session) {
    session.SendKeys({"F2"});
    ASSERT_TRUE(session.WaitFor("(I)ndividual or (O)rganization?")) << session.Text();
    session.Type("i");
    ASSERT_TRUE(session.WaitFor("pe(R)sonal or (P)ublic?")) << session.Text();
    session.Type("p");
    ASSERT_TRUE(session.WaitFor("Category..................: Individual (Public)"))
        << session.Text();
    session.SendKeys({"Down", "Enter"});
    session.Type("AAAKILLED");
    session.SendKeys({"Enter"});
    session.WaitSettled();
  }
  std::string original_;
  TempDir data_;
  TempDir work_;
};

TEST_F(InterruptedWriteE2e, AKillDuringTheReSortOrANewEntryLosesAndDoublesNothing) {
  struct Command {
    const char* name;
    std::function<void(TmuxSession&)> prepare;  // before the moment the clock starts
    std::function<void(TmuxSession&)> begin;
    std::string_view end;
  };
  const Command commands[] = {
      {"F5", [](TmuxSession&) {}, [](TmuxSession& s) { s.SendKeys({"F5"}); }, " DONE! "},
      {"F2", [this](TmuxSession& s) { TypeNewEntry(s); },
       [](TmuxSession& s) { s.SendKeys({"F2"}); }, "AAAKILLED"},
  };
  std::mt19937 random(1313);
  for (const Command& command : commands) {
    // Timed once through, with the form already filled for F2: when the contact file first
    // changes (grows, is written or replaced) after the command's key.
    testing_support::WriteFile(Contacts(), original_);
    Ms changed{-1};
    {
      TmuxSession session(ProgramOn(data_.Path()), work_.Path());
      Start(session);
      command.prepare(session);
      const FileMark unchanged = Mark(Contacts());
      const auto started = std::chrono::steady_clock::now();
      command.begin(session);
      const auto until = started + Ms(120000);
      while (changed.count() < 0 && std::chrono::steady_clock::now() < until) {
        if (!(Mark(Contacts()) == unchanged))
          changed = std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - started);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      ASSERT_GE(changed.count(), 0) << command.name << ": the file never changed";
      ASSERT_TRUE(session.WaitFor(command.end, Ms(120000))) << command.name << session.Text();
    }
    const std::vector<std::string> before = RecordsOf(original_);
    const std::vector<std::string> after = RecordsOf(ReadFile(Contacts()));
    ASSERT_TRUE(after == before || after.size() == before.size() + 1) << command.name;

    for (const int signal : {SIGKILL, SIGHUP}) {
      for (int round = 0; round < 3; ++round) {
        testing_support::WriteFile(Contacts(), original_);
        for (const auto& entry : fs::directory_iterator(data_.Path()))
          if (entry.path().extension() == ".$$$") fs::remove(entry.path());
        TmuxSession session(ProgramOn(data_.Path()), work_.Path());
        Start(session);
        command.prepare(session);
        const int pid = ProgramPid(session);
        ASSERT_GT(pid, 0);
        // Around the writing: from a little before the file changed to just after.
        const long long from = std::max<long long>(0, changed.count() - 100);
        const Ms at(std::uniform_int_distribution<long long>(from, changed.count() + 10)(random));
        command.begin(session);
        std::this_thread::sleep_for(at);
        kill(pid, signal);
        // Killed, the program leaves the terminal as it was, and the shell's note may wrap;
        // its process going away is what tells that it has ended.
        ASSERT_TRUE(session.WaitUntil([pid] { return kill(pid, 0) != 0; }, Ms(20000)))
            << session.Text();
        const std::vector<std::string> left = RecordsOf(ReadFile(Contacts()));
        EXPECT_TRUE(left == before || left == after)
            << command.name << " ended by signal " << signal << " after " << at.count() << " ms, "
            << changed.count() << " ms after the key the file changed: " << left.size()
            << " records";
      }
    }
  }
}

}  // namespace
}  // namespace e2e
