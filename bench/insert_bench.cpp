// InsertRecordInOrder on CONTACTS.DAT files of 1,000 to 32,767 records, with the new record
// going to the front (every record moves), the middle, or the end (nothing moves). Read beside
// the baseline run with it: an insert that moves records writes the whole file once, as the
// baseline does.
#include <benchmark/benchmark.h>

#include "baseline.h"
#include "bench_app.h"
#include "contacts/insert_in_order.h"

namespace {

enum Place { kFront, kMiddle, kEnd };

data::ContactRecord NewRecord(const std::vector<data::ContactRecord>& file, Place place) {
  switch (place) {
    case kFront:
      return testing_support::Person('1', "", "Blank");  // a blank key goes first
    case kMiddle: {
      data::ContactRecord r = file[file.size() / 2];
      data::SetField(r.notes1, "inserted");
      return r;
    }
    case kEnd:
      break;
  }
  return testing_support::Organization('2', "\xFF\xFF");  // above every name
}

void BM_InsertRecordInOrder(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto place = static_cast<Place>(state.range(1));
  bench::BenchApp b;
  const auto file = testing_support::GenerateContacts(n);
  const std::string bytes = testing_support::RecordBytes(file);
  const data::ContactRecord added = NewRecord(file, place);
  for (auto _ : state) {
    state.PauseTiming();
    b.WriteData("CONTACTS.DAT", bytes);
    b.app->currentRecord = added;
    state.ResumeTiming();
    contacts::InsertRecordInOrder(*b.app);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_InsertRecordInOrder)
    ->ArgNames({"records", "place"})
    ->ArgsProduct({{1000, 10000, 32767}, {kFront, kMiddle, kEnd}})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(bench::BM_Floor)->Arg(1000)->Arg(10000)->Arg(32767)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
