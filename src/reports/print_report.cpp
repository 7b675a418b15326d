#include "reports/print_report.h"

namespace reports {

// Built with its command; until then it returns at once.
void PrintReport(shell::App& /*app*/) {}

}  // namespace reports
