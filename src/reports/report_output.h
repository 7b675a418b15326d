#pragma once
// Writing a report: through the program's one report channel (see app::ReportOutput).
#include <cstddef>
#include <string>
#include <string_view>

#include "app/app.h"
#include "reports/report_text.h"

namespace reports {

void SetReportDestination(app::App& app, const std::string& name);
void ReportPrint(app::App& app, std::string_view text);
void ReportPrintLine(app::App& app, std::string_view text = {});
// Blanks until the next character stands in column; nothing when it already would.
void ReportTab(app::App& app, int column);
// Sends what the channel has collected: at the end of a report, before any wait or pause.
void FlushReport(app::App& app);

// What the layouts write for one record, formatted straight into the channel's block, then
// committed: no text of its own is built first.
class ReportPiece : public TextAt {
 public:
  // Room for the most that a layout writes for a record: two labels, or a complete record.
  static constexpr std::size_t kRoomBytes = 4096;
  // The furthest column that Tab goes to, which the room allows for.
  static constexpr int kMaxTabColumn = 80;

  explicit ReportPiece(app::App& app)
      : TextAt(app.reportOutput.Room(app.fs, kRoomBytes)), app_(app) {}
  // Blanks until the next character stands in column; nothing when it already would.
  void Tab(int column) {
    const int blanks = column - app_.reportOutput.ColumnAt(end_);
    if (blanks > 0) PutBlanks(static_cast<std::size_t>(blanks));
  }
  // Hands what was written to the channel, which may send a block now.
  void Commit() { app_.reportOutput.Commit(app_.fs, end_); }

 private:
  app::App& app_;
};

}  // namespace reports
