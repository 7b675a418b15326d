#include "contacts/edit_record.h"

namespace contacts {

// Built with the entry form; until then it returns at once.
void EditRecord(shell::App& /*app*/, long long /*recordNo*/) {}

}  // namespace contacts
