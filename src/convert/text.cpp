#include "convert/text.h"

#include <unicode/translit.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "platform/code_page.h"

namespace convert {

namespace {

// The code points of one UTF-8 text; a byte that starts no valid sequence is read as
// Windows-1252.
std::vector<char32_t> Decode(std::string_view bytes) {
  static constexpr char32_t kCp1252[32] = {
      0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  std::vector<char32_t> out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size();) {
    char32_t cp = 0;
    const std::size_t length = Utf8SequenceLength(bytes, i, cp);
    if (length == 0) {
      const auto b = static_cast<unsigned char>(bytes[i]);
      out.push_back(b >= 0x80 && b < 0xA0 ? kCp1252[b - 0x80] : char32_t{b});
      ++i;
      continue;
    }
    out.push_back(cp);
    i += length;
  }
  return out;
}

std::unique_ptr<icu::Transliterator> MakeTransliterator(const char* id) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance(
      icu::UnicodeString::fromUTF8(id), UTRANS_FORWARD, status));
  if (U_FAILURE(status)) return nullptr;
  return t;
}

std::u32string Transliterate(icu::Transliterator* t, const std::u32string& text) {
  if (t == nullptr) return {};
  icu::UnicodeString s = icu::UnicodeString::fromUTF32(
      reinterpret_cast<const UChar32*>(text.data()), static_cast<int32_t>(text.size()));
  t->transliterate(s);
  std::u32string out(static_cast<std::size_t>(s.countChar32()), U'\0');
  UErrorCode status = U_ZERO_ERROR;
  s.toUTF32(reinterpret_cast<UChar32*>(out.data()), static_cast<int32_t>(out.size()), status);
  return out;
}

// The byte of a character that the record can hold as it is. The control codes of the PC
// set are pictures there, not the controls of the text outside; a tab is a blank.
std::optional<std::uint8_t> PcByte(char32_t cp) {
  if (cp == U'\t') return std::uint8_t{' '};
  if (cp == U'\n') return std::uint8_t{'\n'};  // a line break: the two lines of a field pair
  if (cp < 0x20 || cp == 0x7F) return std::nullopt;
  if (cp < 0x7F) return static_cast<std::uint8_t>(cp);
  auto byte = platform::UnicodeToCodePage(cp);
  if (byte && *byte < 0x80) return std::nullopt;  // a control-code picture
  return byte;
}

}  // namespace

PcText ToPcText(std::string_view utf8) {
  PcText result;
  // Plain printable ASCII, most of what comes in, is its own PC text.
  if (std::all_of(utf8.begin(), utf8.end(),
                  [](char c) { return (c >= 0x20 && c < 0x7F) || c == '\n'; })) {
    result.bytes = utf8;
    return result;
  }
  const std::vector<char32_t> points = Decode(utf8);
  std::unique_ptr<icu::Transliterator> toLatin;
  std::unique_ptr<icu::Transliterator> toAscii;
  std::size_t i = 0;
  while (i < points.size()) {
    if (auto byte = PcByte(points[i])) {
      result.bytes.push_back(static_cast<char>(*byte));
      ++i;
      continue;
    }
    if (points[i] < 0x20 || points[i] == 0x7F) {
      result.dropped = true;
      ++i;
      continue;
    }
    // A run of characters that the code page lacks goes through the transliterator whole, so
    // that a script's rules see their context.
    std::u32string run;
    while (i < points.size() && !PcByte(points[i]) && points[i] >= 0x20 && points[i] != 0x7F)
      run.push_back(points[i++]);
    if (!toLatin) {
      toLatin = MakeTransliterator("Any-Latin");
      toAscii = MakeTransliterator("Latin-ASCII");
    }
    result.transliterated = true;
    for (char32_t cp : Transliterate(toLatin.get(), run)) {
      if (auto byte = PcByte(cp)) {
        result.bytes.push_back(static_cast<char>(*byte));
        continue;
      }
      // Latin letters with marks the code page lacks (Polish, Czech) lose their marks.
      std::u32string plain = Transliterate(toAscii.get(), std::u32string(1, cp));
      bool any = false;
      for (char32_t p : plain) {
        if (auto byte = PcByte(p)) {
          result.bytes.push_back(static_cast<char>(*byte));
          any = true;
        }
      }
      if (!any) result.bytes.push_back('?');
    }
  }
  return result;
}

