#pragma once
#include "app/app.h"

namespace contacts {

// F3 in the record view: the record on the entry form, written back in place, and the
// re-sort offered when its place may have changed.
void EditRecord(app::App& app, long long recordNo);

}  // namespace contacts
