#include "reports/phone_list.h"

#include "reports/report_output.h"

namespace reports {

std::string PhoneLine(const data::ContactRecord& record) {
  using data::FieldText;
  std::string line = " ";
  if (data::IsIndividual(data::CategoryOf(record))) {
    line += data::FieldText(record.lastName) + data::FieldText(record.firstName) +
            data::FieldText(record.phone) + " " + data::FieldText(record.extension) + " fax " +
            data::FieldText(record.fax);
  } else {
    line += data::FieldText(record.organization) + data::FieldText(record.phone) + "      fax " +
            data::FieldText(record.fax);
  }
  return line;
}

void PrintPhoneLine(app::App& app) {
  ReportPrintLine(app, PhoneLine(app.currentRecord));
}

}  // namespace reports
