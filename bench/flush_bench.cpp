// What the flush after a one-record write costs: the edit (a record written over in place)
// and the append (a record added at the end) of a 32,767-record CONTACTS.DAT, each as the
// command does it (open, write one record, flush, close), with the flush and without it: the
// flush's cost is the difference of a pair, its ratio the one time over the other.
#include <benchmark/benchmark.h>

#include "bench_app.h"
#include "data/record_file.h"

namespace {

constexpr int kRecords = 32767;

enum Write { kEdit, kAppend };

void BM_OneRecordWrite(benchmark::State& state) {
  const auto write = static_cast<Write>(state.range(0));
  const bool flush = state.range(1) != 0;
  bench::BenchApp b;
  const auto file = testing_support::GenerateContacts(kRecords);
  const std::string bytes = testing_support::RecordBytes(file);
  b.WriteData("CONTACTS.DAT", bytes);
  data::ContactRecord record = file[kRecords / 2];
  data::SetField(record.notes1, "changed");
  long long appended = 0;
  for (auto _ : state) {
    if (write == kAppend && appended == 1000) {
      // Back to its own length now and then, so that the file does not grow without end.
      state.PauseTiming();
      b.WriteData("CONTACTS.DAT", bytes);
      appended = 0;
      state.ResumeTiming();
    }
    data::ContactFile::Open(*b.app, 1);
    const long long at = write == kEdit ? kRecords / 2 + 1 : kRecords + 1 + appended++;
    data::ContactFile::Write(*b.app, 1, at, record);
    if (flush) b.fs->Flush(1);
    b.fs->CloseAll();
  }
  state.SetLabel(std::string(write == kEdit ? "edit" : "append") +
                 (flush ? ", flushed" : ", not flushed"));
}
BENCHMARK(BM_OneRecordWrite)
    ->ArgNames({"append", "flush"})
    ->ArgsProduct({{kEdit, kAppend}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
