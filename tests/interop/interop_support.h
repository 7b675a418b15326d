#pragma once
// The real clients that users pair with Brindlow, run from the tests: a command's output and
// status, a free port on 127.0.0.1, and a Radicale CardDAV server of the test's own.
#include <sys/types.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "data/contact_record.h"
#include "support/temp_dir.h"

namespace interop {

struct Ran {
  int status = -1;
  std::string out;  // standard output and standard error together
};

// Runs a command through /bin/sh with HOME set to home, so that no client reads or writes
// the user's own configuration.
Ran RunCommand(const std::string& command, const std::filesystem::path& home);

// Where the program is on PATH; empty when it is not installed.
std::string Which(const std::string& program);
// The message of a test that cannot go on without program.
std::string Missing(const std::string& program, const std::string& package);

std::string Quote(const std::string& text);
using testing_support::ReadFile;
using testing_support::WriteFile;

// brindlow-convert with its arguments, for Run.
std::string Convert(const std::vector<std::string>& args);

// Contacts for the journeys, in file order: each with an e-mail address and a phone, about
// half of them organizations, one name with a code page 850 letter, one organization with a
// contact person, each sort key once.
std::vector<data::ContactRecord> JourneyContacts(int n);
// What a client should show for a record: the person's "First Last" or the organization.
std::string ShownName(const data::ContactRecord& record);

class RadicaleServer {
 public:
  // Starts Radicale on a free port of 127.0.0.1 with its storage below directory, one
  // address book at /brindlow/contacts/, and waits until it answers.
  explicit RadicaleServer(const std::filesystem::path& directory);
  ~RadicaleServer();
  RadicaleServer(const RadicaleServer&) = delete;
  RadicaleServer& operator=(const RadicaleServer&) = delete;

  bool Started() const { return started_; }
  const std::string& Log() const { return log_; }
  std::string AddressBookUrl() const;
  // The cards the server holds, by file.
  std::vector<std::filesystem::path> StoredCards() const;

 private:
  std::filesystem::path directory_;
  int port_ = 0;
  pid_t pid_ = -1;
  bool started_ = false;
  std::string log_;
};

}  // namespace interop
