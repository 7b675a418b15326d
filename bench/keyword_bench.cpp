// The keyword commands over full files: the sort after an addition, the replacement in every
// contact, and the removal of the first keyword. Read as a ratio to baseline_bench; the
// commands across all contacts also report that ratio themselves (vs_floor), against the floor
// (baseline.h) of the same contact file timed in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "baseline.h"
#include "bench_app.h"
#include "data/keyword_sort.h"
#include "data/record_file.h"
#include "keywords/remove_keyword.h"
#include "keywords/replace_keyword.h"
#include "platform/key.h"

namespace {

using testing_support::Padded;

// n keywords as AddKeyword leaves them before its sort: a sorted file and one record appended
// that belongs near the top, so that nearly every record moves one place.
std::string AfterAppend(int n) {
  auto records = testing_support::GenerateKeywords(n - 1);
  data::KeywordRecord added;
  data::SetField(added.keyword, "AARDVARK");
  records.push_back(added);
  return testing_support::RecordBytes(records);
}

void BM_SortKeywordFileAfterAppend(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bench::BenchApp b;
  const std::string bytes = AfterAppend(n);
  for (auto _ : state) {
    state.PauseTiming();
    b.WriteData("KEYWORDS.DAT", bytes);
    state.ResumeTiming();
    data::SortKeywordFile(*b.app);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortKeywordFileAfterAppend)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_ReplaceKeywordInRecords(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bench::BenchApp b;
  // About one in eight of the generated contacts holds FRIENDS.
  const std::string bytes = testing_support::RecordBytes(testing_support::GenerateContacts(n));
  const std::string oldKeyword = Padded("FRIENDS");
  for (auto _ : state) {
    state.PauseTiming();
    b.WriteData("CONTACTS.DAT", bytes);
    state.ResumeTiming();
    keywords::ReplaceKeywordInRecords(*b.app, oldKeyword, "FAMILY");
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReplaceKeywordInRecords)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_RemoveFirstKeyword(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bench::BenchApp b;
  const std::string bytes = testing_support::RecordBytes(testing_support::GenerateKeywords(n));
  for (auto _ : state) {
    state.PauseTiming();
    b.WriteData("KEYWORDS.DAT", bytes);
    // Enter on the first row, then "no" to the removal from the contacts.
    b.terminal.Add({platform::keys::kEnter, platform::Char('n')});
    state.ResumeTiming();
    keywords::RemoveKeyword(*b.app);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RemoveFirstKeyword)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// A whole keyword command on n contacts: FRIENDS, which about one in eight of them holds, is
// picked on the first row of the red list and then replaced or removed everywhere.
void RunAcrossContacts(benchmark::State& state, void (*command)(app::App&),
                       const std::vector<platform::Key>& keys) {
  const int n = static_cast<int>(state.range(0));
  bench::BenchApp b;
  const std::string contactBytes =
      testing_support::RecordBytes(testing_support::GenerateContacts(n));
  const std::string keywordBytes =
      testing_support::RecordBytes(testing_support::GenerateKeywords(40));
  b.WriteData("CONTACTS.DAT", contactBytes);
  const double baseline = bench::BestFloorSeconds(b, n);
  double spent = 0;
  for (auto _ : state) {
    state.PauseTiming();
    b.WriteData("CONTACTS.DAT", contactBytes);
    b.WriteData("KEYWORDS.DAT", keywordBytes);
    for (platform::Key k : keys) b.terminal.Add(k);
    state.ResumeTiming();
    const auto start = Clock::now();
    command(*b.app);
    spent += Seconds(Clock::now() - start);
  }
  state.counters["floor_ms"] = baseline * 1000;
  state.counters["vs_floor"] = spent / static_cast<double>(state.iterations()) / baseline;
  state.SetItemsProcessed(state.iterations() * n);
}

int FriendsRow() {
  const auto records = testing_support::GenerateKeywords(40);
  for (std::size_t i = 0; i < records.size(); ++i)
    if (data::FieldText(records[i].keyword) == Padded("FRIENDS")) return static_cast<int>(i);
  return 0;
}

std::vector<platform::Key> PickFriends() {
  std::vector<platform::Key> keys(static_cast<std::size_t>(FriendsRow()), platform::keys::kDown);
  keys.push_back(platform::keys::kEnter);
  return keys;
}

void BM_ReplaceKeywordAcrossContacts(benchmark::State& state) {
  std::vector<platform::Key> keys = PickFriends();
  for (char c : std::string("FAMILY")) keys.push_back(platform::Char(static_cast<std::uint8_t>(c)));
  keys.push_back(platform::keys::kEnter);
  keys.push_back(platform::Char('P'));
  RunAcrossContacts(state, keywords::ReplaceKeyword, keys);
}
BENCHMARK(BM_ReplaceKeywordAcrossContacts)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_RemoveKeywordAcrossContacts(benchmark::State& state) {
  std::vector<platform::Key> keys = PickFriends();
  keys.push_back(platform::Char('y'));
  keys.push_back(platform::Char('y'));
  RunAcrossContacts(state, keywords::RemoveKeyword, keys);
}
BENCHMARK(BM_RemoveKeywordAcrossContacts)->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
