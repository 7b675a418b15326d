// The DOS error numbers that the user sees for what the host says.
#include <cerrno>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "support/dos_fs_fixture.h"
#include "support/foreign_lock.h"

namespace {

using platform::DosFs;
using testing_support::DosFsFixture;
using testing_support::FaultHost;
using testing_support::HostCall;
using testing_support::TempDir;

// One row of the table below: arrange prepares files and host faults, act performs the operation,
// and expected is the DOS error number that act must raise. Faults are set before act runs, so
// they also meet the opens inside it.
struct ErrorCase {
  const char* name;
  std::function<void(const TempDir&, FaultHost&)> arrange;
  std::function<void(DosFs&)> act;
  int expected;
};

// Stands in where a row needs no preparation. The loop calls arrange without a test, and calling
// an empty std::function would throw.
void NoArrangement(const TempDir&, FaultHost&) {}

class DosFsErrorsTest : public DosFsFixture {};

// Names without a path are looked up in the WORK directory of C:, which is why rows prepare
// WORK/A.DAT on the host and then open A.DAT. The drive directory is kept from row to row, so a
// file left by one row is still there for the next ones.
TEST_F(DosFsErrorsTest, OperationsRaiseTheTableNumbers) {
  const ErrorCase cases[] = {
      {"input from a missing directory", NoArrangement,
       [](DosFs& disk) { disk.OpenInput(1, "C:\\NODIR\\X.TXT"); }, platform::dos::kPathNotFound},
      {"random file in a missing directory", NoArrangement,
       [](DosFs& disk) { disk.OpenRandom(1, "C:\\NODIR\\X.DAT", 10); },
       platform::dos::kPathNotFound},
      {"missing input file", NoArrangement, [](DosFs& disk) { disk.OpenInput(1, "NOFILE.TXT"); },
       platform::dos::kFileNotFound},
      {"directory opened as a file", [](const TempDir& d, FaultHost&) { d.MakeDirectory("SUB"); },
       [](DosFs& disk) { disk.OpenRandom(1, "C:\\SUB", 10); }, platform::dos::kPathFileAccess},
      {"access denied",
       [](const TempDir&, FaultHost& h) { h.Fail(HostCall::kOpen, EACCES, "RO.DAT"); },
       [](DosFs& disk) { disk.OpenRandom(1, "RO.DAT", 10); }, platform::dos::kPathFileAccess},
      {"read-only file system",
       [](const TempDir&, FaultHost& h) { h.Fail(HostCall::kOpen, EROFS, "RO.TXT"); },
       [](DosFs& disk) { disk.OpenOutput(1, "RO.TXT"); }, platform::dos::kPathFileAccess},
      {"too many files", [](const TempDir&, FaultHost& h) { h.Fail(HostCall::kOpen, EMFILE); },
       [](DosFs& disk) { disk.OpenRandom(1, "A.DAT", 10); }, platform::dos::kTooManyFiles},
      {"name too long", [](const TempDir&, FaultHost& h) { h.Fail(HostCall::kOpen, ENAMETOOLONG); },
       [](DosFs& disk) { disk.OpenRandom(1, "A.DAT", 10); }, platform::dos::kBadFileName},
      {"wildcard in a name", NoArrangement, [](DosFs& disk) { disk.OpenRandom(1, "A*.DAT", 10); },
       platform::dos::kBadFileName},
      {"disk full on a record write",
       [](const TempDir&, FaultHost& h) { h.Fail(HostCall::kPwrite, ENOSPC); },
       [](DosFs& disk) {
         // The fault is on the host's write and not on its open, so this open succeeds and the
         // error number comes from Put.
         disk.OpenRandom(1, "A.DAT", 4);
         disk.Put(1, 1, std::string_view("abcd"));
       },
       platform::dos::kDiskFull},
      {"quota full on a text write",
       [](const TempDir&, FaultHost& h) { h.Fail(HostCall::kPwrite, EDQUOT); },
       [](DosFs& disk) {
         disk.OpenOutput(1, "A.TXT");
         // No Close follows, so the full disk must be reported by Write itself and not be held
         // back until the file is closed.
         disk.Write(1, "x");
       },
       platform::dos::kDiskFull},
      {"read error",
       [](const TempDir& d, FaultHost& h) {
         // The file holds one whole record of 4 bytes, so the error comes from the failing read
         // and not from a file that is too short.
         d.Write("WORK/A.DAT", "abcd");
         h.Fail(HostCall::kPread, EIO);
       },
       [](DosFs& disk) {
         disk.OpenRandom(1, "A.DAT", 4);
         char record[4];
         disk.Get(1, 1, record);
       },
       platform::dos::kDeviceIoError},
      {"record 0 read", NoArrangement,
       [](DosFs& disk) {
         disk.OpenRandom(1, "A.DAT", 4);
         char record[4];
         // Records count from 1. Number 0 would lie at (0 - 1) * 4 = -4, before the start of the
         // file, so it is refused for reads and writes alike.
         disk.Get(1, 0, record);
       },
       platform::dos::kBadRecordNumber},
      {"record 0 write", NoArrangement,
       [](DosFs& disk) {
         disk.OpenRandom(1, "A.DAT", 4);
         disk.Put(1, 0, std::string_view("abcd"));
       },
       platform::dos::kBadRecordNumber},
      {"rename onto an existing file",
       [](const TempDir& d, FaultHost&) {
         // Both files must exist: the source, or the rename would fail for want of it, and the
         // target, which must not be replaced. The lower-case names given to Rename find these
         // upper-case host files.
         d.Write("WORK/A.TXT", "a");
         d.Write("WORK/B.TXT", "b");
       },
       [](DosFs& disk) { disk.Rename("a.txt", "b.txt"); }, platform::dos::kFileAlreadyExists},
      {"rename across host file systems",
       [](const TempDir& d, FaultHost& h) {
         d.Write("WORK/A.TXT", "a");
         // Both names are on C:, yet the host can still report two file systems beneath one drive
         // letter. That answer gets the same DOS number as a rename between drives.
         h.Fail(HostCall::kRenameNoReplace, EXDEV);
       },
       [](DosFs& disk) { disk.Rename("A.TXT", "C:\\B.TXT"); }, platform::dos::kRenameAcrossDisks},
      {"unmapped drive", NoArrangement, [](DosFs& disk) { disk.OpenInput(1, "Q:\\X.TXT"); },
       platform::dos::kDeviceUnavailable},
      {"mapped drive without its directory", NoArrangement,
       [](DosFs& disk) { disk.OpenRandom(1, "A:\\X.DAT", 10); }, platform::dos::kDiskNotReady},
      {"held by another user", [](const TempDir& d, FaultHost&) { d.Write("WORK/HELD.DAT", "x"); },
       [](DosFs& disk) {
         // The lock must stay in scope until the open has been tried. A read lock held elsewhere
         // is already enough to refuse a random open.
         testing_support::ForeignLock lock(disk.HostPath("HELD.DAT"), platform::LockKind::kRead);
         disk.OpenRandom(1, "held.dat", 10);
       },
       platform::dos::kPermissionDenied},
      {"file number in use", NoArrangement,
       [](DosFs& disk) {
         disk.OpenRandom(1, "A.DAT", 10);
         // A different file under the same number shows that the number is what is taken, not the
         // file.
         disk.OpenRandom(1, "B.DAT", 10);
       },
       platform::dos::kFileAlreadyOpen},
      {"file number 0", NoArrangement, [](DosFs& disk) { disk.OpenRandom(0, "A.DAT", 10); },
       platform::dos::kBadFileNumber},
      {"file number 256", NoArrangement, [](DosFs& disk) { disk.OpenOutput(256, "A.TXT"); },
       platform::dos::kBadFileNumber},
      {"closed file number", NoArrangement, [](DosFs& disk) { (void)disk.Length(7); },
       platform::dos::kBadFileNumber},
      {"record read from an input file",
       [](const TempDir& d, FaultHost&) { d.Write("WORK/T.TXT", "x"); },
       [](DosFs& disk) {
         // Opening for input needs an existing file, hence the one arranged. The number is open
         // but in the wrong mode, which gives kBadFileMode; a number that is not open gives
         // kBadFileNumber.
         disk.OpenInput(1, "T.TXT");
         char record[1];
         disk.Get(1, 1, record);
       },
       platform::dos::kBadFileMode},
      {"text written to an input file",
       [](const TempDir& d, FaultHost&) { d.Write("WORK/T.TXT", "x"); },
       [](DosFs& disk) {
         disk.OpenInput(1, "T.TXT");
         disk.Write(1, "y");
       },
       platform::dos::kBadFileMode},
      {"line read from an output file", NoArrangement,
       [](DosFs& disk) {
         disk.OpenOutput(1, "T.TXT");
         (void)disk.LineInput(1);
       },
       platform::dos::kBadFileMode},
      {"record longer than the record length", NoArrangement,
       [](DosFs& disk) {
         disk.OpenRandom(1, "A.DAT", 2);
         // Three bytes into records of 2: the data is refused rather than cut to fit.
         disk.Put(1, 1, std::string_view("abc"));
       },
       platform::dos::kBadRecordLength},
      {"delete of a missing file", NoArrangement, [](DosFs& disk) { disk.Kill("GONE.TXT"); },
       platform::dos::kFileNotFound},
      {"delete in a missing directory", NoArrangement,
       [](DosFs& disk) { disk.Kill("C:\\NODIR\\GONE.TXT"); }, platform::dos::kPathNotFound},
  };
  for (const ErrorCase& row : cases) {
    TempDir floppyParent;  // A: is mapped onto a directory that does not exist
    platform::FsSettings settings;
    settings.drives['A'] = floppyParent.HostPath("FLOPPY");
    // The order matters: the new file system gets its drive map, old faults are cleared, and only
    // then does the row arrange its own.
    Remake(settings);
    host.Heal();
    row.arrange(drive, host);
    EXPECT_EQ(ErrorOf([&] { row.act(*fs); }), row.expected) << row.name;
    // Healed before CloseAll, so that closing the files a row left open does not meet that row's
    // fault.
    host.Heal();
    fs->CloseAll();
  }
}

}  // namespace

