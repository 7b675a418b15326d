// The yardstick for the heavy commands: read every record of a CONTACTS.DAT once and write it
// once to a second file, through the same file layer. The other benchmarks are read as a
// ratio to this.
#include <benchmark/benchmark.h>

#include "bench_app.h"
#include "contacts/record_file.h"

namespace {

void BM_ReadAndWriteOnce(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  bench::BenchApp b;
  b.WriteData("CONTACTS.DAT", testing_support::ToBytes(testing_support::GenerateContacts(n)));
  for (auto _ : state) {
    b.WriteData("COPY.DAT", "");
    contacts::OpenContactFile(*b.app, 1);
    contacts::OpenContactFile(*b.app, 2, "COPY.DAT");
    const long long count = contacts::ContactCount(*b.app, 1);
    for (long long i = 1; i <= count; ++i) {
      contacts::ReadContact(*b.app, 1, i, b.app->currentRecord);
      contacts::WriteContact(*b.app, 2, i, b.app->currentRecord);
    }
    b.fs->CloseAll();
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReadAndWriteOnce)->Arg(1000)->Arg(10000)->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
