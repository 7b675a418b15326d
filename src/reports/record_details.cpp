#include "reports/record_details.h"

#include "reports/report_output.h"
#include "reports/report_text.h"

namespace reports {

void PrintRecordDetails(shell::App& app) {
  using contacts::FieldText;
  const contacts::ContactRecord& r = app.currentRecord;
  // An individual's name is in the phone line; an organization names its contact person.
  if (contacts::IsOrganization(contacts::CategoryOf(r)) &&
      (HasContent(r.lastName) || HasContent(r.firstName))) {
    ReportPrintLine(app, "  " + TrimEnd(FieldText(r.firstName)) + " " + FieldText(r.lastName));
  }
  if (HasContent(r.address1)) ReportPrintLine(app, "  " + FieldText(r.address1));
  if (HasContent(r.address2)) ReportPrintLine(app, "  " + FieldText(r.address2));
  if (HasContent(r.city) || HasContent(r.state) || HasContent(r.zip)) {
    ReportPrintLine(app, "  " + FieldText(r.city) + " " + FieldText(r.state) + " " +
                             FieldText(r.zip) + " " + FieldText(r.country));
  }
  if (HasContent(r.email)) ReportPrintLine(app, "  E-mail -> " + FieldText(r.email));
  if (HasContent(r.keyword1) || HasContent(r.keyword2) || HasContent(r.keyword3)) {
    ReportPrintLine(app, "  - KEYWORDS: " + FieldText(r.keyword1) + " " + FieldText(r.keyword2) +
                             " " + FieldText(r.keyword3));
  }
  if (HasContent(r.notes1)) ReportPrintLine(app, "  - " + FieldText(r.notes1));
  if (HasContent(r.notes2)) ReportPrintLine(app, "  - " + FieldText(r.notes2));
  ReportPrintLine(app);
}

}  // namespace reports
