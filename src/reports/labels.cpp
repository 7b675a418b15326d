#include "reports/labels.h"

#include <utility>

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

// One line of a label, cut to its width as it is written. A line of its own for each, so that
// each copy has a size known when it is compiled and no line is chosen at run time.
template <int Line>
void PutLabelLine(TextAt& out, const data::ContactRecord& r, bool right) {
  char* const start = out.End();
  if constexpr (Line == 0) {
    out.PutTrimmed(r.firstName);
    out.Put(" ");
    out.Put(r.lastName);
    out.Cut(start, right ? kTextWidth : kLeftNameWidth);
    return;
  } else if constexpr (Line == 1) {
    out.Put(r.organization);
  } else if constexpr (Line == 2) {
    out.PutTrimmed(r.address1);
  } else if constexpr (Line == 3) {
    out.PutTrimmed(r.address2);
  } else {
    out.PutTrimmed(r.city);
    out.Put(" ");
    out.Put(r.state);
    out.Put(" ");
    out.Put(r.zip);
    out.Put(" (");
    out.Put(r.country);
    out.Put(")");
  }
  out.Cut(start, kTextWidth);
}

template <int Line>
void PutRowLine(ReportPiece& out, const data::ContactRecord& left,
                const data::ContactRecord& right) {
  const char* const lineStart = out.End();
  PutLabelLine<Line>(out, left, false);
  out.Tab(kRightLabelColumn, lineStart);
  PutLabelLine<Line>(out, right, true);
  out.PutLineEnd();
}

template <int... Lines>
void PutLabel(TextAt& out, const data::ContactRecord& r, std::integer_sequence<int, Lines...>) {
  ((PutLabelLine<Lines>(out, r, false), out.PutLineEnd()), ...);
}

template <int... Lines>
void PutRow(ReportPiece& out, const data::ContactRecord& left, const data::ContactRecord& right,
            std::integer_sequence<int, Lines...>) {
  (PutRowLine<Lines>(out, left, right), ...);
}

constexpr auto kLines = std::make_integer_sequence<int, kLabelLines>();

}  // namespace

bool PrintLabel(ReportPiece& out, LabelSheet& sheet, const data::ContactRecord& record) {
  if (!sheet.pendingLabel) {
    sheet.pendingLabel = &record;
    return false;
  }
  PutRow(out, *sheet.pendingLabel, record, kLines);
  ++sheet.labelRows;
  sheet.pendingLabel = nullptr;
  // The tenth row is followed by the page break instead, which the run writes.
  if (sheet.labelRows != kLabelRowsPerPage) out.PutLineEnd();
  return true;
}

void KeepPendingLabel(LabelSheet& sheet) {
  if (!sheet.pendingLabel || sheet.pendingLabel == &sheet.keptLabel) return;
  sheet.keptLabel = *sheet.pendingLabel;
  sheet.pendingLabel = &sheet.keptLabel;
}

void FinishLabels(app::App& app, LabelSheet& sheet) {
  if (!sheet.pendingLabel) return;
  ReportPiece out(app);
  PutLabel(out, *sheet.pendingLabel, kLines);
  out.Commit();
  sheet.pendingLabel = nullptr;
}

}  // namespace reports
