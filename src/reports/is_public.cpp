/*
 * A record is judged by the first character of its category alone.
 */
#include "reports/is_public.h"

namespace reports {

bool IsPublicRecord(const data::ContactRecord& record) {
  return record.category[0] == '1' || record.category[0] == '2';
}

bool IsPublicRecord(const app::App& app) {
  return IsPublicRecord(app.currentRecord);
}

}  // namespace reports
