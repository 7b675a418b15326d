#include "contacts/new_entry.h"

namespace contacts {

// Built with its command; until then it returns at once.
void NewEntry(shell::App& /*app*/) {}

}  // namespace contacts
