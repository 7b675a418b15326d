#pragma once
// The labels layout: five lines a label, two labels across (columns 1 and 42), ten rows a page.
#include "data/contact_record.h"
#include "reports/report_output.h"

namespace reports {

inline constexpr int kLabelRowsPerPage = 10;
inline constexpr int kRightLabelColumn = 42;

// The labels of one run: rows written on this page and the left label waiting for its partner.
struct LabelSheet {
  int labelRows = 0;
  // The record of the left label, while one waits: the run's own, or keptLabel.
  const data::ContactRecord* pendingLabel = nullptr;
  data::ContactRecord keptLabel{};
};

// Takes record as the next label: held as the left one, or written with it as a row. A held
// record must stay where it is until the next call, or be kept (KeepPendingLabel). Gives
// whether a row was written.
bool PrintLabel(ReportPiece& out, LabelSheet& sheet, const data::ContactRecord& record);
// Copies a held left label into the sheet, before the place it was read to is read over.
void KeepPendingLabel(LabelSheet& sheet);
// At the end of a run: a left label still held is written as a row of its own.
void FinishLabels(app::App& app, LabelSheet& sheet);

}  // namespace reports
