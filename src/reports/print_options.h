#pragma once
// What the print dialogue asks for and the report run reads.
#include <string>
#include <string_view>

#include "app/report_output.h"

namespace reports {

// In the keyword field: the user declined keyword selection. Never printed or shown.
inline constexpr std::string_view kNoKeywordMark = "zrtmwpqn[{}]";
using app::kScreenDestination;

enum class RecordType { kIndividuals, kOrganizations, kBoth };

struct PrintOptions {
  RecordType recordType = RecordType::kBoth;
  // A keyword as the keyword list returns it, all 14 characters, or kNoKeywordMark.
  std::string keyword = std::string(kNoKeywordMark);
  char skipNoPhone = 'N';        // 'Y': records without a phone number are left out
  char visibility = 'B';         // 'R' personal, 'P' public, 'B' both
  std::string visibilitySuffix;  // appended to the title, see VisibilitySuffix
  char layout = 'P';             // 'P' phone list, 'C' complete records, 'L' labels
  std::string destination;       // "LPT1".."LPT3", kScreenDestination, or a typed name
};

// " (Personal)", " (Public)" or nothing, for 'R', 'P' and 'B'.
inline std::string VisibilitySuffix(char visibility) {
  switch (visibility) {
    case 'R':
      return " (Personal)";
    case 'P':
      return " (Public)";
    default:
      return {};
  }
}

inline bool IsKeywordReport(const PrintOptions& options) {
  return options.keyword != kNoKeywordMark;
}

using app::IsScreenDestination;

}  // namespace reports
