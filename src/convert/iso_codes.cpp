#include "convert/iso_codes.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "convert/text.h"

namespace convert {

namespace {

std::string Fold(std::string_view text) {
  return AsciiLower(TrimBlanks(text));
}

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

}  // namespace

IsoCodes::IsoCodes(std::string directory) : directory_(std::move(directory)) {}

bool IsoCodes::Available() {
  Load();
  return available_;
}

void IsoCodes::Load() {
  if (loaded_) return;
  loaded_ = true;
  auto countries = ReadWholeFile(directory_ + "/iso_3166-1.json");
  auto regions = ReadWholeFile(directory_ + "/iso_3166-2.json");
  if (!countries || !regions) return;
  const auto countryTable = nlohmann::json::parse(*countries, nullptr, false);
  const auto regionTable = nlohmann::json::parse(*regions, nullptr, false);
  if (countryTable.is_discarded() || regionTable.is_discarded()) return;
  for (const auto& entry : countryTable.value("3166-1", nlohmann::json::array())) {
    const std::string code = entry.value("alpha_2", "");
    if (code.size() != 2) continue;
    for (const char* key : {"name", "official_name", "common_name", "alpha_3"}) {
      if (entry.contains(key) && entry[key].is_string())
        countries_.emplace(Fold(entry[key].get<std::string>()), code);
    }
  }
  for (const auto& entry : regionTable.value("3166-2", nlohmann::json::array())) {
    const std::string code = entry.value("code", "");
    const auto dash = code.find('-');
    if (dash == std::string::npos) continue;
    const std::string country = code.substr(0, dash);
    const std::string local = code.substr(dash + 1);
    if (local.size() > 2) continue;  // the record's state field holds two characters
    regions_[Fold(entry.value("name", ""))].emplace(country, local);
  }
  available_ = true;
}

std::optional<std::string> IsoCodes::CountryCode(std::string_view name) {
  Load();
  auto it = countries_.find(Fold(name));
  if (it == countries_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::string> IsoCodes::RegionCode(std::string_view name,
                                                std::string_view countryCode) {
  Load();
  auto it = regions_.find(Fold(name));
  if (it == regions_.end()) return std::nullopt;
  const auto& byCountry = it->second;
  if (!countryCode.empty()) {
    auto in = byCountry.find(std::string(countryCode));
    if (in != byCountry.end()) return in->second;
    return std::nullopt;
  }
  std::optional<std::string> only;
  for (const auto& [country, code] : byCountry) {
    if (only && *only != code) return std::nullopt;
    only = code;
  }
  return only;
}

}  // namespace convert
