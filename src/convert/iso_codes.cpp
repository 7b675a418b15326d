/*
 * Turns country and region names, in English or another language, into short codes by looking them
 * up in maps that are filled on first use. A lookup folds the name, loads the JSON tables and
 * tries the names known so far; only when that fails and the folded name is longer than three
 * bytes does it parse the gettext catalogues and try once more. Names are folded the same way when
 * stored and when looked up. The catalogues are matched against the English names, so the JSON
 * tables must be loaded before them.
 */
#include "convert/iso_codes.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "convert/text.h"

namespace convert {

namespace {

// nullopt means the file could not be opened. An empty file gives an empty string, which both the
// JSON parse and CatalogueEntries then turn down.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
  std::fclose(file);
  return bytes;
}

// The names people write that none of the tables holds, to the English name they mean.
constexpr std::pair<const char*, const char*> kShortForms[] = {
    {"UK", "GB"},
    {"U.K.", "GB"},
    {"Great Britain", "GB"},
    {"Britain", "GB"},
    {"England", "GB"},
    {"Scotland", "GB"},
    {"Wales", "GB"},
    {"Northern Ireland", "GB"},
    {"U.S.", "US"},
    {"America", "US"},
    {"Россия", "RU"},
    {"Russia", "RU"},
    {"Russland", "RU"},
    {"Russie", "RU"},
    {"Rusia", "RU"},
    {"Rosja", "RU"},
    {"Holland", "NL"},
    {"Czech Republic", "CZ"},
    {"Korea", "KR"},
    {"Macedonia", "MK"},
    {"Vatican", "VA"},
    {"Ivory Coast", "CI"},
    {"Burma", "MM"},
    {"Cape Verde", "CV"},
    {"Swaziland", "SZ"},
    {"Turkey", "TR"},
    {"Palestine", "PS"},
};

// The (original, translation) pairs of a gettext catalogue; nothing when it is not one.
std::vector<std::pair<std::string_view, std::string_view>> CatalogueEntries(
    std::string_view bytes) {
  // The entries are views into bytes, so the caller must keep that buffer alive for as long as it
  // uses them.
  std::vector<std::pair<std::string_view, std::string_view>> entries;
  if (bytes.size() < 20) return entries;
  // Reads four bytes without a bounds check: the size test above covers the header, and the table
  // check below covers the offsets that text passes in.
  const auto word = [&](std::size_t at, bool swapped) -> std::uint32_t {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    return swapped ? (std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 |
                      std::uint32_t{b[2]} << 8 | b[3])
                   : (std::uint32_t{b[3]} << 24 | std::uint32_t{b[2]} << 16 |
                      std::uint32_t{b[1]} << 8 | b[0]);
  };
  // A catalogue is written in the byte order of the machine that made it; the order in which the
  // magic number reads correctly settles how all later words are read.
  bool swapped = false;
  if (word(0, false) != 0x950412deU) {
    if (word(0, true) != 0x950412deU) return entries;
    swapped = true;
  }
  const std::uint64_t count = word(8, swapped);
  const std::uint64_t originals = word(12, swapped);
  const std::uint64_t translations = word(16, swapped);
  // The sums are made in 64 bits, so large 32-bit values from the file cannot wrap round and pass.
  // With 10 entries and a table at 28, the file needs at least 108 bytes.
  if (originals + count * 8 > bytes.size() || translations + count * 8 > bytes.size())
    return entries;
  const auto text = [&](std::uint64_t at) -> std::optional<std::string_view> {
    const std::uint64_t length = word(at, swapped);
    const std::uint64_t offset = word(at + 4, swapped);
    if (offset + length > bytes.size()) return std::nullopt;
    std::string_view s = bytes.substr(offset, length);
    return s.substr(0, s.find('\0'));  // a plural's first form
  };
  for (std::uint64_t i = 0; i < count; ++i) {
    auto original = text(originals + i * 8);
    auto translation = text(translations + i * 8);
    // The catalogue's own header is stored as the translation of the empty string, so it drops out
    // here, as do untranslated entries. A string reaching past the end loses its own pair only.
    if (!original || !translation || original->empty() || translation->empty()) continue;
    // gettext puts a message's context and this separator in front of the original; only the text
    // behind it can match an English name.
    const auto context = original->find('\x04');
    if (context != std::string_view::npos) original = original->substr(context + 1);
    entries.emplace_back(*original, *translation);
  }
  return entries;
}

std::vector<std::string> CatalogueFiles(const std::string& localeDirectory, const char* name) {
  std::vector<std::string> files;
  std::error_code error;
  // With the error code passed in, a missing locale directory gives an empty list instead of an
  // exception.
  for (const auto& language : std::filesystem::directory_iterator(localeDirectory, error)) {
    const auto path = language.path() / "LC_MESSAGES" / name;
    if (std::filesystem::is_regular_file(path, error)) files.push_back(path.string());
  }
  return files;
}

}  // namespace

