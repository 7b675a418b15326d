#include "reports/phone_list.h"

#include <array>
#include <span>
#include <string_view>

#include "reports/report_output.h"
#include "reports/report_text.h"

namespace reports {

namespace {

// The line's parts, views into the record: the report writes them as they are.
struct PhoneParts {
  std::array<std::string_view, 8> parts;
  std::size_t count = 0;
  std::span<const std::string_view> Span() const { return {parts.data(), count}; }
};

PhoneParts PartsOf(const data::ContactRecord& r) {
  if (data::IsIndividual(data::CategoryOf(r))) {
    return {{" ", View(r.lastName), View(r.firstName), View(r.phone), " ", View(r.extension),
             " fax ", View(r.fax)},
            8};
  }
  return {{" ", View(r.organization), View(r.phone), "      fax ", View(r.fax)}, 5};
}

}  // namespace

std::string PhoneLine(const data::ContactRecord& record) {
  const PhoneParts parts = PartsOf(record);
  std::string line;
  for (std::string_view part : parts.Span()) line += part;
  return line;
}

void PrintPhoneLine(app::App& app) {
  ReportPrintLineParts(app, PartsOf(app.currentRecord).Span());
}

}  // namespace reports
