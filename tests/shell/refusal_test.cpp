// Something other than a data file where one should be (planted by another user, or left by
// a mistake) is the user's to put right: a message that names the file, says what it is and
// what to do, never the fatal report meant for the program's own faults.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "data/record_file.h"
#include "platform/dos_error.h"
#include "shell/fatal_report.h"
#include "support/app_fixture.h"

namespace {

class RefusalTest : public testing_support::AppFixture {
 protected:
  RefusalTest() { UseDataDirectory("DATA"); }
  // The error that opening the contact file meets, as a command or the start-up opens it.
  platform::DosError OpenError(bool toRead = false) {
    try {
      if (toRead)
        data::ContactFile::OpenToRead(*app, 1);
      else
        data::ContactFile::Open(*app, 1);
    } catch (const platform::DosError& error) {
      fs->CloseAll();
      return error;
    }
    fs->CloseAll();
    ADD_FAILURE() << "opened";
    return platform::DosError(0, platform::SourceLocation::current());
  }
};

TEST_F(RefusalTest, AFileThatIsNoDataFileGetsAMessageOfItsOwn) {
  const std::filesystem::path file = HostFile("DATA/CONTACTS.DAT");
  const struct {
    const char* name;
    void (*plant)(const std::filesystem::path&);
    const char* what;
  } cases[] = {
      {"a FIFO", [](const auto& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
       "a named pipe (FIFO)"},
      {"a directory", [](const auto& p) { std::filesystem::create_directory(p); }, "a directory"},
      {"a device", [](const auto& p) { std::filesystem::create_symlink("/dev/null", p); },
       "a device"},
  };
  for (const auto& c : cases) {
    for (const bool toRead : {false, true}) {
      c.plant(file);
      const platform::DosError error = OpenError(toRead);
      EXPECT_EQ(error.Refused(), platform::Refusal::kNotRegular) << c.name;
      const std::string message = shell::RefusalMessage(error);
      EXPECT_TRUE(message.starts_with("brindlow: C:\\DATA\\CONTACTS.DAT\nis " +
                                      std::string(c.what) + ", not a data file.\n"))
          << c.name << ": " << message;
      EXPECT_NE(message.find("Move it out of the data directory"), std::string::npos) << c.name;
      std::filesystem::remove(file);
    }
  }
}

TEST_F(RefusalTest, TheProgramsOwnFaultsStillGetTheFatalReport) {
  EXPECT_EQ(shell::RefusalMessage(platform::DosError(platform::dos::kPathFileAccess,
                                                     platform::SourceLocation::current())),
            "");
}

// A second name of another user's file, planted where a data file should be, would have this
// user's copy write through to it; the .OLD name that a merge gives beside it is no threat.
TEST_F(RefusalTest, ASecondNameOfAnotherUsersFileIsRefused) {
  if (::geteuid() != 0) GTEST_SKIP() << "a file of another user needs root to make";
  const std::filesystem::path elsewhere = HostFile("ELSEWHERE.TXT");
  WriteHostFile("ELSEWHERE.TXT", std::string(128, ' '));
  ASSERT_EQ(::chown(elsewhere.c_str(), 4711, 4711), 0);
  std::filesystem::create_hard_link(elsewhere, HostFile("DATA/CONTACTS.DAT"));
  // Run as root, the program is neither that user nor the directory's owner only when the
  // directory is someone else's too.
  ASSERT_EQ(::chown(HostFile("DATA").c_str(), 4712, 4712), 0);
  const platform::DosError error = OpenError();
  EXPECT_EQ(error.Refused(), platform::Refusal::kForeignHardLink);
  EXPECT_NE(shell::RefusalMessage(error).find("a second name of another user's file"),
            std::string::npos);
  EXPECT_EQ(ReadHostFile("ELSEWHERE.TXT"), std::string(128, ' '));

  std::filesystem::remove(HostFile("DATA/CONTACTS.DAT"));
  WriteHostFile("DATA/CONTACTS.DAT", std::string(128, ' '));
  ASSERT_EQ(::chown(HostFile("DATA/CONTACTS.DAT").c_str(), 4711, 4711), 0);
  std::filesystem::create_hard_link(HostFile("DATA/CONTACTS.DAT"), HostFile("DATA/CONTACTS.OLD"));
  data::ContactFile::Open(*app, 1);
  fs->CloseAll();
}

}  // namespace
