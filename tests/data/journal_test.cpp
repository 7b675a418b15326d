// The in-place copy through a journal, for a directory that lets a user write a data file but
// not replace it (a sticky shared directory and another user's file): the file keeps its
// inode, owner and mode; a copy stopped at any call is finished from the journal by the next
// command; a journal cut short is never used; leftovers another user holds are passed over.
#include "data/journal.h"

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "data/record_file.h"
#include "data/whole_file.h"
#include "platform/dos_error.h"
#include "support/app_fixture.h"
#include "support/crash_check.h"
#include "support/crash_host.h"
#include "support/fault_host.h"
#include "support/generator.h"
#include "support/power_loss_host.h"
#include "support/temp_dir.h"

namespace {

using testing_support::HostCall;
using testing_support::RecordBytes;

class JournalTest : public testing_support::AppFixture {
 protected:
  JournalTest() {
    UseDataDirectory("DATA");
    WriteHostFile("DATA/CONTACTS.DAT", old);
  }
  platform::FsSettings Settings() const {
    return platform::FsSettings{{{'C', Root().string()}}, {}};
  }
  std::vector<std::string> DataDirectory() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(HostFile("DATA")))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  ino_t Inode(std::string_view file) const {
    struct stat st {};
    EXPECT_EQ(::stat(HostFile(file).c_str(), &st), 0);
    return st.st_ino;
  }
  // The next command of any user: a data file opened by a fresh copy of the program.
  void NextCommand() {
    platform::DosFs next(platform::TheSystemHost(), Settings());
    data::DataDir dir(next);
    dir.dataPath = "C:\\DATA\\";
    data::ContactFile::Open(dir, 1);
    next.CloseAll();
  }

  const std::string old = RecordBytes(testing_support::GenerateContacts(6));
  const std::string fresh = RecordBytes(testing_support::GenerateContacts(9, 40));
};

TEST(JournalText, OnlyAWholeJournalOfADataFileIsUsed) {
  const std::string bytes(3 * 128, 'x');
  const std::string text = data::JournalText("CONTACTS.DAT", bytes);
  const auto whole = data::ParseJournal(text);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->target, "CONTACTS.DAT");
  EXPECT_EQ(whole->bytes, bytes);
  for (std::size_t length = 0; length < text.size(); ++length)
    EXPECT_FALSE(data::ParseJournal(text.substr(0, length))) << "cut at " << length;
  std::string damaged = text;
  damaged[text.size() - 100] = 'y';
  EXPECT_FALSE(data::ParseJournal(damaged)) << "a byte changed";
  EXPECT_FALSE(data::ParseJournal(data::JournalText("..\\AUTOEXEC.BAT", bytes)))
      << "a file that is no data file";
  EXPECT_FALSE(data::ParseJournal(text + "z")) << "longer than it says";
}

TEST_F(JournalTest, ARefusedReplaceWritesTheFileInPlace) {
  testing_support::FaultHost host;
  host.Fail(HostCall::kRename, EPERM, "CONTACTS.DAT");
  platform::DosFs refused(host, Settings());
  data::DataDir dir(refused);
  dir.dataPath = app->dataPath;
  ::chmod(HostFile("DATA/CONTACTS.DAT").c_str(), 0640);
  const ino_t before = Inode("DATA/CONTACTS.DAT");
  data::ContactFile::Open(dir, 1);
  const int held = data::PutInPlace(dir, "tempins.$$$", data::kContactsFile, fresh);
  EXPECT_TRUE(refused.IsOpen(held));
  refused.CloseAll();
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), fresh);
  EXPECT_EQ(Inode("DATA/CONTACTS.DAT"), before) << "the file itself, with its owner";
  struct stat st {};
  ::stat(HostFile("DATA/CONTACTS.DAT").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(DataDirectory(), std::vector<std::string>{"CONTACTS.DAT"}) << "nothing left behind";
}

// Another user's leftovers in a sticky directory: this user may not remove them, and they
// never block a command; one that is no whole journal is never used.
TEST_F(JournalTest, LeftoversThatCannotBeRemovedArePassedOver) {
  WriteHostFile("DATA/TEMPINS.$$$", "another user's leftover");
  WriteHostFile("DATA/JOURNAL.$$$", data::JournalText("CONTACTS.DAT", fresh).substr(0, 200));
  testing_support::FaultHost host;
  host.Fail(HostCall::kRename, EPERM, "CONTACTS.DAT");
  host.Fail(HostCall::kUnlink, EPERM, "TEMPINS.$$$");
  host.Fail(HostCall::kUnlink, EPERM, "JOURNAL.$$$");
  platform::DosFs refused(host, Settings());
  data::DataDir dir(refused);
  dir.dataPath = app->dataPath;
  data::ContactFile::Open(dir, 1);
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), old) << "a torn journal is not used";
  refused.Close(data::PutInPlace(dir, "tempins.$$$", data::kContactsFile, fresh));
  refused.CloseAll();
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), fresh);
  EXPECT_EQ(DataDirectory(),
            (std::vector<std::string>{"CONTACTS.DAT", "JOURNAL.$$$", "TEMPINS.$$$"}));
  EXPECT_EQ(ReadHostFile("DATA/TEMPINS.$$$"), "another user's leftover");
}

