#include "reports/run_report.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <vector>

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
// The records read at a time: 256 KiB of them.
constexpr long long kReadRecords = 256 * 1024 / sizeof(data::ContactRecord);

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
  // Read in pieces through one buffer, which stays in the cache from piece to piece: the
  // whole file read into fresh memory cost about as much as writing the report.
  std::vector<data::ContactRecord> records(
      static_cast<std::size_t>(std::clamp(recordCount, 0LL, kReadRecords)));
  for (long long first = 1; first <= recordCount;) {
    const std::span<data::ContactRecord> piece(
        records.data(), static_cast<std::size_t>(std::min(kReadRecords, recordCount - first + 1)));
    KeepPendingLabel(sheet);
    data::ContactFile::ReadMany(app, contactFile, first, piece);
    first += static_cast<long long>(piece.size());
    for (const data::ContactRecord& record : piece) {
      if (IsSelected(record, options)) {
        reportFound = true;
        ReportPiece out(app);
        switch (options.layout) {
          case 'C':
            PrintPhoneLine(out, record);
            PrintRecordDetails(out, record);
            break;
          case 'L':
            PrintLabel(out, sheet, record);
            break;
          default:
            PrintPhoneLine(out, record);
            break;
        }
        out.Commit();
      }
      if (sheet.labelRows == kLabelRowsPerPage) {
        sheet.labelRows = 0;
        ReportPrintLine(app, kFormFeed);
      }
    }
    // The record last read, as a pass of one record at a time would leave it.
    app.currentRecord = piece.back();
  }
  FinishLabels(app, sheet);
  // Paper gets its last page out of the printer; the screen has no pages.
  if (!IsScreenDestination(options.destination)) ReportPrintLine(app, kFormFeed);
  // Whole at its destination before anything shows or waits.
  FlushReport(app);
  return reportFound;
}

}  // namespace reports
