#include "reports/labels.h"

#include "reports/report_output.h"
#include "reports/report_text.h"

namespace reports {

namespace {
constexpr std::size_t kLeftNameWidth = 42;
constexpr std::size_t kTextWidth = 38;
}  // namespace

std::array<std::string, 5> LabelTexts(const data::ContactRecord& record, bool right) {
  using data::FieldText;
  const std::string name =
      TrimEnd(data::FieldText(record.firstName)) + " " + data::FieldText(record.lastName);
  return {
      Cut(name, right ? kTextWidth : kLeftNameWidth),
      Cut(data::FieldText(record.organization), kTextWidth),
      Cut(TrimEnd(data::FieldText(record.address1)), kTextWidth),
      Cut(TrimEnd(data::FieldText(record.address2)), kTextWidth),
      Cut(TrimEnd(data::FieldText(record.city)) + " " + data::FieldText(record.state) + " " +
              data::FieldText(record.zip) + " (" + data::FieldText(record.country) + ")",
          kTextWidth),
  };
}

void PrintLabel(app::App& app, LabelSheet& sheet) {
  if (!sheet.pendingLabel) {
    sheet.leftLabel = app.currentRecord;
    sheet.pendingLabel = true;
    return;
  }
  sheet.rightLabel = app.currentRecord;
  const auto left = LabelTexts(sheet.leftLabel, false);
  const auto right = LabelTexts(sheet.rightLabel, true);
  for (std::size_t line = 0; line < left.size(); ++line) {
    ReportPrint(app, left[line]);
    ReportTab(app, kRightLabelColumn);
    ReportPrintLine(app, right[line]);
  }
  ++sheet.labelRows;
  sheet.pendingLabel = false;
  // The tenth row is followed by the page break instead, which the run writes.
  if (sheet.labelRows != kLabelRowsPerPage) ReportPrintLine(app);
}

void FinishLabels(app::App& app, LabelSheet& sheet) {
  if (!sheet.pendingLabel) return;
  for (const std::string& text : LabelTexts(sheet.leftLabel, false)) ReportPrintLine(app, text);
  sheet.pendingLabel = false;
}

}  // namespace reports
