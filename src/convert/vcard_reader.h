#pragma once
// vCard 2.1, 3.0 and 4.0 as phones and mail clients write them, one card to one incoming
// contact: lines unfolded, quoted-printable with soft line breaks and CHARSET, group
// prefixes, TYPE and PREF in the spellings of the three versions, tel: URIs with ;ext=.
#include <functional>
#include <string>
#include <string_view>

#include "convert/incoming.h"

namespace convert {

// Reads every card of bytes; text outside BEGIN:VCARD ... END:VCARD is passed over. A text
// with no card at all is refused. label names the input in warnings ("" for none).
ReadResult ReadVcards(std::string_view bytes, const std::string& label = "");
// The same, each contact given to each as it is read rather than kept in the result, so that
// a large file's contacts need not all be held at once.
ReadResult ReadVcards(std::string_view bytes, const std::string& label,
                      const std::function<void(IncomingContact&&)>& each);

// Where a text read a piece at a time comes from: appends the next piece (not empty) to its
// argument, or returns false once the text has ended.
using MoreBytes = std::function<bool(std::string&)>;
// The same for such a text, of which only the card being read is held.
ReadResult ReadVcards(const MoreBytes& more, const std::string& label,
                      const std::function<void(IncomingContact&&)>& each);

}  // namespace convert
