// Two users writing public merge files by keyword on one data directory: the extract of the
// one never ends up in the other's merge files, nor is it deleted by the other.
#include <fcntl.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "diskutil/disk_utility_menu.h"
#include "diskutil/merge_files.h"
#include "keywords/keyword_files.h"
#include "platform/dos_error.h"
#include "platform/key.h"
#include "support/app_fixture.h"
#include "support/forwarding_host.h"
#include "support/generator.h"

namespace {

namespace keys = platform::keys;
using keyword_tests::Holder;
using keyword_tests::KeywordBytes;
using platform::Char;
using testing_support::RecordBytes;

// Runs the other user's action once, just before the first open that pick chooses.
class OtherUserActsHost final : public testing_support::ForwardingHost {
 public:
  using Pick = std::function<bool(const std::string& path, int flags)>;
  OtherUserActsHost(Pick pick, std::function<void()> act)
      : pick_(std::move(pick)), act_(std::move(act)) {}
  bool Acted() const { return acted_; }

 protected:
  // Returns 0 in every case, so the open that triggered the action still goes ahead afterwards.
  // The kind is tested before path is dereferenced, and pick_ is no longer asked once the action
  // has run.
  int Admit(const testing_support::HostCallInfo& call) override {
    if (!acted_ && call.kind == testing_support::HostCall::kOpen && pick_(*call.path, call.flags)) {
      // Set before the call, so an open reaching this host from within act_ could not start the
      // action a second time.
      acted_ = true;
      act_();
    }
    return 0;
  }

 private:
  Pick pick_;
  std::function<void()> act_;
  bool acted_ = false;
};

// The size test has to come first: with a shorter text the subtraction would wrap around and
// compare would throw.
bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(ExtractTwoUsersTest, AnotherUsersExtractMeetsNeitherTheReadingNorTheDeleteOfThisOne) {
  const struct {
    const char* when;
    OtherUserActsHost::Pick pick;
  } cases[] = {
      {"between this extract and its reading",
       [](const std::string& path, int flags) {
         // Skips the exclusive open that creates the extract, so the first match is the later open
         // that reads it.
         return EndsWith(path, "/TEMPMERG.$$$") && (flags & O_EXCL) == 0;
       }},
      {"while this copy asks for the drive",
       [](const std::string& path, int flags) {
         // O_RDONLY is 0 on Linux and cannot be tested as a bit, so the access mode is masked out
         // and compared.
         return EndsWith(path, "/TEMP.$$$") && (flags & O_ACCMODE) == O_RDONLY;
       }},
  };
  const data::ContactRecord golfer = Holder("Baker", "golf");
  const data::ContactRecord chessPlayer = Holder("Cole", "chess");
  for (const auto& c : cases) {
    // Made anew for each case and declared first, so it is destroyed last, after everything that
    // works inside it.
    testing_support::TempDir drive;
    drive.Write("DATA/CONTACTS.DAT", RecordBytes({golfer, chessPlayer}));
    drive.Write("DATA/KEYWORDS.DAT", KeywordBytes({"chess", "golf"}));
    drive.MakeDirectory("FLOPPY");
    testing_support::ScopedCurrentDirectory work(drive.MakeDirectory("WORK"));

    // The other user extracts chess; without a retry here, a file held is error 70.
    testing_support::OtherUser other(drive.Path());
    // Stays empty until the other user's action has ended, then holds 0 for success or the DOS
    // error number.
    std::optional<int> otherError;
    OtherUserActsHost host(c.pick, [&] {
      try {
        diskutil::ExtractKeywordRecords(other.app, keyword_tests::Padded("chess"));
        otherError = 0;
      } catch (const platform::DosError& error) {
        otherError = error.Number();
        // The error is caught here so that it does not travel up through this user's open call,
        // and the files of the failed extract are closed so that none stays held while this user
        // goes on.
        other.fs.CloseAll();
      }
    });
    // Set up by hand because this user's opens have to pass through the host above; drive C: is
    // the same directory the other user works on.
    platform::FsSettings settings;
    settings.drives['C'] = drive.Path().string();
    settings.drives['A'] = (drive.Path() / "FLOPPY").string();
    platform::DosFs fs(host, settings);
    platform::Screen screen;
    platform::ScriptedTerminal terminal(screen);
    platform::FixedClock clock{platform::Date{12, 23, 2026}};
    app::App app(screen, terminal, fs, clock);
    app.dataPath = "C:\\DATA\\";

    // This user: item 2, by keyword, golf (the second), drive A, quit.
    for (platform::Key key :
         {Char('2'), Char('y'), keys::kDown, keys::kEnter, Char('a'), Char('4')})
      terminal.Add(key);
    // The other user's extract runs as a nested call inside one of this menu's opens, so the two
    // interleave at the same point on each run without threads.
    diskutil::DiskUtilityMenu(app);

    // If no open matched, the checks of the merge files would pass without a second user ever
    // having acted.
    ASSERT_TRUE(host.Acted()) << c.when;
    EXPECT_EQ(drive.Read("FLOPPY/CONTACTS.MER"), RecordBytes({golfer})) << c.when;
    EXPECT_EQ(drive.Read("FLOPPY/KEYWORDS.MER"), KeywordBytes({"golf"})) << c.when;
    // Two endings are accepted: the other extract succeeded and is still whole, or it was refused
    // with permission denied and left no file. An empty otherError is not equal to 0, so it lands
    // in the second branch and fails there.
    if (otherError == 0) {
      EXPECT_EQ(testing_support::ReadFileIfAny(drive.Path() / "DATA/TEMPMERG.$$$"),
                RecordBytes({chessPlayer}))
          << c.when << ": the other user's extract is theirs to use and delete";
    } else {
      EXPECT_EQ(otherError, platform::dos::kPermissionDenied) << c.when;
      EXPECT_FALSE(drive.Exists("DATA/TEMPMERG.$$$")) << c.when;
    }
  }
}

}  // namespace
