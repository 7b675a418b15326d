/*
 * Passes report text to the one channel held in app, so each call goes on where the last ended.
 */
#include "reports/report_output.h"

#include "app/app.h"
#include "reports/print_options.h"

namespace reports {

namespace {
constexpr std::string_view kLineEnd = "\r\n";
}  // namespace

void SetReportDestination(app::App& app, const std::string& name) {
  app.reportOutput.SetDestination(app.fs, name);
}

void ReportPrint(app::App& app, std::string_view text) {
  app.reportOutput.Write(app.fs, text);
}

void ReportPrintLine(app::App& app, std::string_view text) {
  // The room asked for must cover the line end as well as the text.
  TextAt out(app.reportOutput.Room(app.fs, text.size() + kLineEnd.size()));
  out.Put(text);
  out.Put(kLineEnd);
  app.reportOutput.Commit(app.fs, out.End());
}

void ReportTab(app::App& app, int column) {
  const int blanks = column - app.reportOutput.Column(app.fs);
  // From column 10 to 42 takes 32 blanks. Returning here also keeps a negative count from becoming
  // a huge unsigned size below.
  if (blanks <= 0) return;
  TextAt out(app.reportOutput.Room(app.fs, static_cast<std::size_t>(blanks)));
  out.PutBlanks(static_cast<std::size_t>(blanks));
  app.reportOutput.Commit(app.fs, out.End());
}

void FlushReport(app::App& app) {
  app.reportOutput.Flush(app.fs);
}

}  // namespace reports
