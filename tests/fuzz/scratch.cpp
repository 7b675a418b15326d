/*
 * Gives each fuzz input an emptied directory tree, a program session running on it and a check of
 * the files afterwards. A target calls Scratch::Fresh, writes its files, builds a Session, drives
 * it through RunToEnd and then calls CheckWholeRecords. The directory is one static object, so the
 * next Fresh wipes what the last input left.
 */
#include "fuzz/scratch.h"

#include <filesystem>

#include "fuzz/fuzz_input.h"
#include "platform/dos_error.h"
#include "shell/fatal_report.h"
#include "shell/startup.h"

namespace fuzz {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFolders[] = {"WORK", "DATA", "FLOPPY", "PRINTER"};

}  // namespace

Scratch::Scratch() : root_(dir_.Path().string()) {}

Scratch& Scratch::Fresh() {
  static Scratch scratch;
  scratch.Empty();
  return scratch;
}

void Scratch::Empty() const {
  const fs::path root(root_);
  for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
  for (const char* folder : kFolders) fs::create_directory(root / folder);
}

void Scratch::Write(std::string_view relative, std::string_view bytes) const {
  dir_.Write(relative, bytes);
}

std::optional<std::string> Scratch::Read(std::string_view relative) const {
  return testing_support::ReadFileIfAny(dir_.Path() / relative);
}

platform::FsSettings Scratch::Settings() const {
  platform::FsSettings settings;
  settings.drives['C'] = root_;
  settings.drives['A'] = root_ + "/FLOPPY";
  for (int port = 0; port < 3; ++port)
    settings.printers[port] = root_ + "/PRINTER/LPT" + std::to_string(port + 1) + ".PRN";
  return settings;
}

Session::Session(const Scratch& scratch)
    : host(scratch.Root(), scratch.Root() + "/WORK"),
      fs(host, scratch.Settings()),
      app(screen, terminal, fs, clock) {
  app.dataPath = "C:\\DATA\\";
}

Session::~Session() = default;

void RunToEnd(Session& session, const std::function<void()>& routine) {
  try {
    // The report is written inside the inner handler, so a ProgramEnd or ScriptExhausted thrown
    // while it is shown still reaches the outer handlers; handlers of one single try would not
    // catch it.
    try {
      routine();
    } catch (const platform::DosError& error) {
      shell::WriteFatalReport(session.app, error);
    }
  } catch (const shell::ProgramEnd&) {
  } catch (const platform::ScriptExhausted&) {
  }
}

void CheckWholeRecords(const Scratch& scratch, std::string_view relative,
                       const std::optional<std::string>& before, std::size_t recordLength) {
  const std::optional<std::string> after = scratch.Read(relative);
  // An odd length that the input brought along passes as long as it stays the same; a file that
  // was missing before is checked at whatever size it now has.
  if (!after || (before && after->size() == before->size())) return;
  Check(after->size() % recordLength == 0, "a data file written with a part of a record");
}

}  // namespace fuzz
