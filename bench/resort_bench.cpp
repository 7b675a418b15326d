// F5, the re-sort of CONTACTS.DAT, on three orders of the same records. Read as a ratio to
// BM_ReadAndWriteOnce of baseline_bench at the same size.
#include <algorithm>
#include <cstring>

#include <benchmark/benchmark.h>

#include "bench_app.h"
#include "contacts/resort.h"

namespace {

enum Order { kSorted, kLastToFront, kReversed, kReversedDamaged };

std::vector<contacts::ContactRecord> Arranged(int n, Order order) {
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
      // One record of no category: the passes are made one by one in memory.
      std::reverse(records.begin(), records.end());
      std::memset(&records[records.size() / 2], 0, sizeof(contacts::ContactRecord));
      break;
  }
  return records;
}

void BM_Resort(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string bytes = testing_support::ToBytes(Arranged(n, Order(state.range(1))));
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
    ->ArgsProduct({{1000, 10000, 32767}, {kSorted, kLastToFront, kReversed}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Resort)
    ->ArgNames({"records", "order"})
    ->Args({1000, kReversedDamaged})
    ->Args({10000, kReversedDamaged})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
