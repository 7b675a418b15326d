#pragma once
// Where the entry form shows each field of a contact and how it is typed in: one row of the
// table a screen row.
#include <cstddef>
#include <span>
#include <string_view>

#include "data/contact_record.h"

namespace contacts {

inline constexpr int kFormLabelColumn = 5;
inline constexpr int kFormFirstRow = 3;
inline constexpr int kFormLastRow = 20;

inline constexpr int kCategoryRow = 3;
inline constexpr int kCategoryInputColumn = 33;
inline constexpr std::string_view kCategoryLabel = "Category..................: ";

inline constexpr int kKeywordsRow = 20;
inline constexpr std::string_view kKeywordsLabel = "KEYWORDS:";
// keyword1 to keyword3 stand on the row below the label.
inline constexpr int kKeywordSlotRow = 21;
inline constexpr int kKeywordSlotColumns[3] = {5, 29, 57};

// A row of rows 4 to 19: a labelled text field, a notes line without label, or the label
// "NOTES:" alone.
struct FormRow {
  int row = 0;
  std::string_view label;   // at kFormLabelColumn; empty for the notes lines
  bool isField = false;     // the label "NOTES:" has no field
  int inputColumn = 0;      // where the value stands and input starts
  int barWidth = 0;         // cells of the input bar
  std::size_t offset = 0;   // of the field in data::ContactRecord
  int storedWidth = 0;      // what the field keeps of the typed line
  bool upperCased = false;  // state and country are stored in capitals
};

// Rows 4 to 19 in screen order.
std::span<const FormRow> FormRows();
// The text field on a screen row, or nullptr (rows 3, 17, 20 and anything else).
const FormRow* FormFieldAt(int row);

// The bytes of a row's field in a record.
std::span<char> FieldBytes(data::ContactRecord& record, const FormRow& row);
std::span<const char> FieldBytes(const data::ContactRecord& record, const FormRow& row);

// keyword1, keyword2 or keyword3 by slot number 1 to 3.
data::Field<14>& KeywordSlot(data::ContactRecord& record, int slot);

}  // namespace contacts
