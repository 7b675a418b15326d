// A write that cannot finish, because of a file size limit or a signal, leaves every data file
// and output file as it was and no temporary file behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "cli.h"
#include "support/forwarding_host.h"
#include "support/generator.h"
#include "support/temp_dir.h"

namespace convert {
namespace {

using testing_support::Person;

const std::string kCards =
    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Zed;Zoe;;;\r\nFN:Zoe Zed\r\nCATEGORIES:NEWWORD\r\n"
    "END:VCARD\r\n";

// A data directory whose contact file is larger than the file size limit the test sets, and
// whose keyword file is not: the import's keyword file fits, its contact file cannot.
class InterruptedWriteTest : public ::testing::Test {
 protected:
  static constexpr long kLimitBytes = 4096;
  InterruptedWriteTest() {
    std::vector<data::ContactRecord> records;
    for (char c = 'A'; c <= 'T'; ++c)
      records.push_back(Person('1', std::string("Adams") + c, "Al"));
    dir.Write("DATA/CONTACTS.DAT", testing_support::RecordBytes(records));
    data::KeywordRecord old;
    data::SetField(old.keyword, "OLD");
    dir.Write("DATA/KEYWORDS.DAT", testing_support::RecordBytes({old}));
    dir.Write("in.vcf", kCards);
    contactsBefore = dir.Read("DATA/CONTACTS.DAT");
    keywordsBefore = dir.Read("DATA/KEYWORDS.DAT");
  }
  std::vector<std::string> ImportArgs() const {
    return {"import", dir.HostPath("DATA"), dir.HostPath("in.vcf")};
  }
  // The names in DATA and in the test directory other than those the test made.
  std::vector<std::string> Leftovers() const {
    std::vector<std::string> extra;
    for (const char* where : {"DATA", "."}) {
      for (const auto& e : std::filesystem::directory_iterator(dir.Path() / where)) {
        const std::string name = e.path().filename().string();
        if (name != "CONTACTS.DAT" && name != "KEYWORDS.DAT" && name != "DATA" &&
            name != "in.vcf" && name != "out.vcf" && name != "err" && name != "err.out")
          extra.push_back(name);
      }
    }
    return extra;
  }
  void ExpectUnchanged() const {
    EXPECT_EQ(dir.Read("DATA/CONTACTS.DAT"), contactsBefore);
    EXPECT_EQ(dir.Read("DATA/KEYWORDS.DAT"), keywordsBefore);
    EXPECT_EQ(Leftovers(), std::vector<std::string>{});
  }
  testing_support::TempDir dir;
  std::string contactsBefore;
  std::string keywordsBefore;
};

// The program itself, under ulimit -f: its exit status (or 128 + the signal that ended it).
int RunUnderFileSizeLimit(const std::vector<std::string>& args, rlim_t limitBytes,
                          const std::string& errPath) {
  std::vector<std::string> argv = {BRINDLOW_CONVERT_BINARY};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> pointers;
  for (auto& a : argv) pointers.push_back(a.data());
  pointers.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (err >= 0) ::dup2(err, 2);
    const int out = ::open((errPath + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out >= 0) ::dup2(out, 1);
    const rlimit limit{limitBytes, limitBytes};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::signal(SIGXFSZ, SIG_DFL);  // as a shell leaves it: the program must ignore it itself
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(InterruptedWriteTest, AFileSizeLimitIsAnErrorThatChangesNoFile) {
  const std::string err = dir.HostPath("err");
  EXPECT_EQ(RunUnderFileSizeLimit(ImportArgs(), kLimitBytes, err), 1);
  const std::string message = dir.Read("err");
  EXPECT_EQ(message.rfind("brindlow-convert: ", 0), 0u) << message;
  ExpectUnchanged();

  // The same for an export to a regular file larger than the limit allows.
  dir.Write("out.vcf", "before");
  std::vector<std::string> exportArgs = {"export", "-o", dir.HostPath("out.vcf"),
                                         dir.HostPath("DATA")};
  EXPECT_EQ(RunUnderFileSizeLimit(exportArgs, 1024, err), 1);
  EXPECT_NE(dir.Read("err").find("cannot write"), std::string::npos) << dir.Read("err");
  EXPECT_EQ(dir.Read("out.vcf"), "before");
  ExpectUnchanged();
}

// Sends the signal to its own process on the first write to a file whose path holds part:
// a signal that arrives after the temporary file is made and before it takes its place.
class SignalOnWrite final : public testing_support::ForwardingHost {
 public:
  SignalOnWrite(std::string part, int signalNumber)
      : part_(std::move(part)), signal_(signalNumber) {}
  platform::HostResult<int> Open(const std::string& path, int flags, mode_t mode) override {
    auto fd = ForwardingHost::Open(path, flags, mode);
    if (fd.Ok() && path.find(part_) != std::string::npos) fd_ = *fd;
    return fd;
  }
  platform::HostResult<std::size_t> Pwrite(int fd, std::span<const char> bytes,
                                           long long offset) override {
    auto n = ForwardingHost::Pwrite(fd, bytes, offset);
    if (fd == fd_) ::raise(signal_);
    return n;
  }

 private:
  std::string part_;
  int signal_;
  int fd_ = -1;
};

struct SignalCase {
  const char* what;
  bool exportToFile;  // else an import
  const char* temporary;
  int signalNumber;
};

TEST_F(InterruptedWriteTest, AnEndingSignalRemovesTheTemporaryFileBeingWritten) {
  const SignalCase cases[] = {
      {"import, keyword file", false, "TEMPKEYS.$$$", SIGINT},
      {"import, contact file", false, "TEMP.$$$", SIGTERM},
      {"import, contact file", false, "TEMP.$$$", SIGHUP},
      {"export -o", true, ".brindlow-tmp", SIGTERM},
      {"export -o", true, ".brindlow-tmp", SIGINT},
  };
  for (const SignalCase& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + strsignal(c.signalNumber));
    dir.Write("out.vcf", "before");
    const std::vector<std::string> args =
        c.exportToFile ? std::vector<std::string>{"export", "-o", dir.HostPath("out.vcf"),
                                                  dir.HostPath("DATA")}
                       : ImportArgs();
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::signal(c.signalNumber, SIG_DFL);
      SignalOnWrite host(c.temporary, c.signalNumber);
      CommandIo io;
      io.readStandardInput = [] { return std::string(); };
      io.writeOutput = [](std::string_view) {};
      io.writeError = [](std::string_view) {};
      RunConvert(args, host, platform::FsSettings{}, io);
      ::_exit(0);  // the signal did not end it
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), c.signalNumber);
    EXPECT_EQ(dir.Read("out.vcf"), "before");
    ExpectUnchanged();
  }
}

}  // namespace
}  // namespace convert
