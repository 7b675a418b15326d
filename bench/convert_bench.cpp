// brindlow-convert on 32,767 contacts: export as vCard 4.0 and CSV, import of a vCard file
// into an empty data directory, and beside them abook converting the same contacts from its
// own format to vCard (the abook process run from here). Each reports x_baseline, its time
// over that of BM_ReadAndWriteOnce of baseline_bench (read every record once and write it
// once), measured here in the same run.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <unordered_set>
#include <vector>

#include <benchmark/benchmark.h>

#include "baseline.h"
#include "bench_app.h"
#include "convert/command.h"
#include "convert/export.h"
#include "convert/text.h"
#include "data/duplicate_keys.h"
#include "data/record_file.h"

namespace {

constexpr int kContacts = 32767;
using Clock = std::chrono::steady_clock;

// Generated contacts with different names (as in the first figures, so that they compare),
// with the fields that the generator leaves blank filled in.
std::vector<data::ContactRecord> Contacts() {
  std::vector<data::ContactRecord> records;
  std::unordered_set<std::string> names;
  for (auto r : testing_support::GenerateContacts(kContacts * 2, 5)) {
    if (!names.insert(data::DuplicateKey(r)).second) continue;
    data::SetField(r.email, "c" + std::to_string(records.size()) + "@example.org");
    data::SetField(r.address1, std::to_string(records.size() % 900 + 1) + " Main Street");
    records.push_back(r);
    if (static_cast<int>(records.size()) == kContacts) break;
  }
  return records;
}

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

double BaselineSeconds(bench::BenchApp& b) {
  return bench::BestReadAndWriteOnceSeconds(b);
}

struct Setup {
  Setup() {
    records = Contacts();
    bytes = testing_support::RecordBytes(records);
    b.WriteData("CONTACTS.DAT", bytes);
    baseline = BaselineSeconds(b);
  }
  bench::BenchApp b;
  std::vector<data::ContactRecord> records;
  std::string bytes;
  double baseline = 0;
};

Setup& Shared() {
  static Setup setup;
  return setup;
}

int RunConvert(std::vector<std::string> args) {
  convert::CommandIo io;
  io.writeOutput = [](std::string_view) {};
  io.writeError = [](std::string_view) {};
  platform::FsSettings settings;
  settings.drives['C'] = Shared().b.root.string();
  return convert::RunConvert(args, platform::TheSystemHost(), settings, io);
}

void Report(benchmark::State& state, Clock::duration total) {
  const double perRun = Seconds(total) / static_cast<double>(state.iterations());
  state.counters["x_baseline"] = perRun / Shared().baseline;
  state.counters["baseline_ms"] = Shared().baseline * 1000;
  state.SetItemsProcessed(state.iterations() * kContacts);
}

void BM_Export(benchmark::State& state, const char* format) {
  Setup& s = Shared();
  const std::string out = (s.b.root / "export.out").string();
  Clock::duration total{};
  for (auto _ : state) {
    const auto start = Clock::now();
    if (RunConvert({"export", "--format", format, "-o", out, "C:\\DATA"}) != 0)
      state.SkipWithError("export failed");
    total += Clock::now() - start;
  }
  Report(state, total);
}
BENCHMARK_CAPTURE(BM_Export, vcard4, "vcard4")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, csv, "csv")->Unit(benchmark::kMillisecond);

void BM_ImportVcard(benchmark::State& state) {
  Setup& s = Shared();
  const std::string cards = (s.b.root / "import.vcf").string();
  testing_support::WriteFile(cards, convert::ExportText(s.records, convert::Format::kVcard4));
  const auto target = s.b.root / "EMPTY";
  Clock::duration total{};
  for (auto _ : state) {
    std::filesystem::remove_all(target);
    std::filesystem::create_directories(target);
    const auto start = Clock::now();
    if (RunConvert({"import", "C:\\EMPTY", cards}) != 0) state.SkipWithError("import failed");
    total += Clock::now() - start;
  }
  Report(state, total);
}
BENCHMARK(BM_ImportVcard)->Unit(benchmark::kMillisecond);

// abook's own format for the same contacts.
std::string AbookFile(const std::vector<data::ContactRecord>& records) {
  std::string text = "# abook addressbook file\n\n[format]\nprogram=abook\nversion=0.6.1\n\n";
  for (std::size_t i = 0; i < records.size(); ++i) {
    const auto& r = records[i];
    auto field = [](const auto& f) { return convert::ToUtf8(data::Trim(data::FieldText(f))); };
    const std::string name = data::IsOrganization(data::CategoryOf(r))
                                 ? field(r.organization)
                                 : field(r.firstName) + " " + field(r.lastName);
    text += "\n[" + std::to_string(i) + "]\nname=" + name + "\nemail=" + field(r.email) +
            "\naddress=" + field(r.address1) + "\ncity=" + field(r.city) +
            "\nstate=" + field(r.state) + "\nzip=" + field(r.zip) +
            "\nworkphone=" + field(r.phone) + "\nnotes=" + field(r.notes1) + "\n";
  }
  return text;
}

void BM_AbookConvertToVcard(benchmark::State& state) {
  Setup& s = Shared();
  if (std::system("command -v abook >/dev/null 2>&1") != 0) {
    state.SkipWithError("abook is not installed (the project's install step installs it)");
    return;
  }
  const std::string in = (s.b.root / "addressbook").string();
  const std::string out = (s.b.root / "abook.vcf").string();
  testing_support::WriteFile(in, AbookFile(s.records));
  const std::string command = "HOME='" + s.b.root.string() +
                              "' abook --convert --informat abook --infile '" + in +
                              "' --outformat vcard --outfile '" + out + "' </dev/null >/dev/null";
  Clock::duration total{};
  for (auto _ : state) {
    std::filesystem::remove(out);  // abook never writes over a file
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("abook failed");
    total += Clock::now() - start;
  }
  Report(state, total);
}
BENCHMARK(BM_AbookConvertToVcard)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
