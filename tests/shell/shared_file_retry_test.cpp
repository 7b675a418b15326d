#include "shell/error_handling.h"

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

#include "data/record_file.h"
#include "platform/key.h"
#include "shell/fatal_report.h"
#include "shell/startup.h"
#include "support/app_fixture.h"

namespace {

namespace keys = platform::keys;

// Another program holding a file: an open file description of its own with a write lock.
class ForeignLock {
 public:
  explicit ForeignLock(const std::filesystem::path& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT, 0644);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    EXPECT_EQ(::fcntl(fd_, F_OFD_SETLK, &lock), 0);
  }
  ~ForeignLock() { Release(); }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// A keyboard that lets a test act while the retry waits.
class WaitingTerminal final : public platform::Terminal {
 public:
  std::function<std::optional<platform::Key>(int poll)> onPoll;
  std::function<void(int pause)> onPause;
  // Keys given back come first, as from a real keyboard's buffer.
  std::optional<platform::Key> PollKey() override {
    ++polls;
    if (!kept.empty()) {
      const platform::Key key = kept.front();
      kept.erase(kept.begin());
      return key;
    }
    return onPoll ? onPoll(polls) : std::nullopt;
  }
  std::function<void()> onReadKey;
  platform::Key ReadKey() override {
    if (onReadKey) onReadKey();
    throw platform::TerminalGone();
  }
  void Pause(int /*delayMs*/) override {
    if (onPause) onPause(++pauses);
  }
  void KeepForLater(platform::Key key) override { kept.push_back(key); }
  void Beep() override {}
  void Present() override {}
  std::vector<platform::Key> kept;
  int polls = 0;
  int pauses = 0;
};

class SharedFileRetryTest : public testing_support::AppFixture {
 protected:
  SharedFileRetryTest() {
    UseDataDirectory("DATA");
    waitingApp = std::make_unique<app::App>(screen, waiting, *fs, clock);
    waitingApp->dataPath = app->dataPath;
    shell::InstallSharedFileRetry(*waitingApp);
  }
  WaitingTerminal waiting;
  std::unique_ptr<app::App> waitingApp;
};

TEST_F(SharedFileRetryTest, HeldFileShowsTheNoteAndIsReadOnceFree) {
  WriteHostFile("DATA/CONTACTS.DAT", std::string(418 * 2, '1'));
  ForeignLock other(HostFile("DATA/CONTACTS.DAT"));
  std::optional<platform::Screen> seen;
  waiting.onPause = [&](int pause) {
    if (pause == 3) {
      seen = screen;
      other.Release();
    }
  };
  data::ContactFile::Open(*waitingApp, 1);
  EXPECT_EQ(data::ContactFile::Count(*waitingApp, 1), 2);
  fs->CloseAll();
  ASSERT_TRUE(seen);
  EXPECT_EQ(waiting.polls, 18) << "six looks at the keyboard for every try";
  EXPECT_EQ(seen->At(11, 5), (platform::Cell{201, 15, 1}));
  EXPECT_EQ(seen->At(13, 57), (platform::Cell{188, 15, 1}));
  EXPECT_EQ(seen->Text(12, 8, 48), "Network file in use - please wait. (ESC = local)");
  EXPECT_EQ(waitingApp->dataPath, "C:\\DATA\\");
}

// F5 typed while the start-up waits for the file is meant for the main screen that follows.
TEST_F(SharedFileRetryTest, KeysTypedDuringTheWaitAreKeptInOrderForWhatFollows) {
  ForeignLock other(HostFile("DATA/CONTACTS.DAT"));
  waiting.onPoll = [](int poll) -> std::optional<platform::Key> {
    if (poll == 2) return keys::F(5);
    if (poll == 9) return platform::Char('x');
    return std::nullopt;
  };
  waiting.onPause = [&](int pause) {
    if (pause == 3) other.Release();
  };
  data::ContactFile::Open(*waitingApp, 1);
  fs->CloseAll();
  EXPECT_EQ(waiting.kept, (std::vector<platform::Key>{keys::F(5), platform::Char('x')}));
  EXPECT_EQ(waitingApp->dataPath, "C:\\DATA\\");
}

TEST_F(SharedFileRetryTest, EscSwitchesToTheCurrentDirectory) {
  ForeignLock other(HostFile("DATA/CONTACTS.DAT"));
  waiting.onPoll = [](int poll) -> std::optional<platform::Key> {
    if (poll == 2) return keys::kEsc;
    return std::nullopt;
  };
  data::ContactFile::Open(*waitingApp, 1);
  fs->CloseAll();
  EXPECT_EQ(waitingApp->dataPath, "C:\\WORK\\");
  EXPECT_TRUE(HostFileExists("WORK/CONTACTS.DAT"))
      << "the retry went to the file of that name there";
}

TEST_F(SharedFileRetryTest, EscWhileACommandHoldsFilesAbandonsTheCommand) {
  ForeignLock other(HostFile("DATA/CONTACTS.DAT"));
  fs->OpenRandom(2, "C:\\WORK\\OTHER.DAT", 10);
  waiting.onPoll = [](int) -> std::optional<platform::Key> { return keys::kEsc; };
  EXPECT_THROW(data::ContactFile::Open(*waitingApp, 1), app::CommandAbandoned);
  EXPECT_EQ(fs->OpenCount(), 0);
  EXPECT_EQ(waitingApp->dataPath, "C:\\WORK\\");
}

TEST_F(SharedFileRetryTest, ACommandsOwnHandlerGetsTheErrorInstead) {
  ForeignLock other(HostFile("DATA/CONTACTS.DAT"));
  platform::OwnErrorHandler ownHandler(waitingApp->fs);
  try {
    data::ContactFile::Open(*waitingApp, 1);
    FAIL() << "no error";
  } catch (const platform::DosError& error) {
    EXPECT_EQ(error.Number(), 70);
  }
  EXPECT_EQ(waiting.polls, 0);
}

TEST_F(SharedFileRetryTest, FatalReportNamesTheErrorThePlaceAndTheFile) {
  screen.Locate(5, 10);
  screen.Print("x");
  try {
    fs->OpenInput(1, "C:\\WORK\\MISSING.TXT");
    FAIL() << "no error";
  } catch (const platform::DosError& error) {
    shell::WriteFatalReport(*waitingApp, error);
  }
  std::string report = RowText(6, 1, 80);
  const std::string expected =
      "File not found in module tests/shell/shared_file_retry_test.cpp at address ";
  EXPECT_EQ(report.substr(0, expected.size()), expected);
  EXPECT_EQ(RowText(7, 1, 21), "C:\\WORK\\MISSING.TXT  ") << "the file on the line below";
  EXPECT_EQ(RowText(8, 1, 33), "Press any key to return to system");
}

TEST_F(SharedFileRetryTest, FatalReportLetsEveryFileGoBeforeItWaitsForTheKey) {
  data::ContactFile::Open(*waitingApp, 1);
  int openAtTheKey = -1;
  waiting.onReadKey = [&] { openAtTheKey = fs->OpenCount(); };
  try {
    fs->OpenInput(2, "C:\\WORK\\MISSING.TXT");
    FAIL() << "no error";
  } catch (const platform::DosError& error) {
    shell::WriteFatalReport(*waitingApp, error);
  }
  EXPECT_EQ(openAtTheKey, 0) << "another user would wait behind CONTACTS.DAT meanwhile";
}

}  // namespace
