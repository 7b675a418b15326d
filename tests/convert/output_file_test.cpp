// export -o replaces a regular file whole, and writes into anything else as it is: a FIFO, a
// device or a link to one is never removed, renamed over or truncated.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "cli.h"
#include "support/generator.h"
#include "support/temp_dir.h"

namespace convert {
namespace {

using testing_support::RunCli;

enum class Target { kNewFile, kRegular, kLinkToRegular, kFifo, kLinkToFifo, kCharDevice };

struct Case {
  const char* what;
  Target target;
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.what;
}

struct stat LinkStat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st;
}

class OutputFileTest : public ::testing::TestWithParam<Case> {
 protected:
  OutputFileTest() {
    auto ann = testing_support::Person('1', "Smith", "Ann", "555-1234");
    data::SetField(ann.email, "ann@example.com");
    dir.Write("DATA/CONTACTS.DAT", testing_support::RecordBytes({ann}));
    data = dir.HostPath("DATA");
  }
  testing_support::TempDir dir;
  std::string data;
};

TEST_P(OutputFileTest, TheTargetStaysWhatItWasAndGetsTheWholeExport) {
  const Target target = GetParam().target;
  const auto expected = RunCli({"export", "--format", "vcard3", data});
  ASSERT_EQ(expected.status, 0) << expected.err;
  ASSERT_FALSE(expected.out.empty());

  const std::string out = dir.HostPath("out.vcf");
  const std::string real = dir.HostPath("real.vcf");  // what a link names
  const bool linked = target == Target::kLinkToRegular || target == Target::kLinkToFifo;
  const std::string node = linked ? real : out;
  switch (target) {
    case Target::kNewFile:
      break;
    case Target::kRegular:
    case Target::kLinkToRegular:
      dir.Write(linked ? "real.vcf" : "out.vcf", std::string(10000, 'x'));  // longer: no tail
      ASSERT_EQ(::chmod(node.c_str(), 0600), 0);  // a private file stays private
      break;
    case Target::kFifo:
    case Target::kLinkToFifo:
      ASSERT_EQ(::mkfifo(node.c_str(), 0600), 0);
      break;
    case Target::kCharDevice:
      if (::geteuid() != 0) {
        GTEST_SKIP() << "making a device node needs root";
      }
      // A node of its own with the null device's numbers; the real /dev/null is never touched.
      ASSERT_EQ(::mknod(node.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
      {
        const int fd = ::open(node.c_str(), O_WRONLY);
        if (fd < 0) {
          GTEST_SKIP() << "devices cannot be opened here (nodev)";
        }
        ::close(fd);
      }
      break;
  }
  if (linked) {
    ASSERT_EQ(::symlink("real.vcf", out.c_str()), 0);
  }
  struct stat before {};
  if (target != Target::kNewFile) before = LinkStat(node);

  // The reader holds the FIFO open from before the export, without blocking, and drains it
  // until the export is over: a FIFO replaced by a file fails the test instead of hanging it.
  std::string read;
  std::thread reader;
  std::atomic<bool> exported = false;
  if (target == Target::kFifo || target == Target::kLinkToFifo) {
    const int fd = ::open(node.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    reader = std::thread([&read, &exported, fd] {
      char buffer[4096];
      for (;;) {
        const bool over = exported;  // read before the read that finds no writer
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
          read.append(buffer, std::size_t(n));
        } else if (n == 0 && over) {
          break;
        } else {
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
      ::close(fd);
    });
  }
  const auto r = RunCli({"export", "--format", "vcard3", "-o", out, data});
  exported = true;
  if (reader.joinable()) reader.join();
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.empty());

  if (linked) {
    EXPECT_TRUE(S_ISLNK(LinkStat(out).st_mode)) << "the link stays a link";
    EXPECT_EQ(std::filesystem::read_symlink(out), "real.vcf");
  }
  const struct stat after = LinkStat(node);
  switch (target) {
    case Target::kNewFile:
    case Target::kRegular:
    case Target::kLinkToRegular:
      EXPECT_TRUE(S_ISREG(after.st_mode));
      EXPECT_EQ(testing_support::ReadFile(node), expected.out);
      if (target != Target::kNewFile) {
        EXPECT_EQ(after.st_mode & 07777, 0600u);
      }
      break;
    case Target::kFifo:
    case Target::kLinkToFifo:
      EXPECT_TRUE(S_ISFIFO(after.st_mode));
      EXPECT_EQ(after.st_ino, before.st_ino) << "the FIFO itself, not one made anew";
      EXPECT_EQ(read, expected.out);
      break;
    case Target::kCharDevice:
      EXPECT_TRUE(S_ISCHR(after.st_mode));
      EXPECT_EQ(after.st_rdev, before.st_rdev);
      EXPECT_EQ(after.st_ino, before.st_ino);
      break;
  }
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(entry.path().string().find(".brindlow-tmp"), std::string::npos) << entry.path();
}

TEST(DashOutput, IsStandardOutputAndMakesNoFile) {
  testing_support::TempDir dir;
  dir.Write("DATA/CONTACTS.DAT",
            testing_support::RecordBytes({testing_support::Person('1', "Smith", "Ann")}));
  testing_support::ScopedCurrentDirectory here(dir.Path());
  const auto plain = RunCli({"export", dir.HostPath("DATA")});
  const auto dash = RunCli({"export", "-o", "-", dir.HostPath("DATA")});
  ASSERT_EQ(dash.status, 0) << dash.err;
  EXPECT_FALSE(dash.out.empty());
  EXPECT_EQ(dash.out, plain.out);
  EXPECT_FALSE(dir.Exists("-"));
}

// --vdir writes each card by the same rule: a card kept as a link to a file elsewhere (a
// dotfiles repository, say) stays a link, and the file it names takes the new card.
TEST(VdirOutput, ACardThatIsALinkStaysALink) {
  testing_support::TempDir dir;
  auto ann = testing_support::Person('1', "Smith", "Ann", "555-1234");
  dir.Write("DATA/CONTACTS.DAT", testing_support::RecordBytes({ann}));
  const std::filesystem::path vdir = dir.MakeDirectory("cards");
  ASSERT_EQ(RunCli({"export", "--vdir", vdir.string(), dir.HostPath("DATA")}).status, 0);
  std::filesystem::path card;
  for (const auto& e : std::filesystem::directory_iterator(vdir)) card = e.path();
  ASSERT_FALSE(card.empty());
  const std::filesystem::path kept = dir.Path() / "kept.vcf";
  std::filesystem::rename(card, kept);
  std::filesystem::create_symlink(kept, card);

  data::SetField(ann.phone, "555-9876");
  dir.Write("DATA/CONTACTS.DAT", testing_support::RecordBytes({ann}));
  const auto r = RunCli({"export", "--vdir", vdir.string(), dir.HostPath("DATA")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::is_symlink(card));
  EXPECT_EQ(std::filesystem::read_symlink(card), kept);
  EXPECT_NE(testing_support::ReadFile(kept).find("555-9876"), std::string::npos);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(vdir),
                          std::filesystem::directory_iterator()),
            1);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, OutputFileTest,
    ::testing::Values(Case{"NewFile", Target::kNewFile}, Case{"Regular", Target::kRegular},
                      Case{"LinkToRegular", Target::kLinkToRegular}, Case{"Fifo", Target::kFifo},
                      Case{"LinkToFifo", Target::kLinkToFifo},
                      Case{"CharDevice", Target::kCharDevice}),
    [](const ::testing::TestParamInfo<Case>& c) { return std::string(c.param.what); });

}  // namespace
}  // namespace convert
