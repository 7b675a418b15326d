#pragma once
// One pass through the contact file in file order: the heading, then every selected record
// in the chosen layout, into reportOutput.
#include <array>
#include <string>

#include "app/app.h"
#include "reports/print_options.h"

namespace reports {

// The title line of the phone list and complete records: by record type and keyword, then
// the visibility suffix.
std::string ReportTitle(const PrintOptions& options);

// Whether a record passes the four tests, in order: visibility, phone, kind, keyword.
bool IsSelected(const data::ContactRecord& record, const PrintOptions& options);

// The same tests, with what the options decide worked out once for a whole run: the category
// byte looked up for visibility and kind, the keyword upper-cased once.
class Selection {
 public:
  explicit Selection(const PrintOptions& options);
  bool operator()(const data::ContactRecord& record) const;

 private:
  bool HasKeyword(const data::ContactRecord& record) const;

  std::array<bool, 256> categoryPasses_{};
  bool needsPhone_ = false;
  bool byKeyword_ = false;
  std::string wanted_;
};

// The contact file is open as contactFile with recordCount records and the destination of
// reportOutput is set. Gives reportFound: whether any record was selected.
bool RunReport(app::App& app, const PrintOptions& options, int contactFile, long long recordCount);

}  // namespace reports
