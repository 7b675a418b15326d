#include "contacts/resort.h"

namespace contacts {

// Built with its command; until then it returns at once.
void ResortContacts(shell::App& /*app*/) {}

}  // namespace contacts
