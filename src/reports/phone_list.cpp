#include "reports/phone_list.h"

#include "reports/report_output.h"

namespace reports {

std::string PhoneLine(const contacts::ContactRecord& record) {
  using contacts::FieldText;
  std::string line = " ";
  if (contacts::IsIndividual(contacts::CategoryOf(record))) {
    line += FieldText(record.lastName) + FieldText(record.firstName) + FieldText(record.phone) +
            " " + FieldText(record.extension) + " fax " + FieldText(record.fax);
  } else {
    line += FieldText(record.organization) + FieldText(record.phone) + "      fax " +
            FieldText(record.fax);
  }
  return line;
}

void PrintPhoneLine(shell::App& app) {
  ReportPrintLine(app, PhoneLine(app.currentRecord));
}

}  // namespace reports
