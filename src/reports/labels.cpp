#include "reports/labels.h"

#include "reports/report_text.h"

namespace reports {

namespace {

constexpr std::size_t kLeftNameWidth = 42;
constexpr std::size_t kTextWidth = 38;
constexpr int kLabelLines = 5;

// A row copies each field of its two records at most once, with a few bytes of its own and at
// most the blanks of a tab and a line end on each line.
static_assert(2 * sizeof(data::ContactRecord) +
                  kLabelLines * (2 * 8 + ReportPiece::kMaxTabColumn + 2) + 2 <=
              ReportPiece::kRoomBytes);
static_assert(kRightLabelColumn <= ReportPiece::kMaxTabColumn);

// One line of a label, cut to its width as it is written.
void PutLabelLine(TextAt& out, const data::ContactRecord& r, int line, bool right) {
  char* const start = out.End();
  switch (line) {
    case 0:
      out.PutTrimmed(r.firstName);
      out.Put(" ");
      out.Put(r.lastName);
      out.Cut(start, right ? kTextWidth : kLeftNameWidth);
      return;
    case 1:
      out.Put(r.organization);
      break;
    case 2:
      out.PutTrimmed(r.address1);
      break;
    case 3:
      out.PutTrimmed(r.address2);
      break;
    default:
      out.PutTrimmed(r.city);
      out.Put(" ");
      out.Put(r.state);
      out.Put(" ");
      out.Put(r.zip);
      out.Put(" (");
      out.Put(r.country);
      out.Put(")");
      break;
  }
  out.Cut(start, kTextWidth);
}

}  // namespace

void PrintLabel(ReportPiece& out, LabelSheet& sheet, const data::ContactRecord& record) {
  if (!sheet.pendingLabel) {
    sheet.pendingLabel = &record;
    return;
  }
  for (int line = 0; line < kLabelLines; ++line) {
    const char* const lineStart = out.End();
    PutLabelLine(out, *sheet.pendingLabel, line, false);
    out.Tab(kRightLabelColumn, lineStart);
    PutLabelLine(out, record, line, true);
    out.PutLineEnd();
  }
  ++sheet.labelRows;
  sheet.pendingLabel = nullptr;
  // The tenth row is followed by the page break instead, which the run writes.
  if (sheet.labelRows != kLabelRowsPerPage) out.PutLineEnd();
}

void KeepPendingLabel(LabelSheet& sheet) {
  if (!sheet.pendingLabel || sheet.pendingLabel == &sheet.keptLabel) return;
  sheet.keptLabel = *sheet.pendingLabel;
  sheet.pendingLabel = &sheet.keptLabel;
}

void FinishLabels(app::App& app, LabelSheet& sheet) {
  if (!sheet.pendingLabel) return;
  ReportPiece out(app);
  for (int line = 0; line < kLabelLines; ++line) {
    PutLabelLine(out, *sheet.pendingLabel, line, false);
    out.PutLineEnd();
  }
  out.Commit();
  sheet.pendingLabel = nullptr;
}

}  // namespace reports
