#include "contacts/form_layout.h"

#include <array>

namespace contacts {

namespace {

constexpr FormRow Text(int row, std::string_view label, int inputColumn, int barWidth,
                       std::size_t offset, int storedWidth, bool upperCased = false) {
  return FormRow{row, label, true, inputColumn, barWidth, offset, storedWidth, upperCased};
}

// The value stands directly behind its label, so that the label's length fixes the column.
constexpr std::array<FormRow, 16> kRows = {
    Text(4, "Last Name.................: ", 33, 20, offsetof(ContactRecord, lastName), 20),
    Text(5, "First Name................: ", 33, 20, offsetof(ContactRecord, firstName), 20),
    Text(6, "Organization..............: ", 33, 40, offsetof(ContactRecord, organization), 40),
    Text(7, "Area Code and Phone Number: ", 33, 14, offsetof(ContactRecord, phone), 14),
    Text(8, "Phone Extension...........: ", 33, 4, offsetof(ContactRecord, extension), 4),
    Text(9, "Fax Number................: ", 33, 14, offsetof(ContactRecord, fax), 14),
    // The e-mail bar is wider than the 45 characters that are kept.
    Text(10, "E-Mail: ", 13, 60, offsetof(ContactRecord, email), 45),
    Text(11, "Address Line 1............: ", 33, 40, offsetof(ContactRecord, address1), 40),
    Text(12, "Address Line 2............: ", 33, 40, offsetof(ContactRecord, address2), 40),
    Text(13, "City......................: ", 33, 20, offsetof(ContactRecord, city), 20),
    Text(14, "State.....................: ", 33, 2, offsetof(ContactRecord, state), 2, true),
    Text(15, "Zip Code..................: ", 33, 10, offsetof(ContactRecord, zip), 10),
    Text(16, "Country...................: ", 33, 2, offsetof(ContactRecord, country), 2, true),
    FormRow{17, "NOTES:"},
    Text(18, "", 6, 52, offsetof(ContactRecord, notes1), 52),
    Text(19, "", 6, 52, offsetof(ContactRecord, notes2), 52),
};

constexpr bool ValuesFollowLabels() {
  for (const FormRow& r : kRows)
    if (r.isField && !r.label.empty() &&
        kFormLabelColumn + static_cast<int>(r.label.size()) != r.inputColumn)
      return false;
  return true;
}
static_assert(ValuesFollowLabels());

}  // namespace

std::span<const FormRow> FormRows() {
  return kRows;
}

const FormRow* FormFieldAt(int row) {
  for (const FormRow& r : kRows)
    if (r.row == row && r.isField) return &r;
  return nullptr;
}

std::span<char> FieldBytes(ContactRecord& record, const FormRow& row) {
  return {reinterpret_cast<char*>(&record) + row.offset, static_cast<std::size_t>(row.storedWidth)};
}

std::span<const char> FieldBytes(const ContactRecord& record, const FormRow& row) {
  return {reinterpret_cast<const char*>(&record) + row.offset,
          static_cast<std::size_t>(row.storedWidth)};
}

Field<14>& KeywordSlot(ContactRecord& record, int slot) {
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
