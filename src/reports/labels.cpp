#include "reports/labels.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// One line of a label, cut to its width as it is written at at; gives the end. A line of its
// own for each, so that each copy has a size known when it is compiled and no line is chosen
// at run time.
template <int Line>
char* PutLabelLine(char* at, const data::ContactRecord& r, bool right) {
  TextAt out(at);
  if constexpr (Line == 0) {
    out.PutTrimmed(r.firstName);
    out.Put(" ");
    out.Put(r.lastName);
    out.Cut(at, right ? kTextWidth : kLeftNameWidth);
    return out.End();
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
  out.Cut(at, kTextWidth);
  return out.End();
}

// Whether the text of a label holds a line feed, after which the output counts columns anew.
// Its fields are compared sixteen bytes at a time (the last group of each stretch overlapping
// the one before); a line feed that a cut leaves out only costs the slower tab.
template <std::size_t First, std::size_t End, std::size_t... Groups>
void MarkLineFeeds(const data::ContactRecord& r, Bytes16& found, std::index_sequence<Groups...>) {
  static_assert(End - First >= sizeof(Bytes16));
  const char* const bytes = reinterpret_cast<const char*>(&r);
  constexpr Bytes16 kLineFeeds = {'\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n',
                                  '\n', '\n', '\n', '\n', '\n', '\n', '\n', '\n'};
  // No loop, which the compiler leaves rolled up.
  const auto mark = [&](std::size_t at) {
    Bytes16 group;
    std::memcpy(&group, bytes + at, sizeof group);
    found |= group == kLineFeeds;
  };
  (mark(std::min(First + Groups * sizeof(Bytes16), End - sizeof(Bytes16))), ...);
}

template <std::size_t First, std::size_t End>
void MarkLineFeeds(const data::ContactRecord& r, Bytes16& found) {
  MarkLineFeeds<First, End>(
      r, found, std::make_index_sequence<(End - First + sizeof(Bytes16) - 1) / sizeof(Bytes16)>());
}

bool MayHoldLineFeed(const data::ContactRecord& r) {
  Bytes16 found{};
  // The names and the organization, then the address lines to the country.
  MarkLineFeeds<offsetof(data::ContactRecord, lastName), offsetof(data::ContactRecord, phone)>(
      r, found);
  MarkLineFeeds<offsetof(data::ContactRecord, address1), offsetof(data::ContactRecord, keyword1)>(
      r, found);
  std::uint64_t halves[2];
  std::memcpy(halves, &found, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

// A line of a row whose left text starts in column 1 and holds no line feed: the right label
// starts behind as many bytes as its column says.
template <int Line>
void PutPlainRowLine(TextAt& out, const data::ContactRecord& left,
                     const data::ContactRecord& right) {
  char* const lineStart = out.End();
  out.MoveTo(PutLabelLine<Line>(lineStart, left, false));
  out.PadTo<ReportPiece::kMaxTabColumn>(lineStart, kRightLabelColumn - 1);
  out.MoveTo(PutLabelLine<Line>(out.End(), right, true));
  out.PutLineEnd();
}

// Any other: the column looked for as the output counts it.
template <int Line>
void PutRowLine(ReportPiece& out, const data::ContactRecord& left,
                const data::ContactRecord& right) {
  const char* const lineStart = out.End();
  out.MoveTo(PutLabelLine<Line>(out.End(), left, false));
  out.Tab(kRightLabelColumn, lineStart);
  out.MoveTo(PutLabelLine<Line>(out.End(), right, true));
  out.PutLineEnd();
}

template <int... Lines>
void PutLabel(TextAt& out, const data::ContactRecord& r, std::integer_sequence<int, Lines...>) {
  ((out.MoveTo(PutLabelLine<Lines>(out.End(), r, false)), out.PutLineEnd()), ...);
}

template <int... Lines>
void PutRow(ReportPiece& out, const data::ContactRecord& left, const data::ContactRecord& right,
            std::integer_sequence<int, Lines...>) {
  // Each line but the first begins behind a line end of the row's own.
  if (out.ColumnAt(out.End()) == 1 && !MayHoldLineFeed(left)) {
    TextAt text(out.End());
    (PutPlainRowLine<Lines>(text, left, right), ...);
    out.MoveTo(text.End());
  } else {
    (PutRowLine<Lines>(out, left, right), ...);
  }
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
