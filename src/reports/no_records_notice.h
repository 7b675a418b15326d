#pragma once
#include "app/app.h"
#include "reports/print_options.h"

namespace reports {

// When a run selected nothing: what was asked for, that nothing matched, and a key to go on.
// Closes every file on its way.
void ShowNoRecordsNotice(app::App& app, const PrintOptions& options);

}  // namespace reports
