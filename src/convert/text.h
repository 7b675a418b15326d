#pragma once
// Text between the outside world (UTF-8, or a 2.1 card's CHARSET) and the PC character set
// that the records hold. Characters that code page 850 lacks are transliterated to their
// Latin forms, so that a Cyrillic or Greek name arrives readable rather than as question
// marks.
#include <string>
#include <string_view>

namespace convert {

struct PcText {
  std::string bytes;            // code page 850
  bool transliterated = false;  // some character was replaced by its Latin form
  bool dropped = false;         // some character had no form at all (control codes)
};

// UTF-8 to the PC character set; a line feed stays, other control codes go. Bytes that are not
// UTF-8 are read as Windows-1252, the usual character set of the exports that are not.
PcText ToPcText(std::string_view utf8);

// The PC character set to UTF-8.
std::string ToUtf8(std::string_view pcBytes);

// Bytes in a named character set (a vCard 2.1 CHARSET) to UTF-8; text already valid UTF-8
// is left alone when the set is unknown.
std::string CharsetToUtf8(std::string_view bytes, std::string_view charset);

// A file's bytes as UTF-8: a text that opens with a UTF-16 byte order mark (as some
// Windows exports are written) is converted, the mark dropped; any other text is returned
// as it is.
std::string FromUtf16IfMarked(std::string bytes);

// The length of the valid UTF-8 sequence that starts at text[at] (1 for ASCII), its code
// point in cp; 0 where none starts there (a stray byte, an overlong form, a surrogate).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at, char32_t& cp);

// A file's bytes as UTF-8 when they are in a legacy character set: bytes above 0x7F and not
// one UTF-8 sequence among them are read as Windows-1252, as ToPcText reads such a byte, so
// that the records come out the same and what is printed of them is UTF-8. Any other text
// is returned as it is.
std::string FromWindows1252IfLegacy(std::string bytes);

// Lower-cased ASCII letters; every other byte unchanged.
std::string AsciiLower(std::string_view text);
std::string TrimBlanks(std::string_view text);          // blanks, tabs and line ends at both ends
std::string_view TrimmedBlanks(std::string_view text);  // the same, as a view into text
std::string TrimTrailing(std::string_view text);        // trailing blanks only

}  // namespace convert

namespace convert {
// UTF-8 with every letter's marks removed and other scripts in Latin letters (for names
// that must be ASCII, such as mail aliases).
std::string AsciiFold(std::string_view utf8);
}  // namespace convert
