// Item 3 of the disk utility menu, the merge of a backup: n incoming records, half of them
// duplicates of the n current ones, with the keywords, the renames, the keyword sort and the
// re-sort of the merged file. Read as a ratio to BM_Floor run beside it, at the
// current file's size and at the merged file's.
#include <filesystem>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "baseline.h"
#include "bench_app.h"
#include "diskutil/merge.h"

namespace {

void BM_MergeBackup(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto current = testing_support::GenerateContacts(n);
  std::vector<data::ContactRecord> incoming(current.begin(), current.begin() + n / 2);
  for (const auto& record : testing_support::GenerateContacts(n - n / 2, 2))
    incoming.push_back(record);
  const std::string currentBytes = testing_support::RecordBytes(current);
  const std::string incomingBytes = testing_support::RecordBytes(incoming);
  const std::string currentKeywords =
      testing_support::RecordBytes(testing_support::GenerateKeywords(50));
  const std::string incomingKeywords =
      testing_support::RecordBytes(testing_support::GenerateKeywords(100));

  bench::BenchApp b;
  const auto floppy = b.root / "FLOPPY";
  std::filesystem::create_directories(floppy);
  b.UseDrives({{'A', floppy}});
  b.terminal.SetEmptyPollLimit(1LL << 60);  // the re-sort looks at the keyboard, run after run
  testing_support::WriteFile(floppy / "CONTACTS.BAK", incomingBytes);
  testing_support::WriteFile(floppy / "KEYWORDS.BAK", incomingKeywords);

  for (auto _ : state) {
    state.PauseTiming();
    b.WriteData("CONTACTS.DAT", currentBytes);
    b.WriteData("KEYWORDS.DAT", currentKeywords);
    b.terminal.Type("yaB");
    state.ResumeTiming();
    diskutil::MergeFloppyFiles(*b.app);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MergeBackup)->ArgName("records")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(bench::BM_Floor)->Arg(1000)->Arg(10000)->Arg(15000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
