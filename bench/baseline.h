#pragma once
// The yardstick for the heavy commands: read every record of a CONTACTS.DAT once and write it
// once to a second file, through the same file layer. Each benchmark program registers it
// beside its own commands, so that a command is read as a ratio to it in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "bench_app.h"
#include "data/record_file.h"

namespace bench {

// One read-and-write of the CONTACTS.DAT that b holds, into COPY.DAT (emptied first, untimed
// by the callers that time themselves).
inline void ReadAndWriteOnce(BenchApp& b) {
  data::ContactFile::Open(*b.app, 1);
  data::ContactFile::Open(*b.app, 2, "COPY.DAT");
  const long long count = data::ContactFile::Count(*b.app, 1);
  for (long long i = 1; i <= count; ++i) {
    data::ContactFile::Read(*b.app, 1, i, b.app->currentRecord);
    data::ContactFile::Write(*b.app, 2, i, b.app->currentRecord);
  }
  b.fs->CloseAll();
}

inline void BM_ReadAndWriteOnce(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  BenchApp b;
  b.WriteData("CONTACTS.DAT", testing_support::RecordBytes(testing_support::GenerateContacts(n)));
  for (auto _ : state) {
    b.WriteData("COPY.DAT", "");
    ReadAndWriteOnce(b);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

// The yardstick in seconds, the best of a few runs, for a benchmark that reports its own
// ratio to it.
inline double BestReadAndWriteOnceSeconds(BenchApp& b, int runs = 5) {
  using Clock = std::chrono::steady_clock;
  double best = 1e9;
  for (int run = 0; run < runs; ++run) {
    b.WriteData("COPY.DAT", "");
    const auto start = Clock::now();
    ReadAndWriteOnce(b);
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace bench
