#pragma once
// What the program keeps between routines. Every routine takes the App first.
#include <string>
#include <vector>

#include "contacts/contact_record.h"
#include "keywords/keyword_record.h"
#include "platform/clock.h"
#include "platform/dos_fs.h"
#include "platform/screen.h"
#include "platform/terminal.h"
#include "reports/report_output.h"

namespace shell {

struct App {
  App(platform::Screen& screenRef, platform::Terminal& terminalRef, platform::DosFs& fsRef,
      const platform::Clock& clockRef)
      : screen(screenRef), terminal(terminalRef), fs(fsRef), clock(clockRef) {}

  platform::Screen& screen;
  platform::Terminal& terminal;
  platform::DosFs& fs;
  const platform::Clock& clock;

  // The data directory with its drive, always ending in a backslash once start-up settled it.
  std::string dataPath;
  contacts::ContactRecord currentRecord{};
  keywords::KeywordRecord currentKeyword{};
  // The keyword slots that the keyword commands rewrote in every contact, for a screen that
  // holds a record of its own meanwhile (the entry form) to make the same change; that screen
  // clears the list before it opens the keyword list.
  std::vector<keywords::KeywordEdit> keywordEdits;
  reports::ReportOutput reportOutput;
  // Commands with an error handler of their own that are running now.
  int commandHandlers = 0;
  // The host directory of an installed copy's help texts, for F1 when the current directory
  // holds none; empty when the program is not installed.
  std::string installedTexts;

  // A data-directory file, named anew from dataPath every time it is opened.
  platform::FileName DataFile(std::string name) const {
    return platform::FileName::Under(dataPath, std::move(name));
  }
};

}  // namespace shell
