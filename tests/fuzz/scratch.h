#pragma once
// The world of one fuzz input: a scratch directory that is drive C: of the program (the
// program's current directory is its WORK folder, drive A: its FLOPPY folder, the printer
// ports files in its PRINTER folder), reached only through a ConfinedHost, with a scripted
// terminal and a fixed date. The directory is made once per process, emptied before each
// input and removed when the process ends.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/app.h"
#include "fuzz/confined_host.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "platform/screen.h"
#include "platform/scripted_terminal.h"
#include "support/temp_dir.h"

namespace fuzz {

class Scratch {
 public:
  // The process's one scratch directory, emptied: WORK (the program's current directory),
  // DATA, FLOPPY and PRINTER stand in it, empty.
  static Scratch& Fresh();

  const std::string& Root() const { return root_; }
  // Puts bytes into a file below the root ("DATA/CONTACTS.DAT").
  void Write(std::string_view relative, std::string_view bytes) const;
  // The bytes of a file below the root; nothing when it is missing.
  std::optional<std::string> Read(std::string_view relative) const;
  platform::FsSettings Settings() const;

  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

 private:
  Scratch();
  void Empty() const;
  testing_support::TempDir dir_;
  std::string root_;
};

// The program's machine on the scratch directory. Members in the order they depend on.
struct Session {
  explicit Session(const Scratch& scratch);
  ~Session();

  ConfinedHost host;
  platform::DosFs fs;
  platform::Screen screen;
  platform::ScriptedTerminal terminal{screen};
  platform::FixedClock clock{platform::Date{12, 23, 2026}};
  app::App app;
};

// Runs a part of the program to where it ends for a fuzz input: its own end, the end of the
// program, the end of the key script, or an error that no handler took, shown as the fatal
// report as the real program shows it. Anything else (a crash, another exception) is for the
// fuzzer to see.
void RunToEnd(Session& session, const std::function<void()>& routine);

// A data file that the run changed in length holds whole records (recordLength bytes each):
// however odd the file was, what the program writes is records. before is its content at the
// start, nothing for a file that was missing.
void CheckWholeRecords(const Scratch& scratch, std::string_view relative,
                       const std::optional<std::string>& before, std::size_t recordLength);

}  // namespace fuzz