std::string ToUtf8(std::string_view pcBytes) {
  return platform::CodePageToUtf8(pcBytes);
}

std::string CharsetToUtf8(std::string_view bytes, std::string_view charset) {
  const std::string name = AsciiLower(charset);
  if (name.empty() || name == "utf-8" || name == "utf8" || name == "us-ascii")
    return std::string(bytes);
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open(std::string(charset).c_str(), &status);
  if (U_FAILURE(status)) return std::string(bytes);
  icu::UnicodeString text(bytes.data(), static_cast<int32_t>(bytes.size()), converter, status);
  ucnv_close(converter);
  if (U_FAILURE(status)) return std::string(bytes);
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::string FromUtf16IfMarked(std::string bytes) {
  const bool little = bytes.starts_with("\xFF\xFE");
  if (!little && !bytes.starts_with("\xFE\xFF")) return bytes;
  const std::string_view units = std::string_view(bytes).substr(2);
  icu::UnicodeString text;
  for (std::size_t i = 0; i + 1 < units.size(); i += 2) {
    const auto a = static_cast<unsigned char>(units[i]);
    const auto b = static_cast<unsigned char>(units[i + 1]);
    text.append(static_cast<char16_t>(little ? (b << 8 | a) : (a << 8 | b)));
  }
  std::string out;
  text.toUTF8String(out);
  return out;
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t at, char32_t& cp) {
  const auto b = static_cast<unsigned char>(text[at]);
  if (b < 0x80) {
    cp = b;
    return 1;
  }
  const std::size_t length = (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
  if (length == 0 || at + length > text.size()) return 0;
  cp = length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
  for (std::size_t k = 1; k < length; ++k) {
    const auto c = static_cast<unsigned char>(text[at + k]);
    if ((c >> 6) != 2) return 0;
    cp = (cp << 6) | (c & 0x3F);
  }
  if ((length == 2 && cp < 0x80) || (length == 3 && cp < 0x800) ||
      (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp < 0xE000))
    return 0;
  return length;
}

std::string FromWindows1252IfLegacy(std::string bytes) {
  // Most files are ASCII or UTF-8: the first multi-byte sequence ends the look, and nothing
  // is copied.
  bool high = false;
  char32_t cp = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if ((bytes[i] & 0x80) == 0) continue;
    if (Utf8SequenceLength(bytes, i, cp) > 1) return bytes;
    high = true;
  }
  if (!high) return bytes;
  const std::vector<char32_t> points = Decode(bytes);  // one code point a byte, as ToPcText's
  std::string out;
  icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(points.data()),
                                static_cast<int32_t>(points.size()))
      .toUTF8String(out);
  return out;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string TrimBlanks(std::string_view text) {
  return std::string(TrimmedBlanks(text));
}

std::string_view TrimmedBlanks(std::string_view text) {
  // A loop rather than find_first_not_of with a set, which looks each byte up in the set
  // with a call of its own: every value of every card is trimmed.
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string TrimTrailing(std::string_view text) {
  const auto last = text.find_last_not_of(' ');
  if (last == std::string_view::npos) return {};
  return std::string(text.substr(0, last + 1));
}

}  // namespace convert

namespace convert {

std::string AsciiFold(std::string_view utf8) {
  // Most names are ASCII already; the transliterator is made once, as making it is slow.
  if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; }))
    return std::string(utf8);
  thread_local const std::unique_ptr<icu::Transliterator> t =
      MakeTransliterator("Any-Latin; Latin-ASCII");
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(
      icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  if (t) t->transliterate(s);
  std::string out;
  s.toUTF8String(out);
  return out;
}

}  // namespace convert
