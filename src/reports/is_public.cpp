#include "reports/is_public.h"

namespace reports {

bool IsPublicRecord(const contacts::ContactRecord& record) {
  return record.category[0] == '1' || record.category[0] == '2';
}

bool IsPublicRecord(const shell::App& app) {
  return IsPublicRecord(app.currentRecord);
}

}  // namespace reports
