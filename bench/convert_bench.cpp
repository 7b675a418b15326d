// brindlow-convert on 32,767 contacts: export as vCard 4.0 and CSV, import of a vCard file
// into an empty data directory, and beside them abook's two halves of its conversion of the
// same contacts (its own format to vCard, and the same vCard file back into its format; the
// abook process run from here). Each reports x_baseline, its time over that of
// BM_Floor of baseline_bench (the file read once, written once and put in place), and
// brindlow-convert's x_abook, its time over abook's half in the same direction, both
// measured here in the same run: abook's half runs once after each of ours, so that both
// meet the same load. BM_PeakMemory runs each of the four as a process of its
// own and reports its peak resident size beside the larger of its input and output files.
// BM_MuttAliasesNamesakes: an alias file of namesakes, whose time grows with their number.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "baseline.h"
#include "bench_app.h"
#include "convert/command.h"
#include "convert/export.h"
#include "convert/mutt.h"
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
  return bench::BestFloorSeconds(b, kContacts);
}

std::string AbookFile(const std::vector<data::ContactRecord>& records);

struct Setup {
  Setup() {
    records = Contacts();
    bytes = testing_support::RecordBytes(records);
    b.WriteData("CONTACTS.DAT", bytes);
    baseline = BaselineSeconds(b);
    cards = (b.root / "import.vcf").string();
    testing_support::WriteFile(cards, convert::ExportText(records, convert::Format::kVcard4));
    abookIn = (b.root / "addressbook").string();
    testing_support::WriteFile(abookIn, AbookFile(records));
    abookInstalled = std::system("command -v abook >/dev/null 2>&1") == 0;
  }
  bench::BenchApp b;
  std::vector<data::ContactRecord> records;
  std::string bytes;
  double baseline = 0;
  std::string cards;    // the vCard 4.0 file both programs import
  std::string abookIn;  // the same contacts in abook's format
  bool abookInstalled = false;
  double abookExport = 0;  // abook's halves, the best of a few runs, once measured
  double abookImport = 0;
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

std::string Quoted(const std::string& text) {
  return "'" + text + "'";
}

// abook's export half: its own file to vCard; its import half: the vCard file that
// brindlow-convert imports, into its own format. abook never writes over a file, so the
// output goes first.
std::string AbookExportCommand(const std::string& out) {
  return "rm -f " + Quoted(out) + " && HOME=" + Quoted(Shared().b.root.string()) +
         " abook --convert --informat abook --infile " + Quoted(Shared().abookIn) +
         " --outformat vcard --outfile " + Quoted(out) + " </dev/null >/dev/null";
}
std::string AbookImportCommand(const std::string& out) {
  return "rm -f " + Quoted(out) + " && HOME=" + Quoted(Shared().b.root.string()) +
         " abook --convert --informat vcard --infile " + Quoted(Shared().cards) +
         " --outformat abook --outfile " + Quoted(out) + " </dev/null >/dev/null";
}

double BestSeconds(const std::string& command, int runs = 3) {
  double best = 1e9;
  for (int run = 0; run < runs; ++run) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) return 0;
    best = std::min(best, Seconds(Clock::now() - start));
  }
  return best;
}

enum class Direction { kNone, kExport, kImport };

double AbookSeconds(Direction direction) {
  Setup& s = Shared();
  if (!s.abookInstalled || direction == Direction::kNone) return 0;
  if (direction == Direction::kExport) {
    if (s.abookExport == 0)
      s.abookExport = BestSeconds(AbookExportCommand((s.b.root / "abook-best.vcf").string()));
    return s.abookExport;
  }
  if (s.abookImport == 0)
    s.abookImport = BestSeconds(AbookImportCommand((s.b.root / "abook-best").string()));
  return s.abookImport;
}

// abook's half in one direction, run once between two of ours so that both meet the same
// load on the machine; its time, 0 when abook is not there.
double AbookOnce(Direction direction) {
  Setup& s = Shared();
  if (!s.abookInstalled || direction == Direction::kNone) return 0;
  const std::string command = direction == Direction::kExport
                                  ? AbookExportCommand((s.b.root / "abook-beside.vcf").string())
                                  : AbookImportCommand((s.b.root / "abook-beside").string());
  const auto start = Clock::now();
  if (std::system(command.c_str()) != 0) return 0;
  return Seconds(Clock::now() - start);
}

