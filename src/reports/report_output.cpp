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
  app.reportOutput.Write(app.fs, std::span<const std::string_view>(&text, 1), text.size(),
                         kLineEnd);
}

void ReportPrintParts(app::App& app, std::span<const std::string_view> parts, std::size_t width) {
  app.reportOutput.Write(app.fs, parts, width, {});
}

void ReportPrintLineParts(app::App& app, std::span<const std::string_view> parts,
                          std::size_t width) {
  app.reportOutput.Write(app.fs, parts, width, kLineEnd);
}

void ReportTab(app::App& app, int column) {
  const int blanks = column - app.reportOutput.Column(app.fs);
  constexpr std::string_view kBlanks =
      "                                                                                ";
  if (blanks <= 0) return;
  if (static_cast<std::size_t>(blanks) <= kBlanks.size())
    ReportPrint(app, kBlanks.substr(0, static_cast<std::size_t>(blanks)));
  else
    ReportPrint(app, std::string(static_cast<std::size_t>(blanks), ' '));
}

void FlushReport(app::App& app) {
  app.reportOutput.Flush(app.fs);
}

}  // namespace reports
