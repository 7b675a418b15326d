// brindlow-convert's command line over files of any bytes: the arguments are any words, the
// files are imported first unless the command is an import itself (so that export and query
// have contacts to read), and then the command line runs. Whatever it does, every line it
// prints is safe for a terminal, its status is 0, 1 or 2, a usage error and a dry run change
// no file, and a failure (1) no data file. The confined host keeps every write inside the
// scratch directory.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "convert/command.h"
#include "convert/iso_codes.h"
#include "fuzz/confined_host.h"
#include "fuzz/fuzz_input.h"
#include "fuzz/scratch.h"
#include "support/terminal_bytes.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

// The arguments and up to this many files.
constexpr std::size_t kFiles = 4;

// Every file below the scratch directory and its bytes.
std::map<std::string, std::string> Snapshot(const Scratch& scratch) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(scratch.Root())) {
    const std::string path = entry.path().string();
    files[path] = entry.is_regular_file()
                      ? scratch.Read(path.substr(scratch.Root().size() + 1)).value_or("")
                      : std::string("(directory)");
  }
  return files;
}

// A file's name from the first line of its part: letters, digits, '.', '-' and '_', with at
// most one directory ("cards/a.vcf", for a directory of cards); never "." or "..".
std::string FileName(std::string_view line, std::size_t index) {
  std::vector<std::string> components(1);
  for (const char c : line) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    if (plain) {
      components.back() += c;
    } else if (c == '/' && components.size() < 2 && !components.back().empty()) {
      components.emplace_back();
    }
  }
  std::string name;
  for (const std::string& component : components) {
    if (component.empty() || component == "." || component == "..") continue;
    name += (name.empty() ? "" : "/") + component;
  }
  return name.empty() ? "in" + std::to_string(index) : name;
}

std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t from = 0;
  while (from <= text.size()) {
    std::size_t end = text.find('\n', from);
    if (end == std::string_view::npos) end = text.size();
    words.emplace_back(text.substr(from, end - from));
    from = end + 1;
  }
  if (!words.empty() && words.back().empty()) words.pop_back();
  return words;
}

// The data files in a snapshot, wherever the arguments put the data directory.
std::map<std::string, std::string> DataFiles(const std::map<std::string, std::string>& files) {
  std::map<std::string, std::string> data;
  for (const auto& [path, bytes] : files) {
    const std::string name = fs::path(path).filename().string();
    if (name == "CONTACTS.DAT" || name == "KEYWORDS.DAT") data.emplace(path, bytes);
  }
  return data;
}

// An import whose options hold --dry-run (not as the value of --format, not after "--").
bool DryRun(const std::vector<std::string>& args) {
  if (args.empty() || args[0] != "import") return false;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--") return false;
    if (args[i] == "--format")
      ++i;
    else if (args[i] == "--dry-run")
      return true;
  }
  return false;
}

void CheckLines(std::string_view text, bool c1, const char* what) {
  const std::optional<std::string> line = testing_support::FirstUnsafeLine(text, c1);
  if (line) std::fprintf(stderr, "unsafe line: %s\n", line->c_str());
  Check(!line, what);
}

// One run of the converter, its output checked.
void Run(const Scratch& scratch, const std::vector<std::string>& args, const std::string& input) {
  const std::map<std::string, std::string> before = Snapshot(scratch);
  ConfinedHost host(scratch.Root(), scratch.Root() + "/WORK");
  std::string out;
  std::string err;
  convert::CommandIo io;
  io.readStandardInput = [&input] { return input; };
  io.writeOutput = [&out](std::string_view text) { out += text; };
  io.writeError = [&err](std::string_view text) { err += text; };
  io.heldFileWaitMs = 0;  // nobody else holds the files
  // The tables are read once for all runs: reading them for each was most of a run's time.
  static convert::IsoCodes tables(ISO_CODES_JSON_DIR);
  io.isoCodes = &tables;
  const int status = convert::RunConvert(args, host, scratch.Settings(), io);
  Check(status == 0 || status == 1 || status == 2, "an exit status other than 0, 1 and 2");
  CheckLines(out, false, "a control byte on standard output");
  CheckLines(err, true, "a control byte on standard error");
  const std::map<std::string, std::string> after = Snapshot(scratch);
  if (status == 2) Check(after == before, "a usage error changed a file");
  if (status == 1) Check(DataFiles(after) == DataFiles(before), "a failure changed a data file");
  if (DryRun(args)) Check(after == before, "an import with --dry-run changed a file");
}

}  // namespace

// The input: the argument words, one a line, then kFiles files, each its name on the first
// line and its bytes after it, at separators. The last file is standard input too.
int FuzzConvertCli(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::optional<std::string>> parts = Split(data, size, 1 + kFiles);
  Scratch& scratch = Scratch::Fresh();
  std::vector<std::string> names;
  std::string input;
  for (std::size_t k = 1; k < parts.size(); ++k) {
    if (!parts[k]) break;
    const std::string_view part = *parts[k];
    const std::size_t eol = part.find('\n');
    const std::string name =
        FileName(part.substr(0, eol == std::string_view::npos ? part.size() : eol), k);
    input = eol == std::string_view::npos ? std::string() : std::string(part.substr(eol + 1));
    // A name that an earlier file made a directory, or one below an earlier file, stays out.
    const std::string top = name.substr(0, name.find('/'));
    const fs::path work = fs::path(scratch.Root()) / "WORK";
    if (fs::is_directory(work / name) || (top != name && fs::is_regular_file(work / top))) continue;
    scratch.Write("WORK/" + name, input);
    if (std::find(names.begin(), names.end(), top) == names.end()) names.push_back(top);
  }
  // For a command that reads the address book, each file (or directory) is imported on its
  // own first, so that one file refused keeps the others. An import reads the files itself,
  // and an import more would only slow the fuzzer down.
  const std::vector<std::string> args = Words(parts[0].value_or(""));
  if (args.empty() || args[0] != "import")
    for (const std::string& name : names) Run(scratch, {"import", "C:\\DATA", name}, input);
  Run(scratch, args, input);
  return 0;
}

}  // namespace fuzz
