#pragma once
// Writing a report: through the program's one report channel (see app::ReportOutput).
#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

#include "app/app.h"

namespace reports {

void SetReportDestination(app::App& app, const std::string& name);
void ReportPrint(app::App& app, std::string_view text);
void ReportPrintLine(app::App& app, std::string_view text = {});
// The parts one after the other, at most width bytes of them, as one text, and with the line
// end: a line made of fields is written without being built first.
void ReportPrintParts(app::App& app, std::span<const std::string_view> parts,
                      std::size_t width = std::string_view::npos);
void ReportPrintLineParts(app::App& app, std::span<const std::string_view> parts,
                          std::size_t width = std::string_view::npos);
inline void ReportPrintLineParts(app::App& app, std::initializer_list<std::string_view> parts) {
  ReportPrintLineParts(app, std::span<const std::string_view>(parts.begin(), parts.size()));
}
// Blanks until the next character stands in column; nothing when it already would.
void ReportTab(app::App& app, int column);
// Sends what the channel has collected: at the end of a report, before any wait or pause.
void FlushReport(app::App& app);

}  // namespace reports
