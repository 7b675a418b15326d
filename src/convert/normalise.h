#pragma once
// The rules by which every reader makes an incoming contact of what its file gives, kept in
// one place so that a vCard and a CSV row saying the same thing give the same contact. What a
// value becomes in its field (the character set, the cut to its width with a warning) is
// ToRecord's, after all of these.
#include <optional>
#include <string>
#include <string_view>

#include "convert/incoming.h"

namespace convert {

// A phone number with its extension parted: "555-1234 x12", "555-1234 ext. 12",
// "tel:+1-555-1234;ext=12". A number without one keeps all of its text.
struct PhoneNumber {
  std::string number;
  std::string extension;
};
PhoneNumber SplitPhone(std::string_view value);

// What a file says of a contact's name besides its name fields.
struct NameHints {
  std::string fullName{};     // FN, or a "Name" column
  bool organization = false;  // the file marks the contact an organization's (KIND:org)
  bool individual = false;    // the file marks it a person's (KIND:individual)
  // An organization's contact person, where the file keeps it apart from the names.
  std::string personLast{};
  std::string personFirst{};
};

// Settles the names and kind of a contact whose reader has set its last name, first name and
// organization from the file's own fields. A contact with an organization and without a last
// or first name is an organization's, whatever its full name says (a full name that is
// neither the organization's nor its contact person's is reported as not held), unless the
// file marks it a person's; a person without names takes them from the full name, the last
// word the family name, unless that is the organization's name.
void SettleNames(IncomingContact& contact, const NameHints& hints);

// The visibility that a word of a CLASS or a Sensitivity column gives: nullopt for a word
// that chooses none (Outlook's "Normal", an empty one).
std::optional<bool> Visibility(std::string_view word);

}  // namespace convert
