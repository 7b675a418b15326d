// The floor alone, at every size the other benchmarks use.
#include "baseline.h"

namespace {

BENCHMARK(bench::BM_Floor)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(20000)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
