// DOS names onto host files: drives, separators, relative names, and letter case.
#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "support/dos_fs_fixture.h"

namespace {

using testing_support::DosFsFixture;
using testing_support::ScopedCurrentDirectory;
using testing_support::TempDir;

// Host files are created with exact spellings, or further drives are mapped with Remake, and the
// tests then check which host path a DOS name reaches and which DOS name a host path is shown as.
// Lookups start in WORK below the directory of C: unless a ScopedCurrentDirectory moves the
// process elsewhere. An existing host file is found whatever the letter case of the name, and a
// name with nothing behind it becomes upper case. The last part of several tests feeds a produced
// name back in, so the two directions have to agree.
class DosFsNamesTest : public DosFsFixture {};

TEST_F(DosFsNamesTest, NamesResolveToTheirHostFiles) {
  // One file is stored in upper case and one in lower case, so the table shows that an existing
  // file keeps its host spelling instead of being folded.
  drive.Write("DATA/CONTACTS.DAT", "c");
  drive.Write("WORK/notes.txt", "n");
  struct Case {
    const char* dosName;
    const char* hostRelative;  // below the directory of C:
  } cases[] = {
      {"C:\\DATA\\CONTACTS.DAT", "DATA/CONTACTS.DAT"},
      {"c:/data/contacts.dat", "DATA/CONTACTS.DAT"},
      {"\\Data\\Contacts.Dat", "DATA/CONTACTS.DAT"},
      {"C:\\WORK\\\\NOTES.TXT", "WORK/notes.txt"},
      {"notes.txt", "WORK/notes.txt"},
      {".\\NOTES.TXT", "WORK/notes.txt"},
      {"..\\DATA\\.\\contacts.dat", "DATA/CONTACTS.DAT"},
      {"C:\\..\\DATA\\CONTACTS.DAT", "DATA/CONTACTS.DAT"},
      // ".." at the drive's root stays there, from the current directory as from the root.
      {"..\\..\\..\\DATA\\CONTACTS.DAT", "DATA/CONTACTS.DAT"},
      {"C:..\\..\\notes.txt", "NOTES.TXT"},
      {"C:NOTES.TXT", "WORK/notes.txt"},
      {"new.txt", "WORK/NEW.TXT"},
      {"C:\\\\temptext.$$$", "TEMPTEXT.$$$"},
  };
  // HostPath also answers for files that do not exist. C:..\..\notes.txt climbs from WORK to the
  // root and stays there; the root holds no notes.txt, so the result is the new name NOTES.TXT and
  // not WORK/notes.txt.
  for (const auto& row : cases) {
    EXPECT_EQ(fs->HostPath(row.dosName), drive.HostPath(row.hostRelative)) << row.dosName;
  }
}

TEST_F(DosFsNamesTest, NewFilesGetUpperCaseNamesAndAreFoundInAnyCase) {
  fs->OpenOutput(1, "c:\\work\\Report.txt");
  fs->Write(1, "text");
  fs->Close(1);
  EXPECT_TRUE(drive.Exists("WORK/REPORT.TXT"));
  // This holds only on a host file system that tells case apart; one that ignores case would
  // report the mixed spelling as present too.
  EXPECT_FALSE(drive.Exists("WORK/Report.txt"));
  fs->OpenInput(1, "rePORT.Txt");
  EXPECT_EQ(fs->LineInput(1), "text");
}

TEST_F(DosFsNamesTest, EverySpellingFindsTheUpperCaseFileElseTheFirstInByteOrder) {
  // MIXED.TXT exists, so it wins even when another file matches the asked spelling exactly.
  drive.Write("WORK/Mixed.txt", "mixed");
  drive.Write("WORK/mixed.txt", "lower");
  drive.Write("WORK/MIXED.TXT", "upper");
  // None of these three is all upper case, so byte order decides: 'N' (0x4E) sorts before 'n'
  // (0x6E), which puts Notes.txt ahead of notes.TXT and notes.txt.
  drive.Write("WORK/notes.TXT", "notes-upper-ext");
  drive.Write("WORK/Notes.txt", "notes-capital");
  drive.Write("WORK/notes.txt", "notes-lower");
  // Directories follow the same rule as files: sub\y.txt goes through SUB and ends at Y.TXT,
  // although sub/y.txt matches exactly.
  drive.MakeDirectory("WORK/sub");
  drive.MakeDirectory("WORK/SUB");
  drive.Write("WORK/sub/y.txt", "lower-directory");
  drive.Write("WORK/SUB/Y.TXT", "upper-directory");
  struct Case {
    const char* name;
    const char* content;
  } cases[] = {
      {"Mixed.txt", "upper"},         {"mixed.txt", "upper"},
      {"mIxEd.TxT", "upper"},         {"MIXED.TXT", "upper"},
      {"notes.txt", "notes-capital"}, {"notes.TXT", "notes-capital"},
      {"NOTES.TXT", "notes-capital"}, {"sub\\y.txt", "upper-directory"},
  };
  for (const auto& row : cases) {
    fs->OpenInput(1, row.name);
    EXPECT_EQ(fs->LineInput(1), row.content) << row.name;
    fs->Close(1);
  }
  // A write goes to the same file as every read.
  fs->OpenAppend(1, "notes.TXT");
  // A file spelled exactly notes.TXT exists, yet the append has to land in Notes.txt. If writing
  // chose differently from reading, a program would not read back what it had just written.
  fs->Write(1, "+");
  fs->Close(1);
  EXPECT_EQ(drive.Read("WORK/Notes.txt"), "notes-capital+");
  EXPECT_EQ(drive.Read("WORK/notes.txt"), "notes-lower");
}

TEST_F(DosFsNamesTest, ADirectoryThatCanBePassedButNotReadFindsTheSpellingAsked) {
  // Mode 711: the upper-case spelling and the one asked for can still be tried.
  drive.Write("WORK/shared/notes.txt", "notes");
  // Only the listing fails; opening a file inside still works. Real permission bits would not stop
  // root from listing, while the injected failure applies to any user.
  host.Fail(testing_support::HostCall::kListDirectory, EACCES, "shared");
  fs->OpenInput(1, "shared\\notes.txt");
  EXPECT_EQ(fs->LineInput(1), "notes");
  fs->Close(1);
  // Here the upper-case spelling and the asked one are the same, so notes.txt is not tried. The
  // result is an access error, not "file not found".
  EXPECT_EQ(ErrorOf([&] { fs->OpenInput(1, "shared\\NOTES.TXT"); }), platform::dos::kPathFileAccess)
      << "no other spelling can be found there";
}

TEST_F(DosFsNamesTest, CodePageNamesAreUtf8OnTheHost) {
  // 0x81 is u with diaeresis in code page 850; its upper case is 0x9A.
  fs->OpenOutput(1, "M\x81nchen.txt");
  fs->Close(1);
  // C3 9C is the UTF-8 form of the upper-case letter. The hex escape ends before N because N is no
  // hex digit; a following A to F would be taken into it.
  EXPECT_TRUE(drive.Exists("WORK/M\xC3\x9CNCHEN.TXT"));
  EXPECT_TRUE(fs->Exists("m\x9Anchen.TXT"));
}

TEST_F(DosFsNamesTest, CurrentDirectoryOnTheDriveThatHoldsIt) {
  TempDir other;
  other.MakeDirectory("Deep/Er");
  other.MakeDirectory("Twin");
  other.MakeDirectory("TWIN");
  platform::FsSettings settings;
  settings.drives['D'] = other.Path().string();
  // E: lies inside D:, so Deep/Er can be named through both. The deeper mapping wins: E:\ER, not
  // D:\DEEP\ER.
  settings.drives['E'] = (other.Path() / "Deep").string();
  Remake(settings);
  struct Case {
    std::filesystem::path cwd;
    std::string expected;
  } cases[] = {
      {drive.Path(), "C:\\"},
      {drive.Path() / "WORK", "C:\\WORK"},
      {other.Path(), "D:\\"},
      {other.Path() / "Deep" / "Er", "E:\\ER"},
      // Upper case would name the other one: the name keeps its own spelling.
      {other.Path() / "Twin", "D:\\Twin"},
      {other.Path() / "TWIN", "D:\\TWIN"},
  };
  for (const auto& row : cases) {
    // The same fs object serves all rows, so CurrentDirectory has to follow the process and cannot
    // keep an answer from when it was made.
    ScopedCurrentDirectory inside(row.cwd);
    EXPECT_EQ(fs->CurrentDirectory(), row.expected) << row.cwd;
  }
}

TEST_F(DosFsNamesTest, DriveRelativeNamesStartInTheCurrentDirectoryOfTheirDriveOnly) {
  TempDir other;
  // Both places on D: hold a SUB/X.DAT, so a name resolved from the wrong start reaches a real but
  // different file and the paths differ.
  other.Write("Deep/SUB/X.DAT", "d");
  other.Write("SUB/X.DAT", "root of d");
  drive.Write("SUB/X.DAT", "c");
  platform::FsSettings settings;
  settings.drives['D'] = other.Path().string();
  Remake(settings);
  ScopedCurrentDirectory inside(other.Path() / "Deep");
  struct Case {
    const char* dosName;
    std::string hostPath;
  } cases[] = {
      {"D:SUB\\X.DAT", other.HostPath("Deep/SUB/X.DAT")},
      {"d:sub\\x.dat", other.HostPath("Deep/SUB/X.DAT")},
      {"SUB\\X.DAT", other.HostPath("Deep/SUB/X.DAT")},
      {"D:\\SUB\\X.DAT", other.HostPath("SUB/X.DAT")},
      // C: keeps no current directory of its own while D: is the current drive.
      {"C:SUB\\X.DAT", drive.HostPath("SUB/X.DAT")},
  };
  for (const auto& row : cases) {
    EXPECT_EQ(fs->HostPath(row.dosName), row.hostPath) << row.dosName;
  }
  EXPECT_EQ(fs->CurrentDirectory(), "D:\\DEEP");
}

TEST_F(DosFsNamesTest, CurrentDirectoryWithCharactersTheCodePageLacksStillNamesIt) {
  // Cyrillic and the euro sign have no code page 850 bytes; the name keeps the host's own.
  drive.MakeDirectory("WORK/\xD0\x94\xD0\xB0\xD1\x82\xD0\xB0 \xE2\x82\xAC");
  ScopedCurrentDirectory inside(drive.Path() /
                                "WORK/\xD0\x94\xD0\xB0\xD1\x82\xD0\xB0 \xE2\x82\xAC");
  // The result mixes DOS separators with host bytes that have no code page form, and it must still
  // work as the front part of a new name.
  const std::string here = fs->CurrentDirectory();
  fs->OpenOutput(1, here + "\\notes.txt");
  fs->Write(1, "n");
  fs->CloseAll();
  EXPECT_EQ(drive.Read("WORK/\xD0\x94\xD0\xB0\xD1\x82\xD0\xB0 \xE2\x82\xAC/NOTES.TXT"), "n")
      << here;
  // The first two characters are the drive letter and colon, which makes a drive-relative name
  // that has to resolve through the same directory.
  EXPECT_TRUE(fs->Exists(here.substr(0, 2) + "notes.txt"));
}

TEST_F(DosFsNamesTest, HostRootOnDriveCByDefault) {
  platform::FsSettings settings;
  settings.drives['C'] = "/";
  Remake(settings);
  EXPECT_EQ(
      fs->CurrentDirectory(), "C:" + [&] {
        std::string path = (drive.Path() / "WORK").string();
        // The expected name is the host path with its separators turned and its letters raised:
        // /a/b/WORK becomes C:\A\B\WORK.
        for (char& c : path) c = c == '/' ? '\\' : c;
        return platform::UpperCase(path);
      }());
  // A host path is a DOS path on C:.
  drive.Write("WORK/HOST.TXT", "h");
  // The forward slashes are taken as separators, and the lower-case file name still finds
  // HOST.TXT.
  EXPECT_TRUE(fs->Exists(drive.HostPath("WORK/host.txt")));
}

TEST_F(DosFsNamesTest, HostPathsAsDosShowsThem) {
  TempDir other;
  other.MakeDirectory("Deep/Er");
  other.MakeDirectory("data");
  other.MakeDirectory("DATA");
  platform::FsSettings settings;
  settings.drives['D'] = other.Path().string();
  Remake(settings);
  const std::string d = other.Path().string();
  struct Case {
    std::string hostPath;
    // Empty when the path has no DOS name: no drive holds it, or it does not start at the host's
    // root, as with C:\WORK and WORK.
    std::optional<std::string> dosName;
  } cases[] = {
      {d, "D:\\"},
      {d + "/", "D:\\"},
      {d + "/Deep/Er", "D:\\DEEP\\ER"},
      {d + "//Deep/./Er/", "D:\\DEEP\\ER"},
      {d + "/Deep/../Deep/Er", "D:\\DEEP\\ER"},
      {d + "/data", "D:\\data"},
      {d + "/DATA", "D:\\DATA"},
      {d + "/New/sub", "D:\\NEW\\SUB"},
      {drive.Path().string() + "/WORK", "C:\\WORK"},
      {"/no-drive-holds-this", std::nullopt},
      {"C:\\WORK", std::nullopt},
      {"WORK", std::nullopt},
  };
  for (const auto& row : cases) {
    // Doubled slashes, "." and ".." are resolved first. New/sub does not exist and is still named
    // in upper case, while data and DATA keep their spelling because they differ only in case.
    EXPECT_EQ(fs->DosNameOf(row.hostPath), row.dosName) << row.hostPath;
  }
  // Each name finds the directory it came from.
  EXPECT_EQ(fs->HostPath(*fs->DosNameOf(d + "/Deep/Er") + "\\x"), d + "/Deep/Er/X");
}

TEST_F(DosFsNamesTest, ExistsSaysNoForMissingFilesAndDirectories) {
  drive.Write("WORK/THERE.TXT", "t");
  EXPECT_TRUE(fs->Exists("there.txt"));
  EXPECT_FALSE(fs->Exists("absent.txt"));
  // A missing directory on the way also gives a plain no; Exists raises no error for it.
  EXPECT_FALSE(fs->Exists("C:\\NODIR\\absent.txt"));
}

}  // namespace
