// brindlow-convert sync of 32,767 contacts with a vdir of as many cards, with 1% of the
// records changed in Brindlow and 1% of the cards changed in the vdir since the last sync
// (a new phone on the one side, a new e-mail address on the other, different contacts each
// round). x_baseline is its time over that of reading every record once and writing it
// once and flushing it (the floor), measured here in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

#include "baseline.h"
#include "bench_app.h"
#include "convert/command.h"
#include "data/duplicate_keys.h"

namespace {

constexpr int kContacts = 32767;
constexpr int kChanged = kContacts / 100;
using Clock = std::chrono::steady_clock;

int RunConvert(bench::BenchApp& b, const std::vector<std::string>& args) {
  convert::CommandIo io;
  io.writeOutput = [](std::string_view) {};
  io.writeError = [](std::string_view) {};
  platform::FsSettings settings;
  settings.drives['C'] = b.root.string();
  return convert::RunConvert(args, platform::TheSystemHost(), settings, io);
}

std::vector<data::ContactRecord> Contacts() {
  std::vector<data::ContactRecord> records;
  std::unordered_set<std::string> names;
  for (auto r : testing_support::GenerateContacts(kContacts * 2, 5)) {
    if (!names.insert(data::DuplicateKey(r)).second) continue;
    data::SetField(r.email, "c" + std::to_string(records.size()) + "@example.org");
    records.push_back(r);
    if (static_cast<int>(records.size()) == kContacts) break;
  }
  return records;
}

void BM_SyncOnePercentEachSide(benchmark::State& state) {
  bench::BenchApp b;
  std::vector<data::ContactRecord> records = Contacts();
  b.WriteData("CONTACTS.DAT", testing_support::RecordBytes(records));
  const double baseline = bench::BestFloorSeconds(b, kContacts);
  std::filesystem::remove(b.root / "DATA" / "FLOOR.DAT");
  const auto vdir = b.root / "VDIR";
  std::filesystem::create_directories(vdir);
  if (RunConvert(b, {"sync", "C:\\DATA", vdir.string()}) != 0) state.SkipWithError("first sync");
  std::vector<std::filesystem::path> cards;
  for (const auto& e : std::filesystem::directory_iterator(vdir)) cards.push_back(e.path());
  std::sort(cards.begin(), cards.end());

  Clock::duration total{};
  int round = 0;
  for (auto _ : state) {
    // Untimed: the changes on both sides, other contacts each round.
    ++round;
    for (int k = 0; k < kChanged; ++k) {
      auto& r = records[static_cast<std::size_t>((round * 2 * kChanged + k) % kContacts)];
      data::SetField(r.phone, "555-" + std::to_string(round * 10000 + k));
    }
    b.WriteData("CONTACTS.DAT", testing_support::RecordBytes(records));
    for (int k = 0; k < kChanged; ++k) {
      const auto& path =
          cards[static_cast<std::size_t>(((round * 2 + 1) * kChanged + k) % kContacts)];
      std::string card = testing_support::ReadFile(path);
      const auto at = card.find("EMAIL:");
      if (at != std::string::npos) card.insert(at + 6, "r" + std::to_string(round) + ".");
      testing_support::WriteFile(path, card);
    }
    const auto start = Clock::now();
    if (RunConvert(b, {"sync", "C:\\DATA", vdir.string()}) != 0) state.SkipWithError("sync");
    total += Clock::now() - start;
    // The records as the sync left them, for the next round's changes.
    const std::string bytes = testing_support::ReadFile(b.root / "DATA" / "CONTACTS.DAT");
    records.resize(bytes.size() / sizeof(data::ContactRecord));
    std::memcpy(records.data(), bytes.data(), records.size() * sizeof(data::ContactRecord));
  }
  const double perRun =
      std::chrono::duration<double>(total).count() / static_cast<double>(state.iterations());
  state.counters["x_baseline"] = perRun / baseline;
  state.counters["baseline_ms"] = baseline * 1000;
  state.SetItemsProcessed(state.iterations() * kContacts);
}
BENCHMARK(BM_SyncOnePercentEachSide)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
