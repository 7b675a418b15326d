// A data directory that cannot be written, or whose data files cannot be, opens for browsing;
// every command that would write says so and changes nothing.
#include <errno.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "app/read_only.h"
#include "keywords/keyword_files.h"
#include "platform/key.h"
#include "shell/startup.h"
#include "support/app_fixture.h"
#include "support/fault_host.h"
#include "support/generator.h"

namespace {

namespace fs = std::filesystem;
namespace keys = platform::keys;
using testing_support::HostCall;

class ReadOnlyDataTest : public testing_support::AppFixture {
 protected:
  ReadOnlyDataTest() { MapFloppy(host); }
  ~ReadOnlyDataTest() override {
    ::chmod(HostFile("RO").c_str(), 0755);
    app.reset();
    fs.reset();  // before the host it uses
  }

  void MakeDirectory(bool withKeywords) {
    ::chmod(HostFile("RO").c_str(), 0755);
    fs::remove_all(HostFile("RO"));
    WriteHostFile("RO/CONTACTS.DAT", testing_support::RecordBytes(
                                         {testing_support::Organization('2', "Acme", "555"),
                                          testing_support::Organization('2', "Zeta", "556")}));
    if (withKeywords) WriteHostFile("RO/KEYWORDS.DAT", keyword_tests::KeywordBytes({"CLIENT"}));
  }

  // The modes a user who is not root meets, and a host that refuses what they refuse (root
  // passes the modes).
  void ProtectDirectory(int error) {
    for (const auto& entry : fs::directory_iterator(HostFile("RO")))
      ::chmod(entry.path().c_str(), 0444);
    ::chmod(HostFile("RO").c_str(), 0555);
    host.Heal();
    const std::string dir = HostFile("RO").string();
    for (HostCall call : {HostCall::kOpenForWriting, HostCall::kUnlink, HostCall::kRename,
                          HostCall::kRenameNoReplace, HostCall::kLink})
      host.Fail(call, error, dir);
  }
  void ProtectContactFile() {
    ::chmod(HostFile("RO/CONTACTS.DAT").c_str(), 0444);
    host.Heal();
    host.Fail(HostCall::kOpenForWriting, EACCES, HostFile("RO/CONTACTS.DAT").string());
  }

  std::map<std::string, std::string> Files() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(HostFile("RO")))
      files[entry.path().filename().string()] = testing_support::ReadFile(entry.path());
    return files;
  }

  testing_support::FaultHost host;
};

TEST_F(ReadOnlyDataTest, BrowsesAndRefusesEveryCommandThatWouldWrite) {
  const struct {
    const char* name;
    bool withKeywords;
    int protection;  // 0: the contact file alone
  } cases[] = {
      {"read-only mount", true, EROFS},
      {"directory the user cannot write, no keyword file", false, EACCES},
      {"read-only contact file in a writable directory", true, 0},
  };
  for (const auto& c : cases) {
    MakeDirectory(c.withKeywords);
    if (c.protection != 0)
      ProtectDirectory(c.protection);
    else
      ProtectContactFile();
    const auto before = Files();

    terminal.KeepSnapshots(true);
    const std::size_t first = terminal.Snapshots().size();
    // F2 new entry, F5 re-sort; the first record, F3 edit; again, F10 delete; F8 the keyword
    // list, F2 a new keyword there, Esc; F7, then 2 (public merge files), 3 (merge) and 4 back;
    // Esc, Enter: quit.
    terminal.Add({keys::F(2), keys::F(5), keys::kEnter, keys::F(3), keys::kEnter, keys::F(10),
                  keys::F(8), keys::F(2), keys::kEsc, keys::F(7)});
    terminal.Type("234");
    terminal.Add({keys::kEsc, keys::kEnter});
    EXPECT_EQ(shell::RunBrindlow(*app, "C:\\RO"), 0) << c.name;
    EXPECT_TRUE(app->readOnly) << c.name;

    int notes = 0;
    bool marked = false;
    bool listed = false;
    const auto& shots = terminal.Snapshots();
    for (std::size_t i = first; i < shots.size(); ++i) {
      if (shots[i].Text(13, 19, 44) == app::kReadOnlyNote) ++notes;
      const std::string status = shots[i].Text(24);
      if (status.find("DIRECTORY ->  C:\\RO\\  (READ ONLY)") != std::string::npos) marked = true;
      if (shots[i].Text(3, 5, 4) == "Acme" && shots[i].Text(4, 5, 4) == "Zeta") listed = true;
    }
    terminal.KeepSnapshots(false);
    EXPECT_EQ(notes, 7) << c.name
                        << ": new entry, re-sort, edit, delete, keyword, merge files, merge";
    EXPECT_TRUE(marked) << c.name << ": the status line says so";
    EXPECT_TRUE(listed) << c.name << ": the list is shown";
    EXPECT_EQ(Files(), before) << c.name << ": nothing changed, nothing made";
  }
}

// F9 takes a read-only directory for browsing, and a writable one again for everything.
TEST_F(ReadOnlyDataTest, F9ToAReadOnlyDirectoryAndBack) {
  MakeDirectory(true);
  ProtectDirectory(EACCES);
  std::filesystem::create_directories(HostFile("DATA"));
  std::string path = "C:\\DATA\\";
  app->dataPath = path;
  terminal.Type("yc:\\ro\rn");
  shell::ChangeDataPath(*app, path);
  EXPECT_EQ(path, "C:\\RO\\");
  EXPECT_TRUE(app->readOnly);

  terminal.Type("yc:\\data\rn");
  shell::ChangeDataPath(*app, path);
  EXPECT_EQ(path, "C:\\DATA\\");
  EXPECT_FALSE(app->readOnly);
}

// Without a contact file there is nothing to browse: the directory is refused as before.
TEST_F(ReadOnlyDataTest, AReadOnlyDirectoryWithoutAContactFileIsRefused) {
  fs::create_directories(HostFile("RO"));
  ProtectDirectory(EACCES);
  EXPECT_THROW(shell::RunBrindlow(*app, "C:\\RO"), shell::ProgramEnd);
  EXPECT_EQ(RowText(1, 1, 33), "DOS error: Path/File access error");
  EXPECT_TRUE(fs::is_empty(HostFile("RO")));
}

}  // namespace
