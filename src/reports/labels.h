#pragma once
// The labels layout: five lines a label, two labels across (columns 1 and 42), ten rows a page.
#include <array>
#include <string>

#include "app/app.h"
#include "data/contact_record.h"

namespace reports {

inline constexpr int kLabelRowsPerPage = 10;
inline constexpr int kRightLabelColumn = 42;

// The labels of one run: rows written on this page and the left label waiting for its partner.
struct LabelSheet {
  int labelRows = 0;
  bool pendingLabel = false;
  data::ContactRecord leftLabel{};
  data::ContactRecord rightLabel{};
};

// The five texts of a label, each cut to width (42 for a left label's name, 38 otherwise).
std::array<std::string, 5> LabelTexts(const data::ContactRecord& record, bool right);

// Takes currentRecord as the next label: held as the left one, or written with it as a row.
void PrintLabel(app::App& app, LabelSheet& sheet);
// At the end of a run: a left label still held is written as a row of its own.
void FinishLabels(app::App& app, LabelSheet& sheet);

}  // namespace reports
