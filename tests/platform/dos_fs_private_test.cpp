// The files of one running copy alone: a directory of its own, removed however the run ends.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/host.h"
#include "support/dos_fs_fixture.h"
#include "support/temp_dir.h"

namespace {

using testing_support::DosFsFixture;
using testing_support::HostCall;
using testing_support::TempDir;
namespace fsys = std::filesystem;

// TMPDIR for the life of the object.
class ScopedTmpdir {
 public:
  // The old value is copied before the change, because the pointer from getenv may stop being
  // valid once setenv or unsetenv runs. No value means the variable is removed, which is a
  // different case from an empty string.
  explicit ScopedTmpdir(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("TMPDIR")) previous_ = old;
    if (value)
      setenv("TMPDIR", value->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }
  // Objects may nest, as in the fallback test: the inner one puts back the fixture's value and the
  // fixture's one puts back the original.
  ~ScopedTmpdir() {
    if (previous_)
      setenv("TMPDIR", previous_->c_str(), 1);
    else
      unsetenv("TMPDIR");
  }

 private:
  // Empty when TMPDIR was not set, so that it is removed again and not left as an empty string.
  std::optional<std::string> previous_;
};

int Entries(const fsys::path& directory) {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : fsys::directory_iterator(directory)) ++n;
  return n;
}

// Uses file number 9, which must be free; the tests keep 1 for their own opens.
void WritePrivate(platform::DosFs& fs, const std::string& name, const std::string& text) {
  fs.OpenOutput(9, platform::FileName::Private(name));
  fs.Write(9, text);
  fs.Close(9);
}

class DosFsPrivateTest : public DosFsFixture {
 protected:
  // Must stay declared before tmpdir, which reads its path. Destruction runs the other way round,
  // so TMPDIR is restored before the directory object goes.
  TempDir tmp;
  ScopedTmpdir tmpdir{tmp.Path().string()};
};

