// The report run over a whole contact file to a file: labels and complete records, the two
// layouts that write the most. Read as a ratio to BM_Floor in baseline_bench.
#include <benchmark/benchmark.h>

#include "bench_app.h"
#include "data/record_file.h"
#include "reports/print_options.h"
#include "reports/report_output.h"
#include "reports/run_report.h"

namespace {

void RunLayout(benchmark::State& state, char layout) {
  const int n = static_cast<int>(state.range(0));
  bench::BenchApp b;
  b.WriteData("CONTACTS.DAT", testing_support::RecordBytes(testing_support::GenerateContacts(n)));
  reports::PrintOptions options;
  options.layout = layout;
  options.destination = "C:\\DATA\\REPORT.TXT";
  for (auto _ : state) {
    b.WriteData("REPORT.TXT", "");
    data::ContactFile::Open(*b.app, 1);
    const long long count = data::ContactFile::Count(*b.app, 1);
    reports::SetReportDestination(*b.app, options.destination);
    benchmark::DoNotOptimize(reports::RunReport(*b.app, options, 1, count));
    b.fs->CloseAll();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_LabelsReport(benchmark::State& state) {
  RunLayout(state, 'L');
}
void BM_CompleteRecordsReport(benchmark::State& state) {
  RunLayout(state, 'C');
}
BENCHMARK(BM_LabelsReport)->Arg(1000)->Arg(10000)->Arg(32767)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompleteRecordsReport)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