// abookTotal: abook's runs beside ours, one each, where they were made; else its best of a
// few runs on its own.
void Report(benchmark::State& state, Clock::duration total, Direction direction = Direction::kNone,
            double abookTotal = 0) {
  const double runs = static_cast<double>(state.iterations());
  const double perRun = Seconds(total) / runs;
  state.counters["x_baseline"] = perRun / Shared().baseline;
  state.counters["baseline_ms"] = Shared().baseline * 1000;
  const double abook = abookTotal > 0 ? abookTotal / runs : AbookSeconds(direction);
  if (abook > 0) {
    state.counters["x_abook"] = perRun / abook;
    state.counters["abook_ms"] = abook * 1000;
  }
  state.SetItemsProcessed(state.iterations() * kContacts);
}

void BM_Export(benchmark::State& state, const char* format) {
  Setup& s = Shared();
  const std::string out = (s.b.root / "export.out").string();
  Clock::duration total{};
  double abook = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (RunConvert({"export", "--format", format, "-o", out, "C:\\DATA"}) != 0)
      state.SkipWithError("export failed");
    total += Clock::now() - start;
    state.PauseTiming();
    abook += AbookOnce(Direction::kExport);
    state.ResumeTiming();
  }
  Report(state, total, Direction::kExport, abook);
}
BENCHMARK_CAPTURE(BM_Export, vcard4, "vcard4")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Export, csv, "csv")->Unit(benchmark::kMillisecond);

void BM_ImportVcard(benchmark::State& state) {
  Setup& s = Shared();
  const std::string& cards = s.cards;
  const auto target = s.b.root / "EMPTY";
  Clock::duration total{};
  double abook = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(target);
    std::filesystem::create_directories(target);
    const auto start = Clock::now();
    if (RunConvert({"import", "C:\\EMPTY", cards}) != 0) state.SkipWithError("import failed");
    total += Clock::now() - start;
    state.PauseTiming();
    abook += AbookOnce(Direction::kImport);
    state.ResumeTiming();
  }
  Report(state, total, Direction::kImport, abook);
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

void BM_Abook(benchmark::State& state, Direction direction) {
  Setup& s = Shared();
  if (!s.abookInstalled) {
    state.SkipWithError("abook is not installed (the project's install step installs it)");
    return;
  }
  const std::string command = direction == Direction::kExport
                                  ? AbookExportCommand((s.b.root / "abook.vcf").string())
                                  : AbookImportCommand((s.b.root / "abook-out").string());
  Clock::duration total{};
  for (auto _ : state) {
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("abook failed");
    total += Clock::now() - start;
  }
  Report(state, total);
}
BENCHMARK_CAPTURE(BM_Abook, ConvertToVcard, Direction::kExport)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Abook, ConvertFromVcard, Direction::kImport)->Unit(benchmark::kMillisecond);

// A program run as a process of its own, with its peak resident size as the kernel counts
// it. A process keeps the peak of the image it was forked from, so the program is started by
// a small helper (this program started afresh with --peak-of), which reports the peak of its
// child on its standard output.
struct ChildRun {
  bool ok = false;
  double peakMiB = 0;
};

int PeakOf(char** argv) {
  const pid_t pid = fork();
  if (pid < 0) return 126;
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execvp(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return 126;
  std::printf("%ld\n", usage.ru_maxrss);  // kilobytes on Linux
  return WIFEXITED(status) ? WEXITSTATUS(status) : 126;
}

ChildRun RunChild(const std::vector<std::string>& argv, const std::string& driveC) {
  ChildRun run;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return run;
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    setenv("BRINDLOW_DRIVE_C", driveC.c_str(), 1);
    setenv("HOME", driveC.c_str(), 1);
    dup2(pipeEnds[1], 1);
    close(pipeEnds[0]);
    std::vector<char*> args;
    args.push_back(const_cast<char*>("convert_bench"));
    args.push_back(const_cast<char*>("--peak-of"));
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv("/proc/self/exe", args.data());
    _exit(127);
  }
  close(pipeEnds[1]);
  std::string report;
  char buffer[64];
  ssize_t n = 0;
  while ((n = read(pipeEnds[0], buffer, sizeof buffer)) > 0)
    report.append(buffer, static_cast<std::size_t>(n));
  close(pipeEnds[0]);
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return run;
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !report.empty();
  run.peakMiB = std::atof(report.c_str()) / 1024.0;
  return run;
}

