/*
 * Paints currentRecord as a read-only page in a box, without changing the record. The category
 * decides the text colour and the closing line on visibility, while the phone line stands out in a
 * colour of its own. Small helpers close the gaps that padded fields would leave and drop an
 * extension that amounts to zero.
 */
#include "contacts/full_record.h"

#include <string>
#include <string_view>

#include "data/contact_record.h"
#include "screen/draw_box.h"

namespace contacts {

namespace {

// Blanks inside the text stay, and a field of blanks alone gives an empty string.
std::string TrimTrailing(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

// Whether a field read as a decimal number from its start is not 0: blanks are skipped, a
// sign and one decimal point are taken, anything else ends the number.
bool IsNonZeroNumber(std::string_view text) {
  // No value is computed, so length cannot overflow: "0012" is true at its 1, "0 5" at its 5,
  // while "x12" ends at the x and is false.
  bool started = false;
  bool point = false;
  for (char c : text) {
    if (c == ' ') continue;
    // A sign counts only before the first digit or point; a later one ends the number, so "0-5" is
    // false.
    if (!started && (c == '+' || c == '-')) {
      started = true;
      continue;
    }
    if (c == '.' && !point) {
      started = point = true;
      continue;
    }
    if (c < '0' || c > '9') break;
    started = true;
    if (c != '0') return true;
  }
  return false;
}

}  // namespace

void ShowFullRecord(app::App& app, int frameColour) {
  auto& s = app.screen;
  const data::ContactRecord& r = app.currentRecord;
  const data::Category category = data::CategoryOf(r);
  const int colour = data::CategoryForeground(category);
  auto write = [&](int row, int col, const std::string& text) {
    s.Locate(row, col);
    s.Print(text);
  };

  screen::DrawBox(app.screen, screen::Rect{2, 1, 23, 60}, screen::Frame::kDouble,
                  screen::Colors{frameColour, 1}, screen::Shadow::kNone);
  s.Color(colour, 1);
  write(3, 5, TrimTrailing(data::FieldText(r.firstName)) + " " + data::FieldText(r.lastName));
  write(4, 5, data::FieldText(r.organization));
  write(5, 5, data::FieldText(r.address1));
  write(6, 5, data::FieldText(r.address2));
  write(7, 5,
        TrimTrailing(data::FieldText(r.city)) + ", " + data::FieldText(r.state) + " " +
            data::FieldText(r.zip) + " (" + data::FieldText(r.country) + ")");

  std::string phone = "Phone " + data::FieldText(r.phone);
  // A blank or "0000" extension leaves the phone number alone on its line.
  if (IsNonZeroNumber(data::FieldText(r.extension)))
    phone += " - extension " + data::FieldText(r.extension);
  s.Color(15, 1);
  write(9, 5, phone);
  // Back to the category's colour for the rest of the page.
  s.Color(colour, 1);

  write(10, 5, "Fax   " + data::FieldText(r.fax));
  // With 7 + 45 characters this line reaches column 56 at most, as do the 52 of a notes line,
  // inside the frame at column 60.
  write(11, 5, "E-Mail " + data::FieldText(r.email));
  write(14, 5, data::FieldText(r.notes1));
  write(15, 5, data::FieldText(r.notes2));
  write(17, 5, "Keywords: ");
  write(17, 15, data::FieldText(r.keyword1));
  write(18, 15, data::FieldText(r.keyword2));
  write(19, 15, data::FieldText(r.keyword3));

  // A damaged record of no category states no visibility.
  if (category == data::Category::kPublicIndividual ||
      category == data::Category::kPublicOrganization)
    write(21, 5, "this is a PUBLIC record");
  else if (category != data::Category::kNone)
    write(21, 5, "this is a PERSONAL record");
}

}  // namespace contacts
