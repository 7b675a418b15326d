#pragma once
// What the program keeps between routines. Every command routine takes the App first.
#include <string>
#include <vector>

#include "app/report_output.h"
#include "data/contact_record.h"
#include "data/data_dir.h"
#include "data/keyword_record.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "platform/screen.h"
#include "platform/terminal.h"

namespace app {

// The data directory (fs, dataPath, DataFile) is the part that the data files' routines take.
struct App : data::DataDir {
  App(platform::Screen& screenRef, platform::Terminal& terminalRef, platform::DosFs& fsRef,
      const platform::Clock& clockRef)
      : DataDir(fsRef), screen(screenRef), terminal(terminalRef), clock(clockRef) {}

  platform::Screen& screen;
  platform::Terminal& terminal;
  const platform::Clock& clock;

  data::ContactRecord currentRecord{};
  data::KeywordRecord currentKeyword{};
  // The keyword slots that the keyword commands rewrote in every contact, for a screen that
  // holds a record of its own meanwhile (the entry form) to make the same change; that screen
  // clears the list before it opens the keyword list.
  std::vector<data::KeywordEdit> keywordEdits;
  ReportOutput reportOutput;
  // The host directory of an installed copy's help texts, for F1 when the current directory
  // holds none; empty when the program is not installed.
  std::string installedTexts;
};

// Esc in the retry closed files that the running command still held; the main screen starts
// again.
struct CommandAbandoned {};

}  // namespace app
