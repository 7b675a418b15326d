// Printer ports: a file or device that the report is appended to, or a command fed the
// report; every failure is a device error.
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
  void Printers(const std::string& lpt1, const std::string& lpt2 = {}) {
    platform::FsSettings settings;
    settings.printers = {lpt1, lpt2, {}};
    Remake(settings);
  }
};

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
