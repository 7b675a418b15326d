#pragma once
// Country and region names to their ISO 3166 codes, from the tables of Debian's iso-codes
// package (its JSON files), read when a value first needs them.
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace convert {

class IsoCodes {
 public:
  // The directory of iso_3166-1.json and iso_3166-2.json.
  explicit IsoCodes(std::string directory);

  // "Germany", "DEU", "Federal Republic of Germany" -> "DE"; matched without regard to case.
  std::optional<std::string> CountryCode(std::string_view name);
  // "California" -> "CA": the code of the subdivision within its country, where it has two
  // characters. Within the given country when one is known, else only a name that one code
  // answers in every country.
  std::optional<std::string> RegionCode(std::string_view name, std::string_view countryCode);
  // Whether the tables could be read at all.
  bool Available();

 private:
  void Load();
  std::string directory_;
  bool loaded_ = false;
  bool available_ = false;
  std::map<std::string, std::string> countries_;  // folded name -> alpha-2
  // folded name -> (country -> code within it)
  std::map<std::string, std::map<std::string, std::string>> regions_;
};

}  // namespace convert
