/*
 * Clears the screen, repeats what was searched for and waits until a key is read.
 */
#include "reports/no_records_notice.h"

namespace reports {

namespace {

std::string RecordTypeText(RecordType type) {
  switch (type) {
    case RecordType::kIndividuals:
      return "Individual";
    case RecordType::kOrganizations:
      return "Organization";
    // Both types together have no word of their own, so only the visibility suffix, if any,
    // follows the heading.
    case RecordType::kBoth:
      break;
  }
  return {};
}

}  // namespace

void ShowNoRecordsNotice(app::App& app, const PrintOptions& options) {
  auto& s = app.screen;
  s.Cls();
  s.PrintLine(" Record Type: " + RecordTypeText(options.recordType) + options.visibilitySuffix);
  // Without this test the mark for no keyword selection would be shown.
  s.PrintLine(" Keyword    : " + (IsKeywordReport(options) ? options.keyword : std::string()));
  s.PrintLine();
  app.fs.CloseAll();
  s.PrintLine(" No records were found that match the search criteria");
  s.Print(" any key to continue...");
  (void)app.terminal.ReadKey();
}

}  // namespace reports
