#include "reports/record_details.h"

#include "reports/report_output.h"
#include "reports/report_text.h"

namespace reports {

void PrintRecordDetails(app::App& app) {
  using data::FieldText;
  const data::ContactRecord& r = app.currentRecord;
  // An individual's name is in the phone line; an organization names its contact person.
  if (data::IsOrganization(data::CategoryOf(r)) &&
      (HasContent(r.lastName) || HasContent(r.firstName))) {
    ReportPrintLine(
        app, "  " + TrimEnd(data::FieldText(r.firstName)) + " " + data::FieldText(r.lastName));
  }
  if (HasContent(r.address1)) ReportPrintLine(app, "  " + data::FieldText(r.address1));
  if (HasContent(r.address2)) ReportPrintLine(app, "  " + data::FieldText(r.address2));
  if (HasContent(r.city) || HasContent(r.state) || HasContent(r.zip)) {
    ReportPrintLine(app, "  " + data::FieldText(r.city) + " " + data::FieldText(r.state) + " " +
                             data::FieldText(r.zip) + " " + data::FieldText(r.country));
  }
  if (HasContent(r.email)) ReportPrintLine(app, "  E-mail -> " + data::FieldText(r.email));
  if (HasContent(r.keyword1) || HasContent(r.keyword2) || HasContent(r.keyword3)) {
    ReportPrintLine(app, "  - KEYWORDS: " + data::FieldText(r.keyword1) + " " +
                             data::FieldText(r.keyword2) + " " + data::FieldText(r.keyword3));
  }
  if (HasContent(r.notes1)) ReportPrintLine(app, "  - " + data::FieldText(r.notes1));
  if (HasContent(r.notes2)) ReportPrintLine(app, "  - " + data::FieldText(r.notes2));
  ReportPrintLine(app);
}

}  // namespace reports
