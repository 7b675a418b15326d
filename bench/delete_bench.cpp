// F10 then Y in the record view: the delete of the first record, which copies every other
// record to temp.$$$ and puts it in place. Read as a ratio to BM_Floor of
// baseline_bench at the same size.
#include <benchmark/benchmark.h>

#include "bench_app.h"
#include "contacts/delete_record.h"

namespace {

void BM_DeleteFirst(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::string bytes = testing_support::RecordBytes(testing_support::GenerateContacts(n));
  bench::BenchApp b;
  for (auto _ : state) {
    state.PauseTiming();
    b.WriteData("CONTACTS.DAT", bytes);
    state.ResumeTiming();
    contacts::DeleteRecord(*b.app, 1);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DeleteFirst)->Arg(1000)->Arg(10000)->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
