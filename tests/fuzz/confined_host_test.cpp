/*
 * Checks the confinement on a real temporary tree in which ROOT is the permitted directory and
 * OUTSIDE.TXT lies beside it. The first test asks only for the verdict on a path, the second makes
 * host calls and follows the refusal count, and the third goes through DosFs to see the refusal
 * arrive as an exception. The host's current directory is ROOT/WORK, so one ".." stays inside and
 * two leave.
 */
#include "fuzz/confined_host.h"

#include <fcntl.h>
#include <cerrno>

#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "support/temp_dir.h"

namespace {

using fuzz::ConfinedHost;
using testing_support::TempDir;

class ConfinedHostTest : public testing::Test {
 protected:
  // Returns a value only so that it can initialise a member.
  static bool Populate(const TempDir& where) {
    where.MakeDirectory("ROOT/WORK");
    where.Write("OUTSIDE.TXT", "secret");
    where.Write("ROOT/INSIDE.TXT", "open");
    return true;
  }
  TempDir dir;
  // Members are initialised in the order declared, so the tree exists before host is built, and
  // dir must come before both.
  bool populated = Populate(dir);
  ConfinedHost host{dir.HostPath("ROOT"), dir.HostPath("ROOT/WORK")};
};

TEST_F(ConfinedHostTest, PathsAreJudgedAfterDotDotIsTakenOut) {
  const std::string root = dir.HostPath("ROOT");
  // Relative paths start at ROOT/WORK. "../../OUTSIDE.TXT" drops WORK and then ROOT, which leaves
  // the file beside the root.
  const struct {
    std::string path;
    bool inside;
  } cases[] = {
      {root, true},
      {root + "/", true},
      {root + "/INSIDE.TXT", true},
      {root + "/WORK/../INSIDE.TXT", true},
      {root + "//WORK/./x", true},
      {"x", true},
      {"../INSIDE.TXT", true},
      {"../../OUTSIDE.TXT", false},
      {root + "/../OUTSIDE.TXT", false},
      {root + "/..", false},
      {root + "/WORK/../..", false},
      {root + "/WORK/../../OUTSIDE.TXT", false},
      {root + "X/file", false},  // a sibling whose name begins with the root's
      {"/etc/passwd", false},
      {"/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(host.Inside(c.path), c.inside) << c.path;
}

TEST_F(ConfinedHostTest, CallsOutsideAreRefusedWithAccessDenied) {
  const std::string outside = dir.HostPath("ROOT") + "/../OUTSIDE.TXT";
  const std::string inside = dir.HostPath("ROOT/INSIDE.TXT");
  EXPECT_EQ(host.Open(outside, O_RDONLY, 0).Error(), EACCES);
  EXPECT_EQ(host.Open("../../OUTSIDE.TXT", O_RDONLY, 0).Error(), EACCES);
  EXPECT_EQ(host.Stat(outside).Error(), EACCES);
  EXPECT_EQ(host.Lstat(outside).Error(), EACCES);
  EXPECT_EQ(host.Unlink(outside), EACCES);
  // The outside path is tried as target and then as source, because either one alone must refuse
  // the call.
  EXPECT_EQ(host.Rename(inside, outside), EACCES);
  EXPECT_EQ(host.Rename(outside, inside), EACCES);
  EXPECT_EQ(host.RenameNoReplace(inside, outside), EACCES);
  EXPECT_EQ(host.Link(outside, dir.HostPath("ROOT/COPY")), EACCES);
  EXPECT_EQ(host.ListDirectory(dir.HostPath("")).Error(), EACCES);
  EXPECT_EQ(host.CanonicalPath(outside).Error(), EACCES);
  EXPECT_EQ(host.StartWithInput("true").Error(), EACCES);
  // One refusal for each of the twelve calls above, the two renames with an inside path included.
  EXPECT_EQ(host.Refusals(), 12);
  EXPECT_EQ(*host.CurrentDirectory(), dir.HostPath("ROOT/WORK"));
  // The error codes alone would not show that the file kept its place and bytes.
  EXPECT_EQ(dir.Read("OUTSIDE.TXT"), "secret");
  EXPECT_TRUE(dir.Exists("ROOT/INSIDE.TXT"));

  auto fd = host.Open("../INSIDE.TXT", O_RDONLY, 0);  // from the host's own current directory
  ASSERT_TRUE(fd.Ok());
  host.Close(*fd);
  EXPECT_TRUE(host.ListDirectory(dir.HostPath("ROOT")).Ok());
  // Permitted calls leave the count as it was.
  EXPECT_EQ(host.Refusals(), 12);
}

// The program meets a refused path as an error of its own: here a drive mapped outside.
TEST_F(ConfinedHostTest, TheProgramSeesAPathOutsideAsAccessDenied) {
  platform::FsSettings settings;
  settings.drives['C'] = dir.HostPath("ROOT");
  // B: is the parent of ROOT, so the drive mapping itself is valid and only the host stands in the
  // way.
  settings.drives['B'] = dir.Path().string();
  platform::DosFs fs(host, settings);
  try {
    fs.OpenInput(1, "B:\\OUTSIDE.TXT");
    ADD_FAILURE() << "the file outside was opened";
  } catch (const platform::DosError&) {
  }
  // A lower bound, so the test does not depend on how many host calls DosFs makes for one open.
  EXPECT_GE(host.Refusals(), 1);
}

}  // namespace
