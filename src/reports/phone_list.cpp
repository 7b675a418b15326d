#include "reports/phone_list.h"

namespace reports {

namespace {
constexpr std::size_t kLineBytes = 79;
}  // namespace

void PutPhoneLine(TextAt& out, const data::ContactRecord& r) {
  if (data::IsIndividual(data::CategoryOf(r))) {
    out.Put(" ");
    out.Put(r.lastName);
    out.Put(r.firstName);
    out.Put(r.phone);
    out.Put(" ");
    out.Put(r.extension);
    out.Put(" fax ");
    out.Put(r.fax);
    return;
  }
  out.Put(" ");
  out.Put(r.organization);
  out.Put(r.phone);
  out.Put("      fax ");
  out.Put(r.fax);
}

std::string PhoneLine(const data::ContactRecord& record) {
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
