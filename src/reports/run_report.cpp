#include "reports/run_report.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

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

Selection::Selection(const PrintOptions& options)
    : needsPhone_(options.skipNoPhone == 'Y'), byKeyword_(IsKeywordReport(options)) {
  for (const char byte : {'1', '2', '3', '4'}) {
    data::ContactRecord record{};
    record.category[0] = byte;
    const data::Category category = data::CategoryOf(record);
    bool passes = true;
    if (options.visibility == 'R' && IsPublicRecord(record)) passes = false;
    if (options.visibility == 'P' && !IsPublicRecord(record)) passes = false;
    switch (options.recordType) {
      case RecordType::kIndividuals:
        passes = passes && data::IsIndividual(category);
        break;
      case RecordType::kOrganizations:
        passes = passes && data::IsOrganization(category);
        break;
      case RecordType::kBoth:
        break;
    }
    categoryPasses_[static_cast<unsigned char>(byte)] = passes;
  }
  if (byKeyword_) wanted_ = KeywordKey(options.keyword);
}

bool Selection::operator()(const data::ContactRecord& record) const {
  if (!categoryPasses_[static_cast<unsigned char>(record.category[0])]) return false;
  if (needsPhone_ && !HasContent(record.phone)) return false;
  return !byKeyword_ || HasKeyword(record);
}

bool Selection::HasKeyword(const data::ContactRecord& record) const {
  // Upper-cased byte by byte as it is compared: no string made for each record.
  const auto matches = [this](std::string_view slot) {
    return slot.size() == wanted_.size() &&
           std::equal(slot.begin(), slot.end(), wanted_.begin(), [](char have, char want) {
             return static_cast<char>(platform::UpperCase(static_cast<std::uint8_t>(have))) == want;
           });
  };
  return matches(data::TrimmedView(record.keyword1)) ||
         matches(data::TrimmedView(record.keyword2)) || matches(data::TrimmedView(record.keyword3));
}

bool IsSelected(const data::ContactRecord& record, const PrintOptions& options) {
  return Selection(options)(record);
}

bool RunReport(app::App& app, const PrintOptions& options, int contactFile, long long recordCount) {
  bool reportFound = false;
  LabelSheet sheet;
  PrintHeading(app, options);
  // Read in pieces through one buffer, which stays in the cache from piece to piece: the
  // whole file read into fresh memory cost about as much as writing the report. Not filled
  // first: the read fills it.
  const auto records = std::make_unique_for_overwrite<data::ContactRecord[]>(
      static_cast<std::size_t>(std::clamp(recordCount, 0LL, kReadRecords)));
  const Selection selected(options);
  for (long long first = 1; first <= recordCount;) {
    const std::span<data::ContactRecord> piece(
        records.get(), static_cast<std::size_t>(std::min(kReadRecords, recordCount - first + 1)));
    KeepPendingLabel(sheet);
    data::ContactFile::ReadMany(app, contactFile, first, piece);
    first += static_cast<long long>(piece.size());
    // All that the records of one read give is committed before the next read.
    ReportPiece out(app, ReportPiece::kPieceBytes);
    for (const data::ContactRecord& record : piece) {
      if (!selected(record)) continue;
      reportFound = true;
      out.MakeRoom();
      switch (options.layout) {
        case 'C':
          PrintPhoneLine(out, record);
          PrintRecordDetails(out, record);
          break;
        case 'L':
          if (PrintLabel(out, sheet, record) && sheet.labelRows == kLabelRowsPerPage) {
            sheet.labelRows = 0;
            out.Put(kFormFeed);
            out.PutLineEnd();
          }
          break;
        default:
          PrintPhoneLine(out, record);
          break;
      }
    }
    out.Commit();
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
