#pragma once
// Country and region names to their ISO 3166 codes, from the tables of Debian's iso-codes
// package (its JSON files) and the translations it ships (its gettext catalogues), read when
// a value first needs them.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace convert {

class IsoCodes {
 public:
  // The directory of iso_3166-1.json and iso_3166-2.json, and the one that holds
  // <language>/LC_MESSAGES/iso_3166-1.mo and iso_3166-2.mo.
  explicit IsoCodes(std::string directory, std::string localeDirectory = "/usr/share/locale");

  // "Germany", "DEU", "Deutschland", "Россия", "UK" -> "DE", "DE", "DE", "RU", "GB": the
  // English names, the codes, a few usual short forms and every translated name, matched
  // without regard to case or accents. Nothing for any other value of two characters, which
  // is a code as it stands.
  std::optional<std::string> CountryCode(std::string_view name);
  // "California" -> "CA", "mazowieckie" -> "14": the code of the subdivision within its
  // country, where it has at most two characters. Within the given country when one is
  // known, else only a name that one code answers in every country.
  std::optional<std::string> RegionCode(std::string_view name, std::string_view countryCode);
  // Whether the tables could be read at all.
  bool Available();

  // The key names are matched by: case folded, accents and dots removed, hyphens and runs of
  // blanks made one blank.
  static std::string Fold(std::string_view text);

 private:
  void Load();
  void LoadTranslations();
  std::optional<std::string> FindCountry(const std::string& folded) const;
  std::optional<std::string> FindRegion(const std::string& folded,
                                        std::string_view countryCode) const;

  std::string directory_;
  std::string localeDirectory_;
  bool loaded_ = false;
  bool translationsLoaded_ = false;
  bool available_ = false;
  std::map<std::string, std::string> countries_;  // folded English name or code -> alpha-2
  // folded translated name -> alpha-2, or "" where languages disagree
  std::map<std::string, std::string> translatedCountries_;
  // folded name -> (country -> code within it)
  std::map<std::string, std::map<std::string, std::string>> regions_;
};

}  // namespace convert
