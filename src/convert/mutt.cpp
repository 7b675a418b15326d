#include "convert/mutt.h"

#include <unordered_map>
#include <unordered_set>

#include "convert/text.h"
#include "platform/code_page.h"

namespace convert {

namespace {

template <std::size_t N>
std::string Text(const data::Field<N>& field) {
  return data::Trim(data::FieldText(field));
}

// The name a mail client shows: the person's names, or the organization's.
std::string DisplayName(const data::ContactRecord& r) {
  const std::string first = Text(r.firstName);
  const std::string last = Text(r.lastName);
  std::string name = first.empty() ? last : last.empty() ? first : first + " " + last;
  if (data::IsOrganization(data::CategoryOf(r)) || name.empty()) {
    if (!Text(r.organization).empty()) name = Text(r.organization);
  }
  return name;
}

std::string NickPart(const std::string& pcText) {
  std::string nick;
  for (char c : AsciiLower(ToPcText(AsciiFold(ToUtf8(pcText))).bytes)) {
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      nick.push_back(c);
    } else if (!nick.empty() && nick.back() != '-') {
      nick.push_back('-');
    }
  }
  while (!nick.empty() && nick.back() == '-') nick.pop_back();
  return nick;
}

// The alias file is read as mutt's own configuration, where a backquote runs a command, a
// dollar sign names a variable and # begins a comment: each of those, the quotes and the
// backslash are taken literally behind a backslash, as mutt writes its own aliases.
std::string MuttrcSafe(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\' || c == '`' || c == '\'' || c == '"' || c == '$' || c == '#') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::string MuttQuery(const std::vector<data::ContactRecord>& records, std::string_view text,
                      int& matches) {
  const std::string wanted = platform::UpperCase(data::Trim(text));
  std::string lines;
  matches = 0;
  for (const auto& r : records) {
    const std::string email = Text(r.email);
    if (email.empty()) continue;
    const std::string haystack = platform::UpperCase(
        Text(r.firstName) + "\n" + Text(r.lastName) + "\n" + Text(r.organization) + "\n" + email +
        "\n" + Text(r.address1) + "\n" + Text(r.address2) + "\n" + Text(r.city) + "\n" +
        Text(r.state) + "\n" + Text(r.zip) + "\n" + Text(r.country));
    if (haystack.find(wanted) == std::string::npos) continue;
    ++matches;
    lines +=
        ToUtf8(email) + "\t" + ToUtf8(DisplayName(r)) + "\t" + ToUtf8(Text(r.organization)) + "\n";
  }
  return "Brindlow: " + std::to_string(matches) + " matching \"" + ToUtf8(wanted) + "\"\n" + lines;
}

std::string MuttAliases(const std::vector<data::ContactRecord>& records) {
  std::unordered_set<std::string> used;
  std::unordered_map<std::string, int> nextNumber;
  std::string out;
  for (const auto& r : records) {
    const std::string email = Text(r.email);
    if (email.empty()) continue;
    std::string base = data::IsOrganization(data::CategoryOf(r))
                           ? NickPart(Text(r.organization))
                           : NickPart(Text(r.firstName) + " " + Text(r.lastName));
    if (base.empty()) base = NickPart(DisplayName(r));
    if (base.empty()) base = "contact";
    // Namesakes are numbered on from the last number their name took, so that each finds its
    // number at once however many there are.
    std::string nick = base;
    if (!used.insert(nick).second) {
      int& n = nextNumber.try_emplace(base, 2).first->second;
      do {
        nick = base + "-" + std::to_string(n++);
      } while (!used.insert(nick).second);
    }
    std::string name = ToUtf8(DisplayName(r));
    // A name with the characters of an address list is quoted, as RFC 5322 has it.
    if (name.find_first_of(",.;:()<>@\"\\[]") != std::string::npos) {
      std::string quoted = "\"";
      for (char c : name) {
        if (c == '"' || c == '\\') quoted.push_back('\\');
        quoted.push_back(c);
      }
      name = quoted + "\"";
    }
    out += "alias " + nick + " " +
           MuttrcSafe((name.empty() ? "" : name + " ") + "<" + ToUtf8(email) + ">") + "\n";
  }
  return out;
}

}  // namespace convert