// Every key of the maps and every name looked up passes through here, so a change affects both
// sides, and also the length tests in CountryCode and RegionCode, which count the bytes of the
// folded text.
std::string IsoCodes::Fold(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto add = [&](UChar32 c) {
    if (c == '.') return;
    if (c == '-' || c == '_' || u_isUWhiteSpace(c)) {
      // A blank goes in only behind something other than a blank, so runs shrink to one and at
      // most one is left at the end to remove.
      if (!out.empty() && out.back() != ' ') out += ' ';
      return;
    }
    if (c == 0x2019) c = '\'';  // the typographic apostrophe of "Côte d’Ivoire"
    if (c < 0x80) {
      out += static_cast<char>(c);
      return;
    }
    char buffer[4];
    int32_t at = 0;
    UBool error = false;
    U8_APPEND(buffer, at, 4, c, error);
    if (!error) out.append(buffer, static_cast<std::size_t>(at));
  };
  bool ascii = true;
  for (char c : text) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    for (char c : AsciiLower(text)) add(static_cast<unsigned char>(c));
  } else {
    // NFD splits an accented letter into its base and a combining mark, and the loop drops the
    // mark: "Côte d’Ivoire" becomes "cote d'ivoire". Should ICU's normalizer fail, the text is
    // still case folded but keeps its accents.
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    s.foldCase();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    if (U_SUCCESS(status)) {
      icu::UnicodeString decomposed = nfd->normalize(s, status);
      if (U_SUCCESS(status)) s = decomposed;
    }
    for (int32_t i = 0; i < s.length();) {
      const UChar32 c = s.char32At(i);
      i += U16_LENGTH(c);
      if (u_charType(c) != U_NON_SPACING_MARK) add(c);
    }
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  if (!out.empty() && out.front() == ' ') out.erase(0, 1);
  return out;
}

IsoCodes::IsoCodes(std::string directory, std::string localeDirectory)
    : directory_(std::move(directory)), localeDirectory_(std::move(localeDirectory)) {}

bool IsoCodes::Available() {
  Load();
  return available_;
}

void IsoCodes::Load() {
  if (loaded_) return;
  // Set before the work, so a failed load is not tried again; available_ then stays false. Both
  // files must be read and parsed before either map gets an entry.
  loaded_ = true;
  auto countries = ReadWholeFile(directory_ + "/iso_3166-1.json");
  auto regions = ReadWholeFile(directory_ + "/iso_3166-2.json");
  if (!countries || !regions) return;
  // The last argument makes malformed JSON come back as a discarded value rather than an
  // exception.
  const auto countryTable = nlohmann::json::parse(*countries, nullptr, false);
  const auto regionTable = nlohmann::json::parse(*regions, nullptr, false);
  if (countryTable.is_discarded() || regionTable.is_discarded()) return;
  for (const auto& entry : countryTable.value("3166-1", nlohmann::json::array())) {
    const std::string code = entry.value("alpha_2", "");
    if (code.size() != 2) continue;
    for (const char* key : {"alpha_2", "name", "official_name", "common_name", "alpha_3"}) {
      if (entry.contains(key) && entry[key].is_string())
        countries_.emplace(Fold(entry[key].get<std::string>()), code);
    }
  }
  // emplace keeps an existing key, so a name from the table wins over a short form spelled the
  // same.
  for (const auto& [name, code] : kShortForms) countries_.emplace(Fold(name), code);
  for (const auto& entry : regionTable.value("3166-2", nlohmann::json::array())) {
    const std::string code = entry.value("code", "");
    const auto dash = code.find('-');
    if (dash == std::string::npos) continue;
    // "PL-14" splits into country "PL" and local code "14"; "GB-ENG" gives "ENG", which is too
    // long and is left out.
    const std::string country = code.substr(0, dash);
    const std::string local = code.substr(dash + 1);
    if (local.size() > 2) continue;  // the record's state field holds two characters
    regions_[Fold(entry.value("name", ""))].emplace(country, local);
  }
  available_ = true;
}

