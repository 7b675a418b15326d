#pragma once
// A data directory and a vdir beside it, for the sync tests: the records and cards as they
// stand, and the cards found by a name they hold.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli.h"
#include "data/contact_record.h"
#include "support/generator.h"
#include "support/temp_dir.h"

namespace convert {

class SyncFixture : public ::testing::Test {
 protected:
  SyncFixture() {
    dir.MakeDirectory("DATA");
    dir.MakeDirectory("VDIR");
    data = dir.HostPath("DATA");
    vdir = dir.HostPath("VDIR");
  }
  void WriteRecords(const std::vector<data::ContactRecord>& records) const {
    dir.Write("DATA/CONTACTS.DAT", testing_support::RecordBytes(records));
  }
  std::vector<data::ContactRecord> Records() const {
    const std::string bytes = dir.Read("DATA/CONTACTS.DAT");
    std::vector<data::ContactRecord> records(bytes.size() / sizeof(data::ContactRecord));
    std::memcpy(records.data(), bytes.data(), records.size() * sizeof(data::ContactRecord));
    return records;
  }
  // The record of these names; fails the test when there is not exactly one.
  data::ContactRecord RecordOf(const std::string& last) const {
    std::vector<data::ContactRecord> found;
    for (const auto& r : Records())
      if (data::Trim(data::FieldText(r.lastName)) == last) found.push_back(r);
    EXPECT_EQ(found.size(), 1u) << last;
    return found.empty() ? data::BlankRecord('1') : found.front();
  }
  int CountOf(const std::string& last) const {
    int n = 0;
    for (const auto& r : Records()) n += data::Trim(data::FieldText(r.lastName)) == last;
    return n;
  }
  // Every .vcf file of the vdir: name, bytes.
  std::map<std::string, std::string> Cards() const {
    std::map<std::string, std::string> cards;
    for (const auto& e : std::filesystem::directory_iterator(dir.Path() / "VDIR"))
      if (e.path().extension() == ".vcf" && e.is_regular_file())
        cards[e.path().filename().string()] = dir.Read("VDIR/" + e.path().filename().string());
    return cards;
  }
  // The name of the one card that holds text; "" (and a failure) when not exactly one does.
  std::string CardWith(const std::string& text) const {
    std::vector<std::string> names;
    for (const auto& [name, bytes] : Cards())
      if (bytes.find(text) != std::string::npos) names.push_back(name);
    EXPECT_EQ(names.size(), 1u) << text;
    return names.size() == 1 ? names.front() : "";
  }
  int CardsWith(const std::string& text) const {
    int n = 0;
    for (const auto& [name, bytes] : Cards()) n += bytes.find(text) != std::string::npos;
    return n;
  }
  std::string Card(const std::string& name) const { return dir.Read("VDIR/" + name); }
  void WriteCard(const std::string& name, const std::string& bytes) const {
    dir.Write("VDIR/" + name, bytes);
  }
  testing_support::CliResult Sync(std::vector<std::string> extra = {}) const {
    std::vector<std::string> args = {"sync"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(data);
    args.push_back(vdir);
    return testing_support::RunCli(args);
  }
  // A sync that must succeed.
  testing_support::CliResult Synced(std::vector<std::string> extra = {}) const {
    testing_support::CliResult r = Sync(std::move(extra));
    EXPECT_EQ(r.status, 0) << r.err;
    return r;
  }
  // Every file of both directories, for a test that nothing was written.
  std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> Snapshot() const {
    std::map<std::string, std::pair<std::string, std::filesystem::file_time_type>> files;
    for (const char* where : {"DATA", "VDIR"})
      for (const auto& e : std::filesystem::directory_iterator(dir.Path() / where))
        if (e.is_regular_file()) {
          const std::string name = std::string(where) + "/" + e.path().filename().string();
          files[name] = {dir.Read(name), e.last_write_time()};
        }
    return files;
  }

  testing_support::TempDir dir;
  std::string data;
  std::string vdir;
};

inline data::ContactRecord With(data::ContactRecord r, const std::string& email,
                                const std::string& phone = "") {
  data::SetField(r.email, email);
  if (!phone.empty()) data::SetField(r.phone, phone);
  return r;
}

// text with the first occurrence of from replaced by to.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace convert
