#include "contacts/record_view.h"

namespace contacts {

// Built with its command; until then it returns at once.
void ViewRecord(shell::App& /*app*/, long long& /*recordNo*/) {}

}  // namespace contacts
