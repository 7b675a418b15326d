#pragma once
// Writing a report: through the program's one report channel (see app::ReportOutput).
#include <cstddef>
#include <cstring>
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

// What the layouts write for the records of a run, formatted straight into the channel's
// block, then committed: no text of its own is built first, and one piece serves many records.
class ReportPiece : public TextAt {
 public:
  // Room for the most that a layout writes for a record: two labels, or a complete record.
  static constexpr std::size_t kRoomBytes = 4096;
  // The furthest column that Tab may be asked for, which the room allows for.
  static constexpr int kMaxTabColumn = 80;
  // What a piece asks for at a time: the text of many records, committed at once.
  static constexpr std::size_t kPieceBytes = 64 * 1024;

  explicit ReportPiece(app::App& app, std::size_t bytes = kRoomBytes)
      : TextAt(app.reportOutput.Room(app.fs, bytes)),
        app_(app),
        bytes_(bytes),
        start_(end_),
        roomEnd_(end_ + bytes) {}
  // Before each record: commits and takes new room once a record's room is no longer left.
  void MakeRoom() {
    if (static_cast<std::size_t>(roomEnd_ - end_) < kRoomBytes) Renew();
  }
  // Commits and goes on with new room behind what was committed.
  void Renew() {
    Commit();
    end_ = app_.reportOutput.Room(app_.fs, bytes_);
    start_ = end_;
    roomEnd_ = end_ + bytes_;
  }
  // The column of the character at, inside this piece.
  int ColumnAt(const char* at) const {
    // Mostly the line began behind a line end of this piece's own.
    return at != start_ && at[-1] == '\n' ? 1 : app_.reportOutput.ColumnAt(at);
  }
  // Blanks until the next character stands in column; nothing when it already would. The
  // line was begun at lineStart, inside this piece: only its own bytes are looked through.
  void Tab(int column, const char* lineStart) {
    const auto length = static_cast<std::size_t>(end_ - lineStart);
    const int at = std::memchr(lineStart, '\n', length) != nullptr
                       ? app_.reportOutput.ColumnAt(end_)
                       : ColumnAt(lineStart) + static_cast<int>(length);
    if (at >= column) return;
    PutBlanksUpTo<kMaxTabColumn>(static_cast<std::size_t>(column - at));
  }
  // Hands what was written to the channel, which may send a block now.
  void Commit() { app_.reportOutput.Commit(app_.fs, end_); }

 private:
  app::App& app_;
  std::size_t bytes_;
  const char* start_;
  const char* roomEnd_;
};

}  // namespace reports