double FileMiB(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  return error ? 0 : static_cast<double>(size) / (1024.0 * 1024.0);
}

enum class Program { kConvertExport, kConvertImport, kAbookExport, kAbookImport };

void BM_PeakMemory(benchmark::State& state, Program program) {
  Setup& s = Shared();
  const bool abook = program == Program::kAbookExport || program == Program::kAbookImport;
  if (abook && !s.abookInstalled) {
    state.SkipWithError("abook is not installed (the project's install step installs it)");
    return;
  }
  const std::string root = s.b.root.string();
  const std::string exported = root + "/peak.vcf";
  const std::string abookOut = root + "/peak-abook";
  const auto target = s.b.root / "PEAK";
  std::string input;
  std::string output;
  std::vector<std::string> argv;
  switch (program) {
    case Program::kConvertExport:
      input = root + "/DATA/CONTACTS.DAT";
      output = exported;
      argv = {BRINDLOW_CONVERT_PROGRAM, "export", "--format", "vcard4", "-o", output, "C:\\DATA"};
      break;
    case Program::kConvertImport:
      input = s.cards;
      output = (target / "CONTACTS.DAT").string();
      argv = {BRINDLOW_CONVERT_PROGRAM, "import", "C:\\PEAK", s.cards};
      break;
    case Program::kAbookExport:
      input = s.abookIn;
      output = exported;
      argv = {"abook",   "--convert",   "--informat", "abook",     "--infile",
              s.abookIn, "--outformat", "vcard",      "--outfile", output};
      break;
    case Program::kAbookImport:
      input = s.cards;
      output = abookOut;
      argv = {"abook", "--convert",   "--informat", "vcard",     "--infile",
              s.cards, "--outformat", "abook",      "--outfile", output};
      break;
  }
  ChildRun run;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(exported);
    std::filesystem::remove(abookOut);
    std::filesystem::remove_all(target);
    std::filesystem::create_directories(target);
    state.ResumeTiming();
    run = RunChild(argv, root);
    if (!run.ok) state.SkipWithError("the program failed");
  }
  const double larger = std::max(FileMiB(input), FileMiB(output));
  state.counters["peak_MiB"] = run.peakMiB;
  state.counters["file_MiB"] = larger;
  state.counters["x_file"] = larger > 0 ? run.peakMiB / larger : 0;
}
BENCHMARK_CAPTURE(BM_PeakMemory, convert_export, Program::kConvertExport)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_PeakMemory, convert_import, Program::kConvertImport)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_PeakMemory, abook_export, Program::kAbookExport)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_PeakMemory, abook_import, Program::kAbookImport)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Every contact of one name: the nicks are numbered, and the time per contact stays the same
// however many there are.
void BM_MuttAliasesNamesakes(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  auto one = testing_support::GenerateContacts(1, 3).front();
  data::SetField(one.email, "same@example.org");
  const std::vector<data::ContactRecord> records(static_cast<std::size_t>(n), one);
  for (auto _ : state) benchmark::DoNotOptimize(convert::MuttAliases(records));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MuttAliasesNamesakes)->Arg(8192)->Arg(16384)->Unit(benchmark::kMillisecond);

}  // namespace

// --keep DIR: the contacts and the card file that the runs use are copied into DIR (made when
// missing) and nothing is measured, so that two builds' outputs of them can be compared.
int Keep(const std::string& directory) {
  Setup& s = Shared();
  std::filesystem::create_directories(directory);
  const auto options = std::filesystem::copy_options::overwrite_existing;
  std::filesystem::copy_file(s.b.root / "DATA" / "CONTACTS.DAT",
                             std::filesystem::path(directory) / "CONTACTS.DAT", options);
  std::filesystem::copy_file(s.cards, std::filesystem::path(directory) / "import.vcf", options);
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 3 && std::string_view(argv[1]) == "--peak-of") return PeakOf(argv + 2);
  if (argc == 3 && std::string_view(argv[1]) == "--keep") return Keep(argv[2]);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
