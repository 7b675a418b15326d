#include "reports/record_details.h"

#include "reports/report_output.h"
#include "reports/report_text.h"

namespace reports {

void PrintRecordDetails(app::App& app) {
  const data::ContactRecord& r = app.currentRecord;
  // An individual's name is in the phone line; an organization names its contact person.
  if (data::IsOrganization(data::CategoryOf(r)) &&
      (HasContent(r.lastName) || HasContent(r.firstName))) {
    ReportPrintLineParts(app, {"  ", TrimmedEnd(View(r.firstName)), " ", View(r.lastName)});
  }
  if (HasContent(r.address1)) ReportPrintLineParts(app, {"  ", View(r.address1)});
  if (HasContent(r.address2)) ReportPrintLineParts(app, {"  ", View(r.address2)});
  if (HasContent(r.city) || HasContent(r.state) || HasContent(r.zip)) {
    ReportPrintLineParts(
        app, {"  ", View(r.city), " ", View(r.state), " ", View(r.zip), " ", View(r.country)});
  }
  if (HasContent(r.email)) ReportPrintLineParts(app, {"  E-mail -> ", View(r.email)});
  if (HasContent(r.keyword1) || HasContent(r.keyword2) || HasContent(r.keyword3)) {
    ReportPrintLineParts(
        app, {"  - KEYWORDS: ", View(r.keyword1), " ", View(r.keyword2), " ", View(r.keyword3)});
  }
  if (HasContent(r.notes1)) ReportPrintLineParts(app, {"  - ", View(r.notes1)});
  if (HasContent(r.notes2)) ReportPrintLineParts(app, {"  - ", View(r.notes2)});
  ReportPrintLine(app);
}

}  // namespace reports
