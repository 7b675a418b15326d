/*
 * Runs real clients as shell commands and hands back their status and output, makes the contacts
 * they are tested with, and keeps a Radicale server going for as long as its object lives. Command
 * lines are put together from quoted pieces and pass through RunCommand, which also serves the
 * search for installed programs. The server is forked directly instead, so that its process id is
 * known: the constructor writes its configuration and waits for a connection, and the destructor
 * ends the process.
 */
#include "interop_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "support/generator.h"

namespace interop {

namespace {

// Port 0 lets the kernel choose a free port, which getsockname then reads back. The socket is
// closed so that the server can bind the port itself.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

bool Answers(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

}  // namespace

// Inside single quotes the shell takes everything literally except the quote itself, so that one
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'')
      quoted += "'\\''";
    else
      quoted.push_back(c);
  }
  return quoted + "'";
}

Ran RunCommand(const std::string& command, const std::filesystem::path& home) {
  Ran ran;
  // Input comes from /dev/null so that a program that asks a question gets end of file instead of
  // waiting. The redirections bind to the last command in the text, so a pipeline that feeds a
  // program needs its own sh -c.
  const std::string full = "HOME=" + Quote(home.string()) +
                           " XDG_CONFIG_HOME=" + Quote((home / ".config").string()) +
                           " LC_ALL=C.UTF-8 " + command + " 2>&1 </dev/null";
  std::FILE* pipe = popen(full.c_str(), "r");
  if (pipe == nullptr) return ran;
  char buffer[4096];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) ran.out.append(buffer, n);
  const int status = pclose(pipe);
  // A command ended by a signal gives 128 plus its number, as in a shell: 137 for signal 9. If
  // popen fails, status stays -1.
  ran.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return ran;
}

std::string Which(const std::string& program) {
  Ran ran = RunCommand("command -v " + Quote(program), std::filesystem::temp_directory_path());
  if (ran.status != 0) return {};
  while (!ran.out.empty() && ran.out.back() == '\n') ran.out.pop_back();
  return ran.out;
}

std::string Missing(const std::string& program, const std::string& package) {
  return program +
         " is not installed: the project's install step (make deps, .ci/run) installs "
         "the Debian package " +
         package + "; run it first";
}

std::string Convert(const std::vector<std::string>& args) {
  std::string command = Quote(BRINDLOW_CONVERT_BINARY);
  for (const std::string& a : args) command += " " + Quote(a);
  return command;
}

std::vector<data::ContactRecord> JourneyContacts(int n) {
  std::vector<data::ContactRecord> records;
  std::map<std::string, int> seen;
  for (auto r : testing_support::GenerateContacts(n * 3, 11)) {
    // Each sort key once: the clients list by name, and cards that come back in another
    // order still make the same file.
    std::string key;
    data::SortKeyText(r, key);
    // The count is 0 only the first time a key comes up. Three times n are generated so that
    // enough remain; if they ran out, fewer than n would come back.
    if (seen[data::TrimmedKey(key)]++ > 0) continue;
    // Numbered from 1 by the records kept, which makes each address unique; tests find contacts by
    // it.
    data::SetField(r.email, "c" + std::to_string(records.size() + 1) + "@example.org");
    records.push_back(r);
    if (static_cast<int>(records.size()) == n) break;
  }
  for (auto& r : records) {
    if (!data::IsIndividual(data::CategoryOf(r))) continue;
    data::SetField(r.firstName, "J\x81rgen");  // ü
    data::SetField(r.extension, "42");
    break;
  }
  // An organization with a contact person is still listed by its organization.
  for (auto& r : records) {
    if (!data::IsOrganization(data::CategoryOf(r))) continue;
    data::SetField(r.lastName, "Baker");
    data::SetField(r.firstName, "Bob");
    break;
  }
  return records;
}

std::string ShownName(const data::ContactRecord& r) {
  if (data::IsOrganization(data::CategoryOf(r))) return data::Trim(data::FieldText(r.organization));
  return data::Trim(data::FieldText(r.firstName)) + " " + data::Trim(data::FieldText(r.lastName));
}

RadicaleServer::RadicaleServer(const std::filesystem::path& directory) : directory_(directory) {
  const auto book = directory / "storage" / "collection-root" / "brindlow" / "contacts";
  std::filesystem::create_directories(book);
  WriteFile(book / ".Radicale.props",
            "{\"tag\": \"VADDRESSBOOK\", \"D:displayname\": \"Brindlow\"}");
  port_ = FreePort();
  const auto config = directory / "radicale.conf";
  WriteFile(config, "[server]\nhosts = 127.0.0.1:" + std::to_string(port_) +
                        "\n[auth]\ntype = none\n[rights]\ntype = authenticated\n"
                        "[storage]\nfilesystem_folder = " +
                        (directory / "storage").string() + "\n[logging]\nlevel = warning\n");
  const std::string radicale = Which("radicale");
  if (radicale.empty()) return;
  const auto logPath = directory / "radicale.log";
  pid_ = fork();
  if (pid_ == 0) {
    std::FILE* log = std::fopen(logPath.c_str(), "w");
    if (log != nullptr) {
      dup2(fileno(log), 1);
      dup2(fileno(log), 2);
    }
    execl(radicale.c_str(), "radicale", "-C", config.c_str(), static_cast<char*>(nullptr));
    // Reached only if execl fails. _exit ends the child without running the exit handlers it
    // inherited, and the loop below sees it gone.
    _exit(127);
  }
  // Waits up to about ten seconds, 200 tries 50 ms apart, and stops early if the child has ended.
  // pid_ is then -1, so that the destructor doesn't signal a process id already reaped.
  for (int i = 0; i < 200 && !started_; ++i) {
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    started_ = Answers(port_);
    if (!started_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  log_ = ReadFile(logPath);
}

RadicaleServer::~RadicaleServer() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Allows about five seconds for a normal end before SIGKILL; both ways out wait for the child,
  // so no zombie remains.
  for (int i = 0; i < 100; ++i) {
    if (waitpid(pid_, &status, WNOHANG) == pid_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, &status, 0);
}

std::string RadicaleServer::AddressBookUrl() const {
  // The final slash matters: callers append a card's file name directly.
  return "http://127.0.0.1:" + std::to_string(port_) + "/brindlow/contacts/";
}

std::vector<std::filesystem::path> RadicaleServer::StoredCards() const {
  std::vector<std::filesystem::path> cards;
  const auto book = directory_ / "storage" / "collection-root" / "brindlow" / "contacts";
  for (const auto& e : std::filesystem::directory_iterator(book))
    if (e.path().extension() == ".vcf") cards.push_back(e.path());
  return cards;
}

}  // namespace interop
