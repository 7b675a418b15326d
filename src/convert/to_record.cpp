#include "convert/to_record.h"

#include <algorithm>

#include "convert/text.h"
#include "platform/code_page.h"

namespace convert {

namespace {

// Views without the blanks, tabs and line ends at the ends (Blanks), or without the blanks
// alone (Spaces), as TrimBlanks and data::Trim cut them, without a copy: a record is made of
// a dozen values, and each of tens of thousands of cards makes one.
std::string_view Blanks(std::string_view text) {
  return TrimmedBlanks(text);
}
std::string_view Spaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Printable ASCII on one line, most of what comes in: its own PC text, with nothing to
// report, to replace or to break, so that it goes into its field as it is.
bool PlainLine(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

class RecordMaker {
 public:
  RecordMaker(const IncomingContact& contact, std::vector<Warning>& warnings)
      : contact_(contact), warnings_(warnings) {}

  void Warn(const std::string& field, const std::string& text) {
    warnings_.push_back(Warning{contact_.source, field, text});
  }

  // The value in the PC character set, the transliteration reported.
  std::string Pc(const std::string& field, std::string_view utf8) {
    PcText text = ToPcText(utf8);
    if (text.transliterated)
      Warn(field,
           "characters replaced: \"" + ToUtf8(text.bytes) + "\" for \"" + std::string(utf8) + "\"");
    if (text.dropped) Warn(field, "control characters dropped");
    return std::move(text.bytes);
  }

  template <std::size_t N>
  void Put(data::Field<N>& target, const std::string& field, std::string_view pcValue) {
    const std::string_view value = Spaces(pcValue);
    if (value.size() > N)
      Warn(field, "cut to " + std::to_string(N) + " characters: \"" + ToUtf8(value) + "\"");
    data::SetField(target, value);
  }

  template <std::size_t N>
  void PutText(data::Field<N>& target, const std::string& field, std::string_view utf8) {
    const std::string_view value = Blanks(utf8);
    if (value.empty()) return;
    if (PlainLine(value)) {
      Put(target, field, value);
      return;
    }
    std::string pc = Pc(field, value);
    std::replace(pc.begin(), pc.end(), '\n', ' ');  // one line only
    Put(target, field, pc);
  }

  // A number too long for its field loses its blanks, then its hyphens, dots and
  // parentheses, each from the left and only as many as it must: every digit and the leading
  // "+" stay. Only a number whose digits alone are too long is cut.
  template <std::size_t N>
  void PutPhone(data::Field<N>& target, const std::string& field, const std::string& utf8) {
    const std::string_view value = Blanks(utf8);
    if (value.empty()) return;
    std::string pc;
    if (PlainLine(value)) {
      if (Spaces(value).size() <= N) {
        Put(target, field, Spaces(value));
        return;
      }
      pc = value;
    } else {
      pc = Pc(field, value);
      std::replace(pc.begin(), pc.end(), '\n', ' ');
    }
    const std::string_view number = Spaces(pc);
    // Most numbers fit as they are.
    if (number.size() <= N)
      Put(target, field, number);
    else
      Put(target, field, FitPhone(std::string(number), N));
  }

  // A name whose script code page 850 lacks: the file's phonetic form of it where there is
  // one, else the transliteration; capitalised either way, as a name is written, for the
  // transliterations come in lower case ("wáng").
  template <std::size_t N>
  void PutName(data::Field<N>& target, const std::string& field, const std::string& utf8,
               const std::string& phonetic) {
    const std::string_view trimmed = Blanks(utf8);
    if (trimmed.empty()) return;
    if (PlainLine(trimmed)) {
      Put(target, field, trimmed);
      return;
    }
    const std::string value(trimmed);
    PcText text = ToPcText(value);
    if (!text.transliterated) {
      // As PutText, from the text already made.
      if (text.dropped) Warn(field, "control characters dropped");
      std::replace(text.bytes.begin(), text.bytes.end(), '\n', ' ');
      Put(target, field, text.bytes);
      return;
    }
    std::string pc;
    if (!TrimBlanks(phonetic).empty()) {
      pc = Capitalised(ToPcText(TrimBlanks(phonetic)).bytes);
      Warn(field, "the phonetic name \"" + ToUtf8(pc) + "\" for \"" + value + "\"");
    } else {
      pc = Capitalised(text.bytes);
      Warn(field, "characters replaced: \"" + ToUtf8(pc) + "\" for \"" + value + "\"");
      if (text.dropped) Warn(field, "control characters dropped");
    }
    std::replace(pc.begin(), pc.end(), '\n', ' ');
    Put(target, field, pc);
  }

  template <std::size_t N>
  void PutTwo(data::Field<N>& first, data::Field<N>& second, const std::string& field,
              const std::string& utf8) {
    if (Blanks(utf8).empty()) return;
    if (PlainLine(utf8) && Spaces(utf8).size() <= N) {
      // As BreakInTwo gives a line that fits.
      data::SetField(first, Spaces(utf8));
      data::SetField(second, "");
      return;
    }
    TwoLines lines = BreakInTwo(Pc(field, utf8), N);
    if (lines.cut)
      Warn(field, "cut to two lines of " + std::to_string(N) + " characters: \"" + utf8 + "\"");
    data::SetField(first, lines.first);
    data::SetField(second, lines.second);
  }

  // A country or region as its ISO code where the tables know the name (or, for a country,
  // the code as written); a short value they do not know stays as it is. A longer one is
  // never cut to two letters, which would read as some other place's code: it is set aside
  // for a free address line.
  template <typename Lookup>
  void PutCode(data::Field<2>& target, const std::string& field, const std::string& utf8,
               bool lookUpShort, Lookup lookup, std::vector<std::string>& setAside) {
    const std::string value = TrimBlanks(utf8);
    if (value.empty()) return;
    const bool isShort = ToPcText(value).bytes.size() <= 2;
    if (!isShort || lookUpShort) {
      if (const std::optional<std::string> code = lookup(value)) {
        data::SetField(target, *code);
        return;
      }
    }
    if (isShort) {
      PutText(target, field, value);
      return;
    }
    setAside.push_back(value);
  }

  // The places the tables did not know, whole, in the address lines left free (the region
  // before the country, as an address is written), joined on one line where only one is
  // free; what still finds no room is reported.
  void PutInFreeLines(data::Field<40>& first, data::Field<40>& second,
                      const std::vector<std::string>& places) {
    data::Field<40>* placedIn = nullptr;
    for (const std::string& place : places) {
      std::string pc = Pc("address", place);
      std::replace(pc.begin(), pc.end(), '\n', ' ');  // one line only
      pc = data::Trim(pc);
      if (pc.empty()) continue;
      data::Field<40>* free = nullptr;
      if (data::Trim(data::FieldText(first)).empty()) {
        free = &first;
      } else if (data::Trim(data::FieldText(second)).empty()) {
        free = &second;
      }
      if (free != nullptr && pc.size() <= 40) {
        data::SetField(*free, pc);
        placedIn = free;
        continue;
      }
      if (placedIn != nullptr) {
        const std::string joined = data::Trim(data::FieldText(*placedIn)) + ", " + pc;
        if (joined.size() <= 40) {
          data::SetField(*placedIn, joined);
          continue;
        }
      }
      Warn("address", "no room for \"" + place + "\": dropped");
    }
  }

 private:
  const IncomingContact& contact_;
  std::vector<Warning>& warnings_;
};

}  // namespace

std::string Capitalised(std::string pcName) {
  bool wordStart = true;
  for (char& c : pcName) {
    if (wordStart) c = static_cast<char>(platform::UpperCase(static_cast<std::uint8_t>(c)));
    wordStart = c == ' ' || c == '-';
  }
  return pcName;
}

std::string FitPhone(std::string number, std::size_t width) {
  for (const char* separators : {" ", "-", ".", "()"}) {
    for (std::size_t at = number.find_first_of(separators);
         at != std::string::npos && number.size() > width;
         at = number.find_first_of(separators, at))
      number.erase(at, 1);
  }
  return number;
}

TwoLines BreakInTwo(const std::string& pcText, std::size_t width) {
  TwoLines lines;
  // Most values are one line that fits: nothing to break.
  if (pcText.find('\n') == std::string::npos) {
    const std::string_view line = Spaces(pcText);
    if (line.size() <= width) {
      lines.first = line;
      return lines;
    }
  }
  std::string first = pcText;
  std::string second;
  const auto lineEnd = pcText.find('\n');
  if (lineEnd != std::string::npos) {
    first = pcText.substr(0, lineEnd);
    second = pcText.substr(lineEnd + 1);
    std::replace(second.begin(), second.end(), '\n', ' ');
  }
  // Each line without its blanks at both ends, as every other field is.
  first = data::Trim(first);
  if (first.size() > width) {
    // Broken at the last blank that lets the first line fit; the rest goes in front of the
    // second line.
    std::size_t blank = first.rfind(' ', width);
    std::size_t restFrom = blank;
    if (blank == std::string::npos || blank == 0) {
      blank = width;
      restFrom = width;
    } else {
      restFrom = blank + 1;
    }
    std::string rest = first.substr(restFrom);
    first = TrimTrailing(first.substr(0, blank));
    second = second.empty() ? rest : rest + " " + second;
  }
  second = data::Trim(second);
  if (second.size() > width) {
    lines.cut = true;
    second.resize(width);
  }
  lines.first = first;
  lines.second = second;
  return lines;
}

data::ContactRecord ToRecord(const IncomingContact& contact, DefaultVisibility visibility,
                             IsoCodes& isoCodes, std::vector<Warning>& warnings) {
  const bool isPublic = contact.isPublic.value_or(visibility == DefaultVisibility::kPublic);
  const bool organization = contact.kind == Kind::kOrganization;
  const char category = isPublic ? (organization ? '2' : '1') : (organization ? '4' : '3');
  data::ContactRecord r = data::BlankRecord(category);
  RecordMaker m(contact, warnings);
  m.PutName(r.lastName, "last name", contact.lastName, contact.phoneticLast);
  m.PutName(r.firstName, "first name", contact.firstName, contact.phoneticFirst);
  m.PutText(r.organization, "organization", contact.organization);
  m.PutPhone(r.phone, "phone", contact.phone);
  m.PutText(r.extension, "extension", contact.extension);
  m.PutPhone(r.fax, "fax", contact.fax);
  m.PutText(r.email, "e-mail", contact.email);
  m.PutTwo(r.address1, r.address2, "address", contact.street);
  m.PutText(r.city, "city", contact.city);
  m.PutText(r.zip, "zip", contact.zip);

  std::vector<std::string> unknownCountry;
  std::vector<std::string> unknownRegion;
  m.PutCode(
      r.country, "country", contact.country, true,
      [&](const std::string& name) { return isoCodes.CountryCode(name); }, unknownCountry);
  // A region is looked up within the record's country where it has one.
  const std::string country = platform::UpperCase(data::Trim(data::FieldText(r.country)));
  m.PutCode(
      r.state, "state", contact.state, false,
      [&](const std::string& name) { return isoCodes.RegionCode(name, country); }, unknownRegion);
  unknownRegion.insert(unknownRegion.end(), unknownCountry.begin(), unknownCountry.end());
  m.PutInFreeLines(r.address1, r.address2, unknownRegion);

  data::Field<14>* slots[] = {&r.keyword1, &r.keyword2, &r.keyword3};
  std::size_t used = 0;
  std::vector<std::string> left;
  for (const std::string& keyword : contact.keywords) {
    if (TrimBlanks(keyword).empty()) {
      if (used < 3) ++used;  // a slot left blank on purpose, as a CSV row's column
      continue;
    }
    if (used == 3) {
      left.push_back(keyword);
      continue;
    }
    // A keyword of control codes alone holds nothing, and leaves no blank slot behind.
    std::string pc = ToPcText(TrimBlanks(keyword)).bytes;
    std::replace(pc.begin(), pc.end(), '\n', ' ');
    if (data::Trim(pc).empty()) {
      m.Warn("keyword", "control characters dropped");
      continue;
    }
    m.PutText(*slots[used++], "keyword", keyword);
  }
  if (!left.empty()) {
    std::string list;
    for (const auto& k : left) list += (list.empty() ? "" : ", ") + k;
    m.Warn("keyword", "only three kept; dropped " + list);
  }
  m.PutTwo(r.notes1, r.notes2, "note", contact.note);

  // A line for each value lost, so that none hides in a list.
  for (const std::string& lost : contact.notHeld) m.Warn("not held", lost);
  return r;
}

}  // namespace convert