TEST_F(DosFsPrivateTest, PrivateFilesLiveInADirectoryOfTheCopysOwnUnderTmpdir) {
  Remake({});
  WritePrivate(*fs, "tempcont.$$$", "results");
  const fsys::path file = fs->HostPath(platform::FileName::Private("tempcont.$$$"));
  EXPECT_EQ(file.filename(), "TEMPCONT.$$$") << "created upper case, as every new name";
  // Exactly one level lies between TMPDIR and the file: the copy's own directory.
  EXPECT_EQ(file.parent_path().parent_path(), tmp.Path());
  struct stat st {};
  ASSERT_EQ(::stat(file.parent_path().c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries; what is left must give access to
  // the owner alone.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(fsys::is_empty(drive.Path() / "WORK")) << "nothing in the current directory";
  fs->OpenInput(1, platform::FileName::Private("TEMPCONT.$$$"));
  EXPECT_EQ(fs->LineInput(1), "results");
  fs->CloseAll();

  // A second copy, in the same current directory, has its own.
  platform::DosFs other(host, fs->Settings());
  WritePrivate(other, "tempcont.$$$", "other results");
  EXPECT_NE(other.HostPath(platform::FileName::Private("tempcont.$$$")), file);
  EXPECT_EQ(Entries(tmp.Path()), 2);

  fs.reset();
  EXPECT_FALSE(fsys::exists(file.parent_path())) << "removed with what it held at the end";
  // The one entry left belongs to `other`, which is still alive; ending one copy must not touch
  // another's files.
  EXPECT_EQ(Entries(tmp.Path()), 1);
}

TEST_F(DosFsPrivateTest, MadeOnlyWhenAFileNeedsIt) {
  Remake({});
  fs->OpenOutput(1, "C:\\WORK\\NOTES.TXT");
  fs->CloseAll();
  fs.reset();
  EXPECT_EQ(Entries(tmp.Path()), 0);
}

TEST_F(DosFsPrivateTest, WithoutAUsableTmpdirTheSystemsTemporaryDirectory) {
  for (std::optional<std::string> value :
       {std::optional<std::string>{}, std::optional<std::string>{""},
        std::optional<std::string>{"relative/dir"}, std::optional<std::string>{"/no/such/dir"}}) {
    // Set before Remake and in force until after the reset, so the whole life of this fs sees the
    // same value.
    ScopedTmpdir inner(value);
    Remake({});
    const fsys::path file = fs->HostPath(platform::FileName::Private("temp.$$$"));
    EXPECT_EQ(file.parent_path().parent_path(), "/tmp") << value.value_or("(unset)");
    fs.reset();
    // Checks this one directory and does not count entries, since /tmp is shared with other
    // programs.
    EXPECT_FALSE(fsys::exists(file.parent_path()));
  }
}

TEST_F(DosFsPrivateTest, ADirectoryThatCannotBeMadeIsAnErrorOnTheFile) {
  host.Fail(HostCall::kMakePrivateDirectory, EACCES);
  Remake({});
  try {
    // Remake stands outside the try block: the failure has to surface at the open that needs the
    // directory, not when the object is made.
    fs->OpenRandom(1, platform::FileName::Private("tempcont.$$$"), 418);
    FAIL() << "no error";
  } catch (const platform::DosError& error) {
    EXPECT_EQ(error.Number(), platform::dos::kPathFileAccess);
    // The error carries the DOS name in upper case, without any host directory.
    EXPECT_EQ(error.Name(), "TEMPCONT.$$$");
  }
}

// Backdates a directory's last change.
void MakeOld(const fsys::path& directory) {
  fsys::last_write_time(directory, fsys::file_time_type::clock::now() - std::chrono::hours(2));
}

TEST_F(DosFsPrivateTest, DirectoriesThatKilledCopiesLeftAreRemovedByTheNext) {
  const fsys::path stale = tmp.Path() / "brindlow-St4le1";
  fsys::create_directory(stale);
  std::ofstream(stale / "TEMPCONT.$$$") << "left";
  // Must follow the creation of the file inside, because adding an entry sets the directory's
  // change time to now.
  MakeOld(stale);
  const fsys::path young = tmp.Path() / "brindlow-Young1";  // may be a copy just starting
  fsys::create_directory(young);
  const fsys::path other = tmp.Path() / "brindlow-e2e-abcdef";  // not of the pattern
  fsys::create_directory(other);
  MakeOld(other);

  // A copy that is running holds its directory, however old.
  Remake({});
  WritePrivate(*fs, "temp.$$$", "running");
  const fsys::path running =
      fsys::path(fs->HostPath(platform::FileName::Private("temp.$$$"))).parent_path();
  // Also after the write, for the same reason. Age alone would now allow removal, so only being in
  // use protects this directory.
  MakeOld(running);

  platform::DosFs next(host, fs->Settings());
  WritePrivate(next, "temp.$$$", "next");
  EXPECT_FALSE(fsys::exists(stale));
  EXPECT_TRUE(fsys::exists(young));
  EXPECT_TRUE(fsys::exists(other));
  EXPECT_TRUE(fsys::exists(running / "TEMP.$$$")) << "a running copy's files stay";
}

// A child makes its private file, then ends as `end` says; the directory must be gone.
void ExpectRemovedWhenTheChildEnds(const fsys::path& tmpPath, void (*end)(), int expectSignal,
                                   int expectStatus) {
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // Never deleted, so the removal cannot come from the destructor; it has to happen on the way
    // out through the signal or exit.
    auto* fs = new platform::DosFs(platform::TheSystemHost(), platform::FsSettings{});
    WritePrivate(*fs, "temptext.$$$", "copy");
    // Proves that the directory was there. Without this, the parent's final count of 0 would also
    // pass if none had been made. _exit skips the exit handlers and gives the parent a distinct
    // status.
    if (Entries(tmpPath) != 1) ::_exit(90);
    end();  // never destroys fs
    ::_exit(91);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // An expectSignal of 0 means that the child is to end by exit, and only then does expectStatus
  // count.
  if (expectSignal != 0) {
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), expectSignal) << "the signal still ends it, as a shell expects";
  } else {
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), expectStatus);
  }
  // The child has been waited for, so its cleanup is over by now and the count cannot race with
  // it.
  EXPECT_EQ(Entries(tmpPath), 0);
}

TEST_F(DosFsPrivateTest, RemovedWhenASignalOrExitEndsTheProgram) {
  ExpectRemovedWhenTheChildEnds(
      tmp.Path(), [] { ::raise(SIGTERM); }, SIGTERM, 0);
  ExpectRemovedWhenTheChildEnds(
      tmp.Path(), [] { ::raise(SIGHUP); }, SIGHUP, 0);
  ExpectRemovedWhenTheChildEnds(
      tmp.Path(), [] { ::raise(SIGINT); }, SIGINT, 0);
  // std::exit runs exit handlers but does not destroy heap objects; the status 3 must come through
  // unchanged.
  ExpectRemovedWhenTheChildEnds(
      tmp.Path(), [] { std::exit(3); }, 0, 3);
}

}  // namespace
