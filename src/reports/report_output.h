#pragma once
// Writing a report: through the program's one report channel (see app::ReportOutput).
#include <string>
#include <string_view>

#include "app/app.h"

namespace reports {

void SetReportDestination(app::App& app, const std::string& name);
void ReportPrint(app::App& app, std::string_view text);
void ReportPrintLine(app::App& app, std::string_view text = {});
// Blanks until the next character stands in column; nothing when it already would.
void ReportTab(app::App& app, int column);
// Sends what the channel has collected: at the end of a report, before any wait or pause.
void FlushReport(app::App& app);

}  // namespace reports
