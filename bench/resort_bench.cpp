// F5, the re-sort of CONTACTS.DAT, on several orders of the same records, some with a record
// of no category. Read as a ratio to BM_Floor at the same size, run beside it.
#include <algorithm>
#include <cstring>
#include <random>

#include <benchmark/benchmark.h>

#include "baseline.h"
#include "bench_app.h"
#include "contacts/resort.h"

namespace {

enum Order { kSorted, kLastToFront, kReversed, kReversedDamaged, kShuffled, kShuffledDamaged };

std::vector<data::ContactRecord> Arranged(int n, Order order) {
  auto records = testing_support::GenerateContacts(n);
  switch (order) {
    case kSorted:
      break;
    case kLastToFront:
      std::rotate(records.rbegin(), records.rbegin() + 1, records.rend());
      break;
    case kReversed:
      std::reverse(records.begin(), records.end());
      break;
    case kReversedDamaged:
      // One record of no category, which is compared by the keys around it.
      std::reverse(records.begin(), records.end());
      std::memset(&records[records.size() / 2], 0, sizeof(data::ContactRecord));
      break;
    case kShuffled:
      std::shuffle(records.begin(), records.end(), std::mt19937(17));
      break;
    case kShuffledDamaged:
      std::shuffle(records.begin(), records.end(), std::mt19937(17));
      std::memset(&records[records.size() / 2], 0, sizeof(data::ContactRecord));
      break;
  }
  return records;
}

void BM_Resort(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string bytes = testing_support::RecordBytes(Arranged(n, Order(state.range(1))));
  bench::BenchApp b;
  b.terminal.SetEmptyPollLimit(1LL << 60);  // one empty poll a pass, run after run
  for (auto _ : state) {
    state.PauseTiming();
    b.WriteData("CONTACTS.DAT", bytes);
    state.ResumeTiming();
    contacts::ResortContacts(*b.app);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Resort)
    ->ArgNames({"records", "order"})
    ->ArgsProduct({{1000, 10000, 32767}, {kSorted, kLastToFront, kReversed, kShuffled}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resort)
    ->ArgNames({"records", "order"})
    ->ArgsProduct({{1000, 10000, 32767}, {kReversedDamaged, kShuffledDamaged}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bench::BM_Floor)->Arg(1000)->Arg(10000)->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
