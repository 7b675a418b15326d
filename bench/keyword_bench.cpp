// The keyword commands over full files: the sort after an addition, the replacement in every
// contact, and the removal of the first keyword. Read as a ratio to baseline_bench.
#include <benchmark/benchmark.h>

#include "bench_app.h"
#include "keywords/keyword_sort.h"
#include "keywords/remove_keyword.h"
#include "keywords/replace_keyword.h"
#include "platform/key.h"

namespace {

std::string Padded(std::string_view word) {
  contacts::Field<keywords::kKeywordRecordLength> field{};
  contacts::SetField(field, word);
  return contacts::FieldText(field);
}

// n keywords as AddKeyword leaves them before its sort: a sorted file and one record appended
// that belongs near the top, so that nearly every record moves one place.
std::string AfterAppend(int n) {
  auto records = testing_support::GenerateKeywords(n - 1);
  keywords::KeywordRecord added;
  contacts::SetField(added.keyword, "AARDVARK");
  records.push_back(added);
  return testing_support::ToBytes(records);
}

void BM_SortKeywordFileAfterAppend(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bench::BenchApp b;
  const std::string bytes = AfterAppend(n);
  for (auto _ : state) {
    state.PauseTiming();
    b.WriteData("KEYWORDS.DAT", bytes);
    state.ResumeTiming();
    keywords::SortKeywordFile(*b.app);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SortKeywordFileAfterAppend)->Arg(1000)->Arg(32767)->Unit(benchmark::kMillisecond);

void BM_ReplaceKeywordInRecords(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bench::BenchApp b;
  // About one in eight of the generated contacts holds FRIENDS.
  const std::string bytes = testing_support::ToBytes(testing_support::GenerateContacts(n));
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
  const std::string bytes = testing_support::ToBytes(testing_support::GenerateKeywords(n));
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

}  // namespace

BENCHMARK_MAIN();
