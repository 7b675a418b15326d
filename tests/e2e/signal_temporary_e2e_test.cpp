// The real program on 40,000 contacts, ended by SIGINT, SIGTERM or SIGHUP from outside while
// F5 writes the sorted file: the temporary file it was writing goes with it, the contact file
// is the one before or the one after, and the shell gets its terminal back.
#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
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

constexpr int kRecords = 40000;

std::vector<std::string> RecordsOf(const std::string& bytes) {
  std::vector<std::string> records;
  for (std::size_t at = 0; at + sizeof(data::ContactRecord) <= bytes.size();
       at += sizeof(data::ContactRecord))
    records.push_back(bytes.substr(at, sizeof(data::ContactRecord)));
  std::sort(records.begin(), records.end());
  return records;
}

std::vector<fs::path> Temporaries(const fs::path& directory) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(directory))
    if (entry.path().extension() == ".$$$") found.push_back(entry.path());
  return found;
}

TEST(SignalTemporaryE2e, AnEndingSignalDuringTheReSortLeavesNoTemporaryFile) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  std::vector<data::ContactRecord> records = testing_support::GenerateContacts(kRecords, 24);
  std::shuffle(records.begin(), records.end(), std::mt19937(24));
  const std::string original = testing_support::RecordBytes(records);
  const std::vector<std::string> before = RecordsOf(original);
  TempDir data;
  TempDir work;
  const fs::path contacts = data.Path() / "CONTACTS.DAT";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    testing_support::WriteFile(contacts, original);
    TmuxSession session(ProgramOn(data.Path()), work.Path());
    ASSERT_TRUE(session.WaitFor("RECORDS", Ms(20000))) << session.Text();
    session.WaitSettled();
    const int pid = ProgramPid(session);
    ASSERT_GT(pid, 0);
    session.SendKeys({"F5"});
    // The signal goes as soon as the sorted file is being written, or, should that never be
    // seen, at once after the re-sort: either way nothing of it may stay.
    const bool seen =
        session.WaitUntil([&] { return !Temporaries(data.Path()).empty(); }, Ms(60000));
    kill(pid, signal);
    ASSERT_TRUE(session.WaitUntil([pid] { return kill(pid, 0) != 0; }, Ms(20000)))
        << session.Text();
    EXPECT_TRUE(session.WaitFor(std::string(kExitMarker) + " " + std::to_string(128 + signal)))
        << "the program ended by the signal; " << session.Text();
    EXPECT_TRUE(Temporaries(data.Path()).empty())
        << "signal " << signal << (seen ? ", sent while the sorted file was written" : "");
    const std::vector<std::string> left = RecordsOf(ReadFile(contacts));
    EXPECT_EQ(left, before) << "signal " << signal << ": every record once";
  }
}

}  // namespace
}  // namespace e2e
