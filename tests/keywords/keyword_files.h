#pragma once
// Keyword files written from words and read back as words, for the keyword tests.
#include <string>
#include <string_view>
#include <vector>

#include "data/contact_record.h"
#include "data/keyword_record.h"
#include "platform/key.h"
#include "support/app_fixture.h"
#include "support/generator.h"

namespace keyword_tests {

using testing_support::Padded;

inline std::string KeywordBytes(const std::vector<std::string>& words) {
  std::string bytes;
  for (const auto& word : words) bytes += Padded(word);
  return bytes;
}

// The records of a keyword file, 14 bytes each.
inline std::vector<std::string> Records(const std::string& bytes) {
  std::vector<std::string> records;
  for (std::size_t at = 0; at < bytes.size(); at += data::kKeywordRecordLength)
    records.push_back(bytes.substr(at, data::kKeywordRecordLength));
  return records;
}

inline std::vector<std::string> PaddedAll(const std::vector<std::string>& words) {
  std::vector<std::string> padded;
  for (const auto& word : words) padded.push_back(Padded(word));
  return padded;
}

// K01, K02, ...: in file order, so that a row tells its record number.
inline std::vector<std::string> Numbered(int n) {
  std::vector<std::string> words;
  for (int i = 1; i <= n; ++i) {
    words.push_back((i < 10 ? "K0" : "K") + std::to_string(i));
  }
  return words;
}

}  // namespace keyword_tests

namespace keyword_tests {

// A contact named name with the three keyword slots given.
inline data::ContactRecord Holder(std::string_view name, std::string_view k1,
                                  std::string_view k2 = "", std::string_view k3 = "") {
  data::ContactRecord r = data::BlankRecord('1');
  data::SetField(r.lastName, name);
  data::SetField(r.keyword1, k1);
  data::SetField(r.keyword2, k2);
  data::SetField(r.keyword3, k3);
  return r;
}

// The three keyword slots of every contact in a contact file's bytes.
inline std::vector<std::vector<std::string>> Slots(const std::string& bytes) {
  std::vector<std::vector<std::string>> slots;
  for (std::size_t at = 0; at + data::kContactRecordLength <= bytes.size();
       at += data::kContactRecordLength) {
    data::ContactRecord r;
    bytes.copy(reinterpret_cast<char*>(&r), sizeof r, at);
    slots.push_back(
        {data::FieldText(r.keyword1), data::FieldText(r.keyword2), data::FieldText(r.keyword3)});
  }
  return slots;
}

// A contact file's bytes with every keyword slot that holds from set to to.
inline std::string RenamedSlots(const std::string& bytes, const std::string& from,
                                const std::string& to) {
  std::string out = bytes;
  for (std::size_t at = 0; at + data::kContactRecordLength <= out.size();
       at += data::kContactRecordLength) {
    data::ContactRecord r;
    out.copy(reinterpret_cast<char*>(&r), sizeof r, at);
    for (auto* slot : {&r.keyword1, &r.keyword2, &r.keyword3})
      if (data::FieldText(*slot) == Padded(from)) data::SetField(*slot, to);
    out.replace(at, sizeof r, reinterpret_cast<const char*>(&r), sizeof r);
  }
  return out;
}

// A data directory C:\DATA\ holding the keyword and contact files a test writes, and a keyword
// command run on a script of keys, which it must use up, closing every file it opened.
class KeywordCommandTest : public testing_support::AppFixture {
 protected:
  KeywordCommandTest() {
    UseDataDirectory("DATA");
    terminal.KeepSnapshots(true);
  }
  void StoreKeywords(const std::vector<std::string>& words) {
    WriteHostFile("DATA/KEYWORDS.DAT", KeywordBytes(words));
  }
  void StoreContacts(const std::vector<data::ContactRecord>& records) {
    WriteHostFile("DATA/CONTACTS.DAT", testing_support::RecordBytes(records));
  }
  void RunCommand(void (*command)(app::App&), const std::vector<platform::Key>& script) {
    for (platform::Key k : script) terminal.Add(k);
    command(*app);
    EXPECT_EQ(terminal.Pending(), 0u) << "keys left over";
    EXPECT_EQ(fs->OpenCount(), 0);
  }
  std::vector<std::string> Keywords() const { return Records(ReadHostFile("DATA/KEYWORDS.DAT")); }
  std::string Contacts() const { return ReadHostFile("DATA/CONTACTS.DAT"); }
};

}  // namespace keyword_tests

namespace keyword_tests {

// The keys of a text typed at a prompt, then Enter.
inline std::vector<platform::Key> Typed(std::string_view text) {
  std::vector<platform::Key> typed;
  for (char c : text) typed.push_back(platform::Char(static_cast<std::uint8_t>(c)));
  typed.push_back(platform::keys::kEnter);
  return typed;
}

// The same, then the letter that answers the question after it ("p", "r").
inline std::vector<platform::Key> Typed(std::string_view text, char answer) {
  std::vector<platform::Key> typed = Typed(text);
  typed.push_back(platform::Char(static_cast<std::uint8_t>(answer)));
  return typed;
}

// One key script after another.
inline std::vector<platform::Key> operator+(std::vector<platform::Key> a,
                                            const std::vector<platform::Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace keyword_tests
