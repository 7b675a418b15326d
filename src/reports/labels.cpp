#include "reports/labels.h"

#include <span>
#include <string_view>
#include <utility>

#include "reports/report_output.h"
#include "reports/report_text.h"

namespace reports {

namespace {
constexpr std::size_t kLeftNameWidth = 42;
constexpr std::size_t kTextWidth = 38;
}  // namespace

namespace {

// One line of a label: views into the record, cut to width as they are written.
struct LabelLine {
  std::array<std::string_view, 8> parts;
  std::size_t count = 0;
  std::size_t width = kTextWidth;
  std::span<const std::string_view> Span() const { return {parts.data(), count}; }
};

std::array<LabelLine, 5> LabelLines(const data::ContactRecord& r, bool right) {
  return {{
      {{TrimmedEnd(View(r.firstName)), " ", View(r.lastName)},
       3,
       right ? kTextWidth : kLeftNameWidth},
      {{View(r.organization)}, 1},
      {{TrimmedEnd(View(r.address1))}, 1},
      {{TrimmedEnd(View(r.address2))}, 1},
      {{TrimmedEnd(View(r.city)), " ", View(r.state), " ", View(r.zip), " (", View(r.country), ")"},
       8},
  }};
}

}  // namespace

std::array<std::string, 5> LabelTexts(const data::ContactRecord& record, bool right) {
  std::array<std::string, 5> texts;
  const auto lines = LabelLines(record, right);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (std::string_view part : lines[i].Span()) texts[i] += part;
    texts[i] = Cut(std::move(texts[i]), lines[i].width);
  }
  return texts;
}

void PrintLabel(app::App& app, LabelSheet& sheet) {
  if (!sheet.pendingLabel) {
    sheet.leftLabel = app.currentRecord;
    sheet.pendingLabel = true;
    return;
  }
  sheet.rightLabel = app.currentRecord;
  const auto left = LabelLines(sheet.leftLabel, false);
  const auto right = LabelLines(sheet.rightLabel, true);
  for (std::size_t line = 0; line < left.size(); ++line) {
    ReportPrintParts(app, left[line].Span(), left[line].width);
    ReportTab(app, kRightLabelColumn);
    ReportPrintLineParts(app, right[line].Span(), right[line].width);
  }
  ++sheet.labelRows;
  sheet.pendingLabel = false;
  // The tenth row is followed by the page break instead, which the run writes.
  if (sheet.labelRows != kLabelRowsPerPage) ReportPrintLine(app);
}

void FinishLabels(app::App& app, LabelSheet& sheet) {
  if (!sheet.pendingLabel) return;
  for (const LabelLine& line : LabelLines(sheet.leftLabel, false))
    ReportPrintLineParts(app, line.Span(), line.width);
  sheet.pendingLabel = false;
}

}  // namespace reports
