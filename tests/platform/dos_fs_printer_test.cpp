// Printer ports: a file or device that the report is appended to, or a command fed the
// report; every failure is a device error.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "support/dos_fs_fixture.h"

namespace {

using testing_support::DosFsFixture;

bool IsDeviceError(int number) {
  return number == platform::dos::kDeviceTimeout || number == platform::dos::kDeviceFault ||
         number == platform::dos::kDeviceIoError;
}

class DosFsPrinterTest : public DosFsFixture {
 protected:
  void Printers(const std::string& lpt1, const std::string& lpt2 = {}, int timeoutSeconds = 30) {
    platform::FsSettings settings;
    settings.printers = {lpt1, lpt2, {}};
    settings.printTimeoutSeconds = timeoutSeconds;
    Remake(settings);
  }
};

// Whether a process of that id still runs (a zombie has ended).
bool Running(pid_t pid) {
  if (::kill(pid, 0) != 0) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string pidText, name, state;
  stat >> pidText >> name >> state;
  return state != "Z" && state != "X";
}

TEST_F(DosFsPrinterTest, PathSettingIsAppendedTo) {
  drive.Write("PRINTED.TXT", "before\r\n");
  Printers(drive.HostPath("PRINTED.TXT"));
  for (const char* name : {"LPT1", "lpt1:"}) {
    fs->OpenOutput(3, name);
    fs->Write(3, std::string(name) + "\r\n");
    EXPECT_EQ(drive.Read("PRINTED.TXT").substr(0, 6), "before") << name;
    fs->Close(3);
  }
  EXPECT_EQ(drive.Read("PRINTED.TXT"), "before\r\nLPT1\r\nlpt1:\r\n");
}

TEST_F(DosFsPrinterTest, CommandReceivesTheReport) {
  Printers("|cat > '" + drive.HostPath("SPOOL.TXT") + "'");
  fs->OpenOutput(1, "LPT1:");
  fs->Write(1, "page 1\f");
  fs->Write(1, "page 2\f");
  fs->Close(1);
  EXPECT_EQ(drive.Read("SPOOL.TXT"), "page 1\fpage 2\f");
}

TEST_F(DosFsPrinterTest, FailuresAreDeviceErrors) {
  struct Case {
    const char* name;
    std::string setting;
    bool write;
  } cases[] = {
      {"command that fails", "|false", false},
      {"command that cannot start", "|/nonexistent/lp", false},
      {"command that stops reading", "|exit 3", true},
      {"unopenable path", drive.HostPath("NODIR/PRINTER"), false},
  };
  for (const auto& row : cases) {
    Printers(row.setting);
    int number = ErrorOf([&] {
      fs->OpenOutput(1, "LPT1");
      if (row.write) {
        for (int i = 0; i < 1000; ++i) fs->Write(1, std::string(4096, 'x'));
      }
      fs->Close(1);
    });
    EXPECT_TRUE(IsDeviceError(number)) << row.name << ": " << number;
    // Reported once: closing what is left raises nothing more.
    EXPECT_EQ(ErrorOf([&] { fs->CloseAll(); }), 0) << row.name;
  }
}

// A printer that takes nothing, or a command that never ends, is a device timeout after the
// setting's seconds, and what the command started is stopped with it. The whole table is here;
// the print command and the real program each run one row of it.
TEST_F(DosFsPrinterTest, AStuckPrinterIsADeviceTimeoutNotAHang) {
  ASSERT_EQ(::mkfifo(drive.HostPath("FIFO").c_str(), 0600), 0);
  const std::string pidFile = drive.HostPath("CHILD.PID");
  const std::string large(3000 * 418, 'x');  // far beyond what a pipe holds
  const std::string small(20 * 81, 'x');     // a phone list of 20 lines, which a pipe takes
  struct Case {
    const char* name;
    std::string setting;
    const std::string& report;
  } cases[] = {
      {"a command that reads nothing", "|sleep 600 & echo $! > '" + pidFile + "'; wait", large},
      // The write goes into the pipe: the wait for the command's end is what times out.
      {"a command that reads nothing, a report the pipe holds",
       "|sleep 600 & echo $! > '" + pidFile + "'; wait", small},
      {"a command that does not end",
       "|cat >/dev/null; sleep 600 & echo $! > '" + pidFile + "'; wait", large},
      {"a FIFO without a reader", drive.HostPath("FIFO"), large},
  };
  for (const auto& row : cases) {
    std::remove(pidFile.c_str());
    Printers(row.setting, {}, 1);
    int number = ErrorOf([&] {
      fs->OpenOutput(1, "LPT1");
      fs->Write(1, row.report);
      fs->Close(1);
    });
    EXPECT_EQ(number, platform::dos::kDeviceTimeout) << row.name;
    EXPECT_EQ(ErrorOf([&] { fs->CloseAll(); }), 0) << row.name;
    EXPECT_EQ(fs->OpenCount(), 0) << row.name;
    if (row.setting.front() == '|') {
      std::ifstream pidText(pidFile);
      pid_t child = 0;
      ASSERT_TRUE(pidText >> child) << row.name;
      // The kill is delivered at once but seen a moment later on a loaded machine.
      for (int i = 0; i < 500 && Running(child); ++i) ::usleep(10000);
      EXPECT_FALSE(Running(child)) << row.name << ": its child stopped too";
    }
  }
}

TEST_F(DosFsPrinterTest, ASlowCommandThatEndsIsNoTimeout) {
  Printers("|sleep 0.3; cat > '" + drive.HostPath("SPOOL.TXT") + "'", {}, 1);
  fs->OpenOutput(1, "LPT1");
  fs->Write(1, std::string(200000, 'y'));
  fs->Close(1);
  EXPECT_EQ(drive.Read("SPOOL.TXT"), std::string(200000, 'y'));
}

// A printer that takes every line, slowly: the report is far longer than the pipe holds, and
// the pipe still holds many seconds of it when the last line has gone in. A command that keeps
// taking bytes is never stuck, however long it takes in all.
TEST_F(DosFsPrinterTest, AReaderThatKeepsTakingBytesFinishesALongReport) {
  const std::string spool = drive.HostPath("SPOOL.TXT");
  Printers(
      "|while IFS= read -r line; do sleep 0.01; printf '%s\\n' \"$line\"; done > '" + spool + "'",
      {}, 2);
  std::string expected;
  fs->OpenOutput(1, "LPT1");
  for (int n = 1; n <= 2000; ++n) {
    std::string line = "line " + std::to_string(n) + " " + std::string(70, '.') + "\n";
    fs->Write(1, line);
    expected += line;
  }
  EXPECT_EQ(ErrorOf([&] { fs->Close(1); }), 0);
  EXPECT_EQ(drive.Read("SPOOL.TXT"), expected);
}

TEST_F(DosFsPrinterTest, CloseAllClosesEverythingThenReportsTheFailure) {
  Printers("|false", "|cat > '" + drive.HostPath("LPT2.TXT") + "'");
  fs->OpenOutput(1, "LPT1");
  fs->OpenOutput(2, "LPT2");
  fs->Write(2, "to two");
  fs->OpenRandom(3, "R.DAT", 4);
  EXPECT_EQ(ErrorOf([&] { fs->CloseAll(); }), platform::dos::kDeviceFault);
  EXPECT_EQ(fs->OpenCount(), 0);
  EXPECT_EQ(drive.Read("LPT2.TXT"), "to two");
}

}  // namespace
