/*
 * One routine lays out the line; the others wrap it, as a string or with a line end.
 */
#include "reports/phone_list.h"

namespace reports {

namespace {
constexpr std::size_t kLineBytes = 79;
}  // namespace

void PutPhoneLine(TextAt& line, const data::ContactRecord& r) {
  // Through a local cursor, which the compiler keeps out of memory.
  TextAt out(line.End());
  if (data::IsIndividual(data::CategoryOf(r))) {
    out.Put(" ");
    out.Put(r.lastName);
    out.Put(r.firstName);
    out.Put(r.phone);
    out.Put(" ");
    out.Put(r.extension);
    out.Put(" fax ");
    out.Put(r.fax);
  } else {
    out.Put(" ");
    out.Put(r.organization);
    out.Put(r.phone);
    // Six blanks stand for the blank, the four-character extension and the blank before "fax" in
    // the other branch, so both kinds line up.
    out.Put("      fax ");
    out.Put(r.fax);
  }
  line.MoveTo(out.End());
}

std::string PhoneLine(const data::ContactRecord& record) {
  // Holds the line alone; a line end would not fit.
  char text[kLineBytes];
  TextAt out(text);
  PutPhoneLine(out, record);
  return std::string(text, out.End());
}

void PrintPhoneLine(TextAt& out, const data::ContactRecord& record) {
  PutPhoneLine(out, record);
  out.PutLineEnd();
}

}  // namespace reports
