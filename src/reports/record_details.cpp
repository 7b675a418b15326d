#include "reports/record_details.h"

#include "reports/report_output.h"

namespace reports {

// The phone line and the block copy each field of the record at most once, with a few
// dozen bytes of their own.
static_assert(2 * sizeof(data::ContactRecord) <= ReportPiece::kRoomBytes);

void PrintRecordDetails(TextAt& block, const data::ContactRecord& r) {
  // Through a local cursor, which the compiler keeps out of memory.
  TextAt out(block.End());
  // An individual's name is in the phone line; an organization names its contact person.
  if (data::IsOrganization(data::CategoryOf(r)) &&
      (HasContent(r.lastName) || HasContent(r.firstName))) {
    out.Put("  ");
    out.PutTrimmed(r.firstName);
    out.Put(" ");
    out.Put(r.lastName);
    out.PutLineEnd();
  }
  if (HasContent(r.address1)) {
    out.Put("  ");
    out.Put(r.address1);
    out.PutLineEnd();
  }
  if (HasContent(r.address2)) {
    out.Put("  ");
    out.Put(r.address2);
    out.PutLineEnd();
  }
  if (HasContent(r.city) || HasContent(r.state) || HasContent(r.zip)) {
    out.Put("  ");
    out.Put(r.city);
    out.Put(" ");
    out.Put(r.state);
    out.Put(" ");
    out.Put(r.zip);
    out.Put(" ");
    out.Put(r.country);
    out.PutLineEnd();
  }
  if (HasContent(r.email)) {
    out.Put("  E-mail -> ");
    out.Put(r.email);
    out.PutLineEnd();
  }
  if (HasContent(r.keyword1) || HasContent(r.keyword2) || HasContent(r.keyword3)) {
    out.Put("  - KEYWORDS: ");
    out.Put(r.keyword1);
    out.Put(" ");
    out.Put(r.keyword2);
    out.Put(" ");
    out.Put(r.keyword3);
    out.PutLineEnd();
  }
  if (HasContent(r.notes1)) {
    out.Put("  - ");
    out.Put(r.notes1);
    out.PutLineEnd();
  }
  if (HasContent(r.notes2)) {
    out.Put("  - ");
    out.Put(r.notes2);
    out.PutLineEnd();
  }
  out.PutLineEnd();
  block.MoveTo(out.End());
}

}  // namespace reports
