#pragma once
// What the converter prints that came from outside (values, file and property names) is shown
// as glyphs or escapes, never as bytes that a terminal obeys: a card's FN must not retitle the
// window, set the clipboard (OSC 52) or recolour the screen.
#include <string>
#include <string_view>

namespace convert {

// Valid UTF-8 passes except the controls: a line feed becomes \n (unless keepLineBreaks, for
// text that is already whole lines), a carriage return \r, the other C0 controls and DEL \x
// and their code, the C1 controls U+0080 to U+009F \u and theirs, and every byte that starts
// no valid UTF-8 sequence (a raw 0x9B, a lone 0xFF) \x and its code. A tab stays. A backslash
// stays too, so that text already made safe comes through unchanged.
std::string TerminalSafe(std::string_view text, bool keepLineBreaks = false);

}  // namespace convert
