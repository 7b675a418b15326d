#include "reports/print_report.h"

#include <optional>
#include <string_view>

#include "data/record_file.h"
#include "keywords/keyword_list.h"
#include "platform/code_page.h"
#include "platform/dos_error.h"
#include "reports/no_records_notice.h"
#include "reports/print_options.h"
#include "reports/report_output.h"
#include "reports/run_report.h"
#include "screen/browse_text_file.h"
#include "screen/draw_box.h"
#include "screen/line_input.h"
#include "screen/pick_row.h"

namespace reports {

namespace {

constexpr int kContactFile = 1;
constexpr int kScreenPageSize = 22;
constexpr int kCheckPrinterPauseMs = 5000;
constexpr int kRefusedPauseMs = 2000;

// Every window of the dialogue: double frame, filled with code 0, 1 on 7, no shadow.
void Window(app::App& app, screen::Rect box) {
  screen::DrawBox(app.screen, box, screen::Frame::kDouble, screen::Colors{1, 7},
                  screen::Shadow::kNone);
}

void Say(app::App& app, int row, int col, std::string_view text) {
  app.screen.Locate(row, col);
  app.screen.PrintLine(text);
}

// A one-key question: nothing but one of its letters, in either case, answers it.
char AskLetter(app::App& app, std::string_view letters) {
  for (;;) {
    const platform::Key key = app.terminal.ReadKey();
    if (key.extended) continue;  // a zero byte and a scan code, never a letter
    const char letter = static_cast<char>(platform::UpperCase(key.code));
    if (letters.find(letter) != std::string_view::npos) return letter;
  }
}

std::optional<RecordType> AskRecordType(app::App& app) {
  for (;;) {
    // Blanks the column of the main list's row pointer.
    screen::DrawBox(app.screen, screen::Rect{3, 3, 22, 4}, screen::Frame::kNone,
                    screen::Colors{11, 1}, screen::Shadow::kNone);
    Window(app, screen::Rect{3, 5, 7, 36});
    Say(app, 4, 9, "Print Only Individuals");
    Say(app, 5, 9, "Print Only Organizations");
    Say(app, 6, 9, "Print Both Together");
    switch (
        screen::PickRow(app.screen, app.terminal, screen::Rows{4, 6}, 7, screen::Colors{4, 7})) {
      case 4:
        return RecordType::kIndividuals;
      case 5:
        return RecordType::kOrganizations;
      case 6:
        return RecordType::kBoth;
      case screen::codes::kEsc:
        return std::nullopt;
      default:
        break;
    }
  }
}

std::string AskKeyword(app::App& app) {
  Window(app, screen::Rect{8, 5, 10, 36});
  Say(app, 9, 7, "Select by Keyword? (y/n)");
  if (AskLetter(app, "YN") == 'N') return std::string(kNoKeywordMark);
  std::string picked;
  keywords::KeywordList(app, picked, 0);
  // Esc in the list leaves nothing picked: no keyword selection, as if the answer were N.
  return picked.empty() ? std::string(kNoKeywordMark) : picked;
}

char AskQuestion(app::App& app, int row, std::string_view question, std::string_view letters) {
  Window(app, screen::Rect{row - 1, 8, row + 1, 64});
  Say(app, row, 10, question);
  return AskLetter(app, letters);
}

// A report appended to a data file or its backup would leave it with junk records.
bool NamesDataFile(app::App& app, const std::string& name) {
  if (name.empty()) return false;
  for (const char* file : {"CONTACTS.DAT", "KEYWORDS.DAT", "CONTACTS.BAK", "KEYWORDS.BAK"}) {
    if (app.fs.SameFile(name, app.DataFile(file))) return true;
  }
  return false;
}

// As a copy refuses an unfit target: the line in place of the name, and the menu again.
void RefuseDataFile(app::App& app) {
  app.screen.Locate(19, 7);
  app.screen.Print("Access denied" + std::string(38, ' '));  // to the window's right edge
  app.terminal.Beep();
  app.terminal.Pause(kRefusedPauseMs);
}

std::optional<std::string> AskDestination(app::App& app) {
  for (;;) {
    Window(app, screen::Rect{11, 5, 17, 22});
    Say(app, 12, 9, "LPT1");
    Say(app, 13, 9, "LPT2");
    Say(app, 14, 9, "LPT3");
    Say(app, 15, 9, "SCREEN");
    Say(app, 16, 9, "FILE");
    const int code =
        screen::PickRow(app.screen, app.terminal, screen::Rows{12, 16}, 7, screen::Colors{4, 7});
    switch (code) {
      case 12:
      case 13:
      case 14:
        return "LPT" + std::to_string(code - 11);
      case 15:
        return std::string(kScreenDestination);
      case 16: {
        Window(app, screen::Rect{18, 5, 20, 58});
        app.screen.Locate(19, 7);
        app.screen.Print("full path and filename ");
        // An empty line means the first printer port.
        std::string name = screen::ReadPathLine(app.screen, app.terminal);
        if (!NamesDataFile(app, name)) return name;
        RefuseDataFile(app);
        break;
      }
      case screen::codes::kEsc:
        return std::nullopt;
      default:
        break;
    }
  }
}

std::optional<PrintOptions> AskOptions(app::App& app) {
  PrintOptions options;
  const std::optional<RecordType> type = AskRecordType(app);
  if (!type) return std::nullopt;
  options.recordType = *type;
  options.keyword = AskKeyword(app);
  options.skipNoPhone = AskQuestion(app, 11, " skip records with no phone number? (y/n) ", "YN");
  options.visibility =
      AskQuestion(app, 14, " print pe(R)sonal, (P)ublic, or (B)oth type records? ", "RPB");
  options.visibilitySuffix = VisibilitySuffix(options.visibility);
  options.layout = AskQuestion(app, 17, " (P)hone list, (C)omplete records, or (L)abels? ", "PCL");
  std::optional<std::string> destination = AskDestination(app);
  if (!destination) return std::nullopt;
  options.destination = std::move(*destination);
  return options;
}

// The screen's report file, this copy's own.
platform::FileName ScreenFile() {
  return platform::FileName::Private(std::string(kScreenDestination));
}

// The command's own handler: whatever failed from the opening of the output on, the user is
// told to look at the printer, and the command ends.
void CheckYourPrinter(app::App& app) {
  try {
    // What the report had made before the failure goes where it was going, if it can.
    FlushReport(app);
  } catch (const platform::DosError&) {
    // The failure was this very output.
  }
  try {
    app.fs.CloseAll();
  } catch (const platform::DosError&) {
    // A printer command that failed as well: the message below says all there is to say.
  }
  app.screen.Cls();
  app.screen.Locate(12, 30);
  app.screen.Print("check your printer");
  app.terminal.Pause(kCheckPrinterPauseMs);
}

void PrintTo(app::App& app, const PrintOptions& options, long long recordCount) {
  const bool toScreen = IsScreenDestination(options.destination);
  SetReportDestination(app, options.destination);
  // A leftover of a failed screen report would be shown before this one.
  if (toScreen && app.fs.Exists(ScreenFile())) app.fs.Kill(ScreenFile());
  const bool reportFound = RunReport(app, options, kContactFile, recordCount);
  if (!reportFound) {
    ShowNoRecordsNotice(app, options);
    if (toScreen) app.fs.Kill(ScreenFile());
  } else if (toScreen) {
    app.fs.CloseAll();  // completes the file for the browser
    screen::BrowseTextFile(app.screen, app.terminal, app.fs, ScreenFile(), kScreenPageSize);
    app.fs.Kill(ScreenFile());
    app.screen.Cls();
  } else {
    app.screen.Cls();  // no message confirms a printout
  }
  app.fs.CloseAll();
}

}  // namespace

void PrintReport(app::App& app) {
  const std::optional<PrintOptions> options = AskOptions(app);
  if (!options) return;
  // Opening the contact file is still under the program-wide error handling.
  data::ContactFile::OpenToRead(app, kContactFile);
  const long long recordCount = data::ContactFile::Count(app, kContactFile);
  platform::OwnErrorHandler handler(app.fs);
  try {
    PrintTo(app, *options, recordCount);
  } catch (const platform::DosError&) {
    CheckYourPrinter(app);
  }
}

}  // namespace reports
