/*
 * Holds the entry form's rows as one constant table, so that drawing a field and typing into it
 * share the same position and width. A screen row number is looked up in the table, and the entry
 * found there carries the offset and length that turn a record into a view of the field's bytes.
 * Writing through that view changes the record itself.
 */
#include "contacts/form_layout.h"

#include <array>

namespace contacts {

namespace {

// The width has to be that of the member at offset, since FieldBytes spans exactly that many bytes
// from there.
constexpr FormRow Text(int row, std::string_view label, int inputColumn, int barWidth,
                       std::size_t offset, int storedWidth, bool upperCased = false) {
  return FormRow{row, label, true, inputColumn, barWidth, offset, storedWidth, upperCased};
}

// The value stands directly behind its label, so that the label's length fixes the column.
constexpr std::array<FormRow, 16> kRows = {
    Text(4, "Last Name.................: ", 33, 20, offsetof(data::ContactRecord, lastName), 20),
    Text(5, "First Name................: ", 33, 20, offsetof(data::ContactRecord, firstName), 20),
    Text(6, "Organization..............: ", 33, 40, offsetof(data::ContactRecord, organization),
         40),
    Text(7, "Area Code and Phone Number: ", 33, 14, offsetof(data::ContactRecord, phone), 14),
    Text(8, "Phone Extension...........: ", 33, 4, offsetof(data::ContactRecord, extension), 4),
    Text(9, "Fax Number................: ", 33, 14, offsetof(data::ContactRecord, fax), 14),
    // The e-mail bar is wider than the 45 characters that are kept.
    Text(10, "E-Mail: ", 13, 60, offsetof(data::ContactRecord, email), 45),
    Text(11, "Address Line 1............: ", 33, 40, offsetof(data::ContactRecord, address1), 40),
    Text(12, "Address Line 2............: ", 33, 40, offsetof(data::ContactRecord, address2), 40),
    Text(13, "City......................: ", 33, 20, offsetof(data::ContactRecord, city), 20),
    Text(14, "State.....................: ", 33, 2, offsetof(data::ContactRecord, state), 2, true),
    Text(15, "Zip Code..................: ", 33, 10, offsetof(data::ContactRecord, zip), 10),
    Text(16, "Country...................: ", 33, 2, offsetof(data::ContactRecord, country), 2,
         true),
    FormRow{17, "NOTES:"},
    Text(18, "", 6, 52, offsetof(data::ContactRecord, notes1), 52),
    Text(19, "", 6, 52, offsetof(data::ContactRecord, notes2), 52),
};

// Labels start at column 5, so the 8 characters of "E-Mail: " put its value at 13 and the 28 of
// the longer labels at 33. Notes lines have no label and are passed over.
constexpr bool ValuesFollowLabels() {
  for (const FormRow& r : kRows)
    if (r.isField && !r.label.empty() &&
        kFormLabelColumn + static_cast<int>(r.label.size()) != r.inputColumn)
      return false;
  return true;
}
// A label edited without its column stops the build here.
static_assert(ValuesFollowLabels());

}  // namespace

std::span<const FormRow> FormRows() {
  return kRows;
}

// Row 17 is in the table but is no field, so it ends in nullptr like a row that is absent.
const FormRow* FormFieldAt(int row) {
  for (const FormRow& r : kRows)
    if (r.row == row && r.isField) return &r;
  return nullptr;
}

// The view has no terminating zero and is valid only as long as the record.
std::span<char> FieldBytes(data::ContactRecord& record, const FormRow& row) {
  return {reinterpret_cast<char*>(&record) + row.offset, static_cast<std::size_t>(row.storedWidth)};
}

std::span<const char> FieldBytes(const data::ContactRecord& record, const FormRow& row) {
  return {reinterpret_cast<const char*>(&record) + row.offset,
          static_cast<std::size_t>(row.storedWidth)};
}

// Any slot other than 1 or 2 gives keyword3, so the caller keeps to 1 to 3.
data::Field<14>& KeywordSlot(data::ContactRecord& record, int slot) {
  switch (slot) {
    case 1:
      return record.keyword1;
    case 2:
      return record.keyword2;
    default:
      return record.keyword3;
  }
}

}  // namespace contacts
