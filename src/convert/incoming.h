#pragma once
// A contact as a reader found it, before it becomes a record: UTF-8 values, each already
// taken from the property or column that fills that field, and what the record cannot hold.
#include <optional>
#include <string>
#include <vector>

#include "convert/terminal_text.h"

namespace convert {

enum class Kind { kIndividual, kOrganization };

struct IncomingContact {
  std::string source;  // "card 3" or "row 5", with the file in front where there is one
  Kind kind = Kind::kIndividual;
  std::optional<bool> isPublic;  // from CLASS or the category column; nullopt when none
  std::string lastName;
  std::string firstName;
  // How the names are said, in Latin letters, where the file tells it (a card's
  // X-PHONETIC-LAST-NAME): the names' form where theirs has no code page 850 form.
  std::string phoneticLast;
  std::string phoneticFirst;
  std::string organization;
  std::string phone;
  std::string extension;
  std::string fax;
  std::string email;
  std::string street;  // address lines 1 and 2, a line break between them
  std::string city;
  std::string state;
  std::string zip;
  std::string country;
  std::vector<std::string> keywords;  // in slot order; an empty one leaves its slot blank
  std::string note;                   // the two note lines, a line break between them
  // Properties or columns with a value that no field holds ("BDAY", "TEL (1 more)").
  std::vector<std::string> notHeld;
};

// One line of standard error: the card or row, the field, and what happened.
struct Warning {
  std::string source;
  std::string field;
  std::string text;
  // One line that a value in a file cannot use to send the terminal an escape sequence: a
  // line break within a value (a note, a street) shows as \n, a control as its code.
  std::string Line() const { return TerminalSafe(source + ": " + field + ": " + text); }
};

// What a reader gives: the contacts it could read, its warnings, and when it reads nothing
// at all, why (refusal is then not empty).
struct ReadResult {
  std::vector<IncomingContact> contacts;
  std::vector<Warning> warnings;
  std::string refusal;
};

}  // namespace convert