namespace {

// The error carries the name as the caller gave it, in upper case and with backslashes:
// c:/work/missing.txt becomes C:\WORK\MISSING.TXT. A drive that was not given is not added, as the
// refused delete shows, and an error that concerns no file has an empty name.
TEST_F(DosFsErrorsTest, AnErrorNamesItsFileAsDosShowsIt) {
  drive.Write("DATA/CONTACTS.DAT", std::string(10, 'x'));
  const struct {
    const char* what;
    std::function<void(FaultHost&)> arrange;
    std::function<void(DosFs&)> act;
    std::string name;
  } cases[] = {
      {"a read-only contact file",
       [](FaultHost& h) { h.Fail(HostCall::kOpen, EACCES, "CONTACTS.DAT"); },
       [](DosFs& disk) { disk.OpenRandom(1, "C:\\DATA\\contacts.dat", 10); },
       "C:\\DATA\\CONTACTS.DAT"},
      {"a missing text file", [](FaultHost&) {},
       [](DosFs& disk) { disk.OpenInput(1, "c:/work/missing.txt"); }, "C:\\WORK\\MISSING.TXT"},
      {"a write to a full disk", [](FaultHost& h) { h.Fail(HostCall::kPwrite, ENOSPC); },
       [](DosFs& disk) {
         disk.OpenRandom(2, "C:\\DATA\\CONTACTS.DAT", 10);
         // Put is given only the file number, so the name in its error has to be the one known
         // from the open.
         disk.Put(2, 1, std::string(10, 'y'));
       },
       "C:\\DATA\\CONTACTS.DAT"},
      {"a delete refused", [](FaultHost& h) { h.Fail(HostCall::kUnlink, EACCES); },
       [](DosFs& disk) { disk.Kill("\\data\\contacts.dat"); }, "\\DATA\\CONTACTS.DAT"},
      {"no current directory", [](FaultHost& h) { h.Fail(HostCall::kCurrentDirectory, ENOENT); },
       [](DosFs& disk) { disk.CurrentDirectory(); }, ""},
  };
  for (const auto& c : cases) {
    host.Heal();
    c.arrange(host);
    try {
      c.act(*fs);
      // Reached only when act raised nothing. It records the failure and lets the loop go on to
      // the remaining cases.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const platform::DosError& error) {
      EXPECT_EQ(error.Name(), c.name) << c.what;
    }
    host.Heal();
    // One file system serves all the cases here, so a file number left open by one would still be
    // in use for the next.
    fs->CloseAll();
  }
  // A host path names the file on the drive that holds it.
  try {
    // The host path lies inside the directory mapped as C:, so the error must turn it back into a
    // DOS path with that drive letter.
    fs->OpenInput(1, drive.HostPath("WORK/gone.txt"));
    ADD_FAILURE() << "no error";
  } catch (const platform::DosError& error) {
    EXPECT_EQ(error.Name(), "C:\\WORK\\GONE.TXT");
  }
}

}  // namespace