// Read only when a name is not an English one: most are, and the catalogues of every
// language are some megabytes.
void IsoCodes::LoadTranslations() {
  // Needs Load to have run, since each translation gets its code through the English name; both
  // callers see to that.
  if (translationsLoaded_) return;
  translationsLoaded_ = true;
  for (const std::string& path : CatalogueFiles(localeDirectory_, "iso_3166-1.mo")) {
    const auto bytes = ReadWholeFile(path);
    if (!bytes) continue;
    for (const auto& [english, translated] : CatalogueEntries(*bytes)) {
      auto it = countries_.find(Fold(english));
      if (it == countries_.end()) continue;
      std::string name = Fold(translated);
      if (countries_.count(name) != 0) continue;  // an English name means what it says
      auto [known, added] = translatedCountries_.emplace(std::move(name), it->second);
      // The emptied entry stays as a marker: it differs from every code, so a third language
      // cannot fill it again, and FindCountry treats it as not found.
      if (!added && known->second != it->second) known->second.clear();  // ambiguous
    }
  }
  // Translated subdivisions join the English ones, country by country.
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> additions;
  for (const std::string& path : CatalogueFiles(localeDirectory_, "iso_3166-2.mo")) {
    const auto bytes = ReadWholeFile(path);
    if (!bytes) continue;
    for (const auto& [english, translated] : CatalogueEntries(*bytes)) {
      auto it = regions_.find(Fold(english));
      if (it == regions_.end()) continue;
      std::string name = Fold(translated);
      if (name == it->first) continue;
      // Set aside until all catalogues are read; put into regions_ at once, a translated name
      // could be taken for an English original in a later catalogue.
      additions.emplace_back(std::move(name), it->second);
    }
  }
  for (auto& [name, byCountry] : additions) {
    auto& target = regions_[name];
    // Where the name already has a code for this country, that code stays.
    for (auto& [country, code] : byCountry) target.emplace(country, code);
  }
}

// Until LoadTranslations has run the second map is empty, so CountryCode's first call searches
// only the names from Load.
std::optional<std::string> IsoCodes::FindCountry(const std::string& folded) const {
  if (auto it = countries_.find(folded); it != countries_.end()) return it->second;
  auto it = translatedCountries_.find(folded);
  if (it == translatedCountries_.end() || it->second.empty()) return std::nullopt;
  return it->second;
}

std::optional<std::string> IsoCodes::CountryCode(std::string_view name) {
  const std::string folded = Fold(name);
  if (folded.empty()) return std::nullopt;
  // Two characters are a code already, kept as written without the tables (most files give
  // codes, and the tables take time and memory); UK is the one such code ISO does not use.
  if (folded.size() <= 2) {
    // Folding has removed dots and case, so "U.K." arrives here as "uk" too.
    if (folded == "uk") return "GB";
    return std::nullopt;
  }
  Load();
  if (auto code = FindCountry(folded)) return code;
  // No translated name is as short as an English code.
  if (folded.size() <= 3) return std::nullopt;
  LoadTranslations();
  return FindCountry(folded);
}

std::optional<std::string> IsoCodes::FindRegion(const std::string& folded,
                                                std::string_view countryCode) const {
  auto it = regions_.find(folded);
  if (it == regions_.end()) return std::nullopt;
  const auto& byCountry = it->second;
  // The country must be the upper-case code as the table writes it. A name not found there is not
  // sought in other countries.
  if (!countryCode.empty()) {
    auto in = byCountry.find(std::string(countryCode));
    if (in != byCountry.end()) return in->second;
    return std::nullopt;
  }
  // Without a country, all countries that have the name must agree: "01" in two of them gives
  // "01", while "01" and "02" give nothing.
  std::optional<std::string> only;
  for (const auto& [country, code] : byCountry) {
    if (only && *only != code) return std::nullopt;
    only = code;
  }
  return only;
}

std::optional<std::string> IsoCodes::RegionCode(std::string_view name,
                                                std::string_view countryCode) {
  Load();
  const std::string folded = Fold(name);
  if (folded.empty()) return std::nullopt;
  if (auto code = FindRegion(folded, countryCode)) return code;
  // regions_ is keyed by names, not codes, so a value that is a code already tends to miss;
  // stopping here spares reading the catalogues for it.
  if (folded.size() <= 3) return std::nullopt;
  LoadTranslations();
  return FindRegion(folded, countryCode);
}

}  // namespace convert
