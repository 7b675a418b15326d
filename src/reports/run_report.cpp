#include "reports/run_report.h"

#include <cstdio>

#include "data/record_file.h"
#include "platform/code_page.h"
#include "reports/is_public.h"
#include "reports/labels.h"
#include "reports/phone_list.h"
#include "reports/record_details.h"
#include "reports/report_output.h"
#include "reports/report_text.h"

namespace reports {

namespace {

// A form feed as a line of its own.
constexpr std::string_view kFormFeed = "\x0c";

std::string DateText(const platform::Date& date) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month % 100, date.day % 100,
                date.year % 10000);
  return text;
}

std::string KeywordKey(std::string_view keyword) {
  return platform::UpperCase(data::Trim(keyword));
}

void PrintHeading(app::App& app, const PrintOptions& options) {
  if (options.layout != 'L') {
    ReportPrintLine(app, ReportTitle(options));
    ReportPrintLine(app, " printed: " + DateText(app.clock.Today()));
  }
  ReportPrintLine(app);
}

}  // namespace

std::string ReportTitle(const PrintOptions& options) {
  const bool byKeyword = IsKeywordReport(options);
  std::string title;
  switch (options.recordType) {
    case RecordType::kBoth:
      title = byKeyword ? " All Individuals and Organizations with keyword: "
                        : " All Individuals and Organizations";
      break;
    case RecordType::kIndividuals:
      title = byKeyword ? " Individuals with keyword: " : " All Individuals";
      break;
    case RecordType::kOrganizations:
      title = byKeyword ? " All Organizations with keyword: " : " All Organizations";
      break;
  }
  if (byKeyword) title += options.keyword;
  return title + options.visibilitySuffix;
}

bool IsSelected(const data::ContactRecord& record, const PrintOptions& options) {
  if (options.visibility == 'R' && IsPublicRecord(record)) return false;
  if (options.visibility == 'P' && !IsPublicRecord(record)) return false;
  if (options.skipNoPhone == 'Y' && !HasContent(record.phone)) return false;
  const data::Category category = data::CategoryOf(record);
  switch (options.recordType) {
    case RecordType::kIndividuals:
      if (!data::IsIndividual(category)) return false;
      break;
    case RecordType::kOrganizations:
      if (!data::IsOrganization(category)) return false;
      break;
    case RecordType::kBoth:
      if (category == data::Category::kNone) return false;
      break;
  }
  if (!IsKeywordReport(options)) return true;
  const std::string wanted = KeywordKey(options.keyword);
  for (const auto* slot : {&record.keyword1, &record.keyword2, &record.keyword3}) {
    if (KeywordKey(std::string_view(slot->data(), slot->size())) == wanted) return true;
  }
  return false;
}

bool RunReport(app::App& app, const PrintOptions& options, int contactFile, long long recordCount) {
  bool reportFound = false;
  LabelSheet sheet;
  PrintHeading(app, options);
  for (long long recordNo = 1; recordNo <= recordCount; ++recordNo) {
    data::ContactFile::Read(app, contactFile, recordNo, app.currentRecord);
    if (IsSelected(app.currentRecord, options)) {
      reportFound = true;
      switch (options.layout) {
        case 'C':
          PrintPhoneLine(app);
          PrintRecordDetails(app);
          break;
        case 'L':
          PrintLabel(app, sheet);
          break;
        default:
          PrintPhoneLine(app);
          break;
      }
    }
    if (sheet.labelRows == kLabelRowsPerPage) {
      sheet.labelRows = 0;
      ReportPrintLine(app, kFormFeed);
    }
  }
  FinishLabels(app, sheet);
  // Paper gets its last page out of the printer; the screen has no pages.
  if (!IsScreenDestination(options.destination)) ReportPrintLine(app, kFormFeed);
  // Whole at its destination before anything shows or waits.
  FlushReport(app);
  return reportFound;
}

}  // namespace reports