// A finished journal of another user's that this user may not remove is emptied, so that it
// never runs again over later changes.
TEST_F(JournalTest, AJournalFinishedByAnotherUserIsRetired) {
  WriteHostFile("DATA/JOURNAL.$$$", data::JournalText("CONTACTS.DAT", fresh));
  testing_support::FaultHost host;
  host.Fail(HostCall::kUnlink, EPERM, "JOURNAL.$$$");
  {
    platform::DosFs other(host, Settings());
    data::DataDir dir(other);
    dir.dataPath = app->dataPath;
    data::ContactFile::Open(dir, 1);
    other.CloseAll();
  }
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), fresh);
  EXPECT_EQ(ReadHostFile("DATA/JOURNAL.$$$"), "");
  WriteHostFile("DATA/CONTACTS.DAT", old);  // a later change
  NextCommand();
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), old);
}

// Stopped at every file-changing call, with and without a torn last write: the next command
// of any user finds the old file or the new one, never a mix, and no journal is left to run
// again.
TEST_F(JournalTest, AStopAtAnyCallIsFinishedByTheNextCommand) {
  testing_support::CrashHost crash;
  testing_support::FaultHost host(crash);
  host.Fail(HostCall::kRename, EPERM, "CONTACTS.DAT");
  auto run = [&](long long n, bool tear) {
    WriteHostFile("DATA/CONTACTS.DAT", old);
    bool stopped = false;
    {
      platform::DosFs stopping(host, Settings());
      data::DataDir dir(stopping);
      dir.dataPath = app->dataPath;
      crash.StopAt(n, tear);
      try {
        data::ContactFile::Open(dir, 1);
        stopping.Close(data::PutInPlace(dir, "tempins.$$$", data::kContactsFile, fresh));
        stopping.CloseAll();
      } catch (const testing_support::HostStopped&) {
        stopped = true;
      }
    }
    crash.CloseAll();
    return stopped;
  };
  ASSERT_FALSE(run(0, false));
  const long long calls = crash.ChangingCalls();
  ASSERT_GT(calls, 3);
  for (const bool tear : {false, true}) {
    for (long long n = 1; n <= calls; ++n) {
      ASSERT_TRUE(run(n, tear)) << n;
      NextCommand();
      const std::string after = ReadHostFile("DATA/CONTACTS.DAT");
      EXPECT_TRUE(after == old || after == fresh)
          << "a mix after a stop at call " << n << " of " << calls << (tear ? ", torn" : "");
      for (const std::string& name : DataDirectory()) {
        if (name == "CONTACTS.DAT") continue;
        EXPECT_FALSE(data::ParseJournal(ReadHostFile("DATA/" + name)))
            << name << " would run again, stop at " << n;
      }
      for (const auto& entry : std::filesystem::directory_iterator(HostFile("DATA")))
        if (entry.path().filename() != "CONTACTS.DAT") std::filesystem::remove(entry.path());
    }
  }
}

// A power cut at every call of the in-place copy, losing nothing, everything not flushed, or
// all but one rename: once the next command has run, the data file is old or new and no
// journal is left to run again.
TEST_F(JournalTest, APowerCutAtAnyCallIsFinishedByTheNextCommand) {
  auto refused = std::make_shared<std::unique_ptr<testing_support::FaultHost>>();
  testing_support::CrashCase copy{
      "a refused replace, copied in place",
      [this] {
        WriteHostFile("DATA/CONTACTS.DAT", old);
        for (const char* leftover : {"DATA/JOURNAL.$$$", "DATA/TEMPINS.$$$"})
          std::filesystem::remove(HostFile(leftover));
      },
      {},
      [this](app::App& a) {
        data::ContactFile::Open(a, 1);
        a.fs.Close(data::PutInPlace(a, "tempins.$$$", data::kContactsFile, fresh));
        a.fs.CloseAll();
      },
      {},
      {"DATA/CONTACTS.DAT", "DATA/JOURNAL.$$$"}};
  copy.host = [refused](platform::Host& below) -> platform::Host& {
    *refused = std::make_unique<testing_support::FaultHost>(below);
    (*refused)->Fail(HostCall::kRename, EPERM, "CONTACTS.DAT");
    return **refused;
  };
  copy.next = [this] { NextCommand(); };
  testing_support::CrashCheck check(Root(), Settings(), app->dataPath);
  check.ExpectOldOrNewAfterPowerLoss(copy);
}

// The journal's removal reaches the disk with the copy: a journal that a power cut gave back
// would run again over the changes made after it.
TEST_F(JournalTest, AFinishedJournalNeverRunsAgainOverALaterChange) {
  testing_support::CrashHost crash;
  const std::filesystem::path stash = Root().parent_path() / (Root().filename().string() + ".s");
  testing_support::PowerLossHost power(crash, Root(), stash);
  testing_support::FaultHost host(power);
  host.Fail(HostCall::kRename, EPERM, "CONTACTS.DAT");
  power.Reset();
  std::vector<data::ContactRecord> later = testing_support::GenerateContacts(9, 40);
  data::SetField(later[3].phone, "555-0199");
  {
    platform::DosFs writing(host, Settings());
    data::DataDir dir(writing);
    dir.dataPath = app->dataPath;
    data::ContactFile::Open(dir, 1);
    writing.Close(data::PutInPlace(dir, "tempins.$$$", data::kContactsFile, fresh));
    writing.CloseAll();
    // A later edit of one record, flushed as an edit is.
    data::ContactFile::Open(dir, 1);
    data::ContactFile::Write(dir, 1, 4, later[3]);
    writing.Flush(1);
    writing.CloseAll();
  }
  crash.CloseAll();
  power.Lose(testing_support::PowerLoss::kEverything);
  NextCommand();
  EXPECT_EQ(ReadHostFile("DATA/CONTACTS.DAT"), RecordBytes(later));
}

}  // namespace
