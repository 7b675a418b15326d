// Every heavy command on 32,767 records as a ratio to the floor (baseline.h) timed in the same
// run, two ways: in process (the command's routine on a scripted terminal, with its keyboard
// polls and its host calls counted) and from outside (the real program in a tmux pane, the last
// key sent, and the time until the screen shows the result). The difference between the two is
// the terminal's share. Each figure is the best of --runs runs (5 in process, 3 outside);
// --inside skips the runs from outside; --keep=DIR keeps each report and the data files each
// command leaves there, to compare the bytes of two builds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "baseline.h"
#include "bench_app.h"
#include "contacts/delete_record.h"
#include "contacts/insert_in_order.h"
#include "contacts/resort.h"
#include "data/record_file.h"
#include "diskutil/merge.h"
#include "keywords/remove_keyword.h"
#include "keywords/replace_keyword.h"
#include "platform/key.h"
#include "reports/print_options.h"
#include "reports/report_output.h"
#include "reports/run_report.h"
#include "tmux_control.h"
#include "tmux_session.h"

namespace {

using SteadyClock = std::chrono::steady_clock;
using testing_support::GenerateContacts;
using testing_support::RecordBytes;

constexpr int kRecords = 32767;
constexpr int kMergeRecords = 10000;
constexpr const char* kFriends = "FRIENDS";

// The contact files the commands start from.
struct Files {
  std::string sorted = RecordBytes(GenerateContacts(kRecords));
  std::string reversed;
  std::string shuffled;
  std::string damaged;  // reversed, with one record of no category in the middle
  std::string keywords = RecordBytes(testing_support::GenerateKeywords(40));
  std::string mergeCurrent;
  std::string mergeIncoming;
  Files() {
    auto records = GenerateContacts(kRecords);
    std::reverse(records.begin(), records.end());
    reversed = RecordBytes(records);
    std::memset(&records[records.size() / 2], 0, sizeof(data::ContactRecord));
    damaged = RecordBytes(records);
    records = GenerateContacts(kRecords);
    std::shuffle(records.begin(), records.end(), std::mt19937(17));
    shuffled = RecordBytes(records);
    // Half the incoming records are current ones; of the other half, 4,240 are new.
    const auto current = GenerateContacts(kMergeRecords);
    std::vector<data::ContactRecord> incoming(current.begin(), current.begin() + kMergeRecords / 2);
    for (const auto& r : GenerateContacts(kMergeRecords - kMergeRecords / 2, 2))
      incoming.push_back(r);
    mergeCurrent = RecordBytes(current);
    mergeIncoming = RecordBytes(incoming);
  }
};

int FriendsRow() {
  const auto records = testing_support::GenerateKeywords(40);
  for (std::size_t i = 0; i < records.size(); ++i)
    if (data::FieldText(records[i].keyword) == testing_support::Padded(kFriends))
      return static_cast<int>(i);
  return 0;
}

std::vector<platform::Key> Typed(std::string_view text) {
  std::vector<platform::Key> keys;
  for (char c : text) keys.push_back(platform::Char(static_cast<std::uint8_t>(c)));
  return keys;
}

// ---- In process -------------------------------------------------------------------------

struct Inside {
  double best = 1e9;
  double floorBest = 1e9;
  // Reports: the contact file read with one read besides the bytes written once.
  double readAndWriteBest = 1e9;
  // The merge: the floor of both files it puts in place, four flushes in all.
  double bothFilesBest = 1e9;
  long long polls = 0;
  long long writes = 0;
  long long flushes = 0;
  double Ratio() const { return best / floorBest; }
};

enum class FloorKind { kRewrite, kRewriteBoth, kReportBytes };

struct Command {
  const char* name;
  // The files and keys the command starts from (untimed).
  std::function<void(bench::BenchApp&, const Files&)> setUp;
  std::function<void(bench::BenchApp&)> run;
  // The floor: a contact file of the size the command leaves, or the report's bytes.
  FloorKind floor = FloorKind::kRewrite;
  // From outside: the steps before the timed key, and the timed keys with what the screen
  // shows at their end.
  std::function<void(e2e::TmuxSession&)> prepare;
  std::vector<std::string> timedKeys;
  std::function<bool(const std::string&)> shown;
  // A second timed stretch (the edit's re-sort after its question), if any.
  std::vector<std::string> timedKeys2 = {};
  std::function<bool(const std::string&)> shown2 = {};
  // The pauses of whole seconds inside the timed stretch, which are no work and are taken off.
  double pausedSeconds = 0;
};

reports::PrintOptions ReportOptions(char layout) {
  reports::PrintOptions options;
  options.layout = layout;
  options.destination = "C:\\DATA\\REPORT.TXT";
  return options;
}

void RunReportTo(bench::BenchApp& b, char layout) {
  const reports::PrintOptions options = ReportOptions(layout);
  data::ContactFile::Open(*b.app, 1);
  const long long count = data::ContactFile::Count(*b.app, 1);
  reports::SetReportDestination(*b.app, options.destination);
  (void)reports::RunReport(*b.app, options, 1, count);
  b.fs->CloseAll();
}

Inside MeasureInside(const Command& c, const Files& files, int runs,
                     const std::filesystem::path& keep) {
  Inside result;
  bench::BenchApp b;
  const auto floppy = b.root / "FLOPPY";
  std::filesystem::create_directories(floppy);
  b.UseDrives({{'A', floppy}});
  b.terminal.SetEmptyPollLimit(1LL << 60);
  testing_support::WriteFile(floppy / "CONTACTS.BAK", files.mergeIncoming);
  testing_support::WriteFile(floppy / "KEYWORDS.BAK", files.keywords);
  for (int run = 0; run < runs; ++run) {
    c.setUp(b, files);
    // A report is appended to its file: each run starts without one.
    std::filesystem::remove(b.root / "DATA" / "REPORT.TXT");
    const long long polls = b.terminal.Polls();
    const long long writes = b.host.writes;
    const long long flushes = b.host.flushes;
    auto start = SteadyClock::now();
    c.run(b);
    result.best = std::min(result.best, bench::Seconds(start));
    result.polls = b.terminal.Polls() - polls;
    result.writes = b.host.writes - writes;
    result.flushes = b.host.flushes - flushes;

    // The floor beside it, in the same run.
    if (c.floor == FloorKind::kReportBytes) {
      const std::string report = testing_support::ReadFile(b.root / "DATA" / "REPORT.TXT");
      if (!keep.empty()) testing_support::WriteFile(keep / (std::string(c.name) + ".txt"), report);
      // To a new file, as the report went: an existing one emptied on opening makes ext4 start
      // writing it back when it is closed (auto_da_alloc), which costs more than the write
      // and varies from run to run.
      const auto once = b.root / "DATA" / "REPORT.ONCE";
      std::filesystem::remove(once);
      start = SteadyClock::now();
      bench::WriteOnce(once, report);
      result.floorBest = std::min(result.floorBest, bench::Seconds(start));
      std::filesystem::remove(once);
      start = SteadyClock::now();
      bench::ReadOnce(b.root / "DATA" / "CONTACTS.DAT");
      bench::WriteOnce(once, report);
      result.readAndWriteBest = std::min(result.readAndWriteBest, bench::Seconds(start));
      continue;
    } else {
      if (!keep.empty()) {
        // The data files the command left, to compare with another build's.
        for (const char* file : {"CONTACTS.DAT", "KEYWORDS.DAT"})
          testing_support::WriteFile(keep / (std::string(c.name) + "." + file),
                                     testing_support::ReadFile(b.root / "DATA" / file));
      }
      // The floor on a file of the size that the command left.
      b.WriteData("FLOOR.DAT", std::string(static_cast<std::size_t>(std::filesystem::file_size(
                                               b.root / "DATA" / "CONTACTS.DAT")),
                                           'x'));
      start = SteadyClock::now();
      bench::RewriteOnce(b.root / "DATA" / "FLOOR.DAT");
    }
    result.floorBest = std::min(result.floorBest, bench::Seconds(start));
    if (c.floor == FloorKind::kRewriteBoth) {
      b.WriteData("FLOORKEY.DAT", std::string(static_cast<std::size_t>(std::filesystem::file_size(
                                                  b.root / "DATA" / "KEYWORDS.DAT")),
                                              'x'));
      start = SteadyClock::now();
      bench::RewriteOnce(b.root / "DATA" / "FLOORKEY.DAT");
      bench::RewriteOnce(b.root / "DATA" / "FLOOR.DAT");
      result.bothFilesBest = std::min(result.bothFilesBest, bench::Seconds(start));
    }
  }
  return result;
}

// ---- From outside -----------------------------------------------------------------------

struct Outside {
  double best = 1e9;
  bool ok = false;
};

bool Shows(const std::string& text, std::string_view what) {
  return text.find(what) != std::string::npos;
}

// Sends the keys and reads the pane each time the program has written to it, through one
// client kept open, so that the time measured is the program's and not tmux's: a new tmux
// client per key and per look would add a few milliseconds each and take a core from the
// program while it works.
std::optional<double> TimeUntil(e2e::TmuxControl& control, const std::vector<std::string>& keys,
                                const std::function<bool(const std::string&)>& shown) {
  const auto start = SteadyClock::now();
  for (const std::string& key : keys) {
    if (key.size() == 1)
      control.Type(key);
    else
      control.SendKeys({key});
  }
  while (!shown(control.Text())) {
    if (bench::Seconds(start) > 60) return std::nullopt;
    control.WaitForOutput(std::chrono::milliseconds(50));
  }
  return bench::Seconds(start);
}

void Expect(e2e::TmuxSession& session, std::string_view text) {
  if (!session.WaitFor(text, std::chrono::milliseconds(30000)))
    throw std::runtime_error("the screen never showed \"" + std::string(text) + "\"");
}

void Fill(e2e::TmuxSession& session, int row, std::string_view text) {
  for (int r = 3; r < row; ++r) session.SendKeys({"Down"});
  session.SendKeys({"Enter"});
  session.Type(text);
  session.SendKeys({"Enter"});
  session.WaitSettled();
}

Outside MeasureOutside(const Command& c, const Files& files, int runs,
                       const std::filesystem::path& keep) {
  Outside result;
  for (int run = 0; run < runs; ++run) {
    bench::BenchApp b;  // its drive serves as the program's
    const auto floppy = b.root / "FLOPPY";
    std::filesystem::create_directories(floppy);
    testing_support::WriteFile(floppy / "CONTACTS.BAK", files.mergeIncoming);
    testing_support::WriteFile(floppy / "KEYWORDS.BAK", files.keywords);
    c.setUp(b, files);
    b.app.reset();
    // The edit flushes the contact file it writes one record of: it should not have to put
    // the whole file the set-up just wrote on the disk as well.
    bench::FlushFilesUnder(b.root);
    const auto data = b.root / "DATA";
    e2e::TmuxSession session(
        e2e::ShellQuote(BRINDLOW_BINARY) + " " + e2e::ShellQuote(data.string()) + "; exec sleep 60",
        b.root, {{"BRINDLOW_DRIVE_A", floppy.string()}, {"ESCDELAY", "25"}});
    try {
      Expect(session, "RECORDS");
      session.WaitSettled();
      e2e::TmuxControl control(session);
      c.prepare(session);
      std::optional<double> took = TimeUntil(control, c.timedKeys, c.shown);
      if (took && !c.timedKeys2.empty()) {
        const std::optional<double> more = TimeUntil(control, c.timedKeys2, c.shown2);
        took = more ? std::optional<double>(*took + *more) : std::nullopt;
      }
      if (!took) {
        std::fprintf(stderr, "%s: the result never showed\n%s\n", c.name, session.Text().c_str());
        continue;
      }
      result.best = std::min(result.best, *took - c.pausedSeconds);
      result.ok = true;
      if (!keep.empty() && c.floor != FloorKind::kReportBytes) {
        for (const char* file : {"CONTACTS.DAT", "KEYWORDS.DAT"})
          testing_support::WriteFile(keep / (std::string(c.name) + ".outside." + file),
                                     testing_support::ReadFile(data / file));
      }
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s: %s\n%s\n", c.name, error.what(), session.Text().c_str());
    }
  }
  return result;
}

// What measuring from outside costs by itself: PgDn on the list, until the page shows.
double RoundTripSeconds(const Files& files, int runs) {
  bench::BenchApp b;
  b.WriteData("CONTACTS.DAT", files.sorted);
  b.app.reset();
  e2e::TmuxSession session(e2e::ShellQuote(BRINDLOW_BINARY) + " " +
                               e2e::ShellQuote((b.root / "DATA").string()) + "; exec sleep 60",
                           b.root);
  Expect(session, "RECORDS");
  e2e::TmuxControl control(session);
  double best = 1e9;
  for (int run = 0; run < runs * 2; ++run) {
    session.WaitSettled();
    const std::string before = control.Text();
    const std::optional<double> took =
        TimeUntil(control, {run % 2 == 0 ? "NPage" : "PPage"},
                  [&](const std::string& screen) { return screen != before; });
    if (took) best = std::min(best, *took);
  }
  return best;
}

// ---- The commands -----------------------------------------------------------------------

std::function<bool(const std::string&)> ShowsText(std::string text) {
  return [text](const std::string& screen) { return Shows(screen, text); };
}

std::vector<Command> Commands() {
  const auto contacts = [](std::string Files::*file) {
    return [file](bench::BenchApp& b, const Files& f) {
      b.WriteData("CONTACTS.DAT", f.*file);
      b.WriteData("KEYWORDS.DAT", f.keywords);
    };
  };
  const auto resort = [](bench::BenchApp& b) { contacts::ResortContacts(*b.app); };
  const auto nothing = [](e2e::TmuxSession&) {};
  const auto openFirst = [](e2e::TmuxSession& s) {
    s.SendKeys({"Enter"});
    Expect(s, "<F3> EDIT");
    s.WaitSettled();
  };
  const auto pickFriends = [](e2e::TmuxSession& s) {
    for (int i = 0; i < FriendsRow(); ++i) s.SendKeys({"Down"});
    s.SendKeys({"Enter"});
  };
  const auto reportDialogue = [](char layout) {
    return [layout](e2e::TmuxSession& s) {
      s.SendKeys({"F4"});
      Expect(s, "Print Both Together");
      s.SendKeys({"Up", "Enter"});
      Expect(s, "Select by Keyword?");
      s.Type("n");
      Expect(s, "skip records with no phone number?");
      s.Type("n");
      Expect(s, "(B)oth type records?");
      s.Type("b");
      Expect(s, "(L)abels?");
      s.Type(std::string(1, layout));
      Expect(s, "SCREEN");
      s.SendKeys({"Down", "Down", "Down", "Down", "Enter"});
      Expect(s, "full path and filename");
      s.Type("REPORT.TXT");
    };
  };
  const auto reportDone = [](const std::string& screen) {
    return !Shows(screen, "full path and filename") && Shows(screen, "RECORDS");
  };

  std::vector<Command> all;
  all.push_back({"F5 re-sort, reversed",
                 contacts(&Files::reversed),
                 resort,
                 FloorKind::kRewrite,
                 nothing,
                 {"F5"},
                 ShowsText(" DONE!")});
  all.push_back({"F5 re-sort, shuffled",
                 contacts(&Files::shuffled),
                 resort,
                 FloorKind::kRewrite,
                 nothing,
                 {"F5"},
                 ShowsText(" DONE!")});
  all.push_back({"F5 re-sort, reversed, a record of no category",
                 contacts(&Files::damaged),
                 resort,
                 FloorKind::kRewrite,
                 nothing,
                 {"F5"},
                 ShowsText(" DONE!")});
  all.push_back({"insert at the front",
                 [contacts](bench::BenchApp& b, const Files& f) {
                   contacts (&Files::sorted)(b, f);
                   b.app->currentRecord = testing_support::Person('1', "AAAA", "First");
                 },
                 [](bench::BenchApp& b) { contacts::InsertRecordInOrder(*b.app); },
                 FloorKind::kRewrite,
                 [](e2e::TmuxSession& s) {
                   s.SendKeys({"F2"});
                   Expect(s, "(I)ndividual or (O)rganization?");
                   s.Type("i");
                   Expect(s, "pe(R)sonal or (P)ublic?");
                   s.Type("p");
                   Expect(s, "Category..................: Individual (Public)");
                   s.WaitSettled();
                   Fill(s, 4, "AAAA");
                 },
                 {"F2"},
                 ShowsText(" 32768  RECORDS"),
                 {},
                 {},
                 1.0});
  all.push_back({"edit with re-sort (the record moves to the end)",
                 contacts(&Files::sorted),
                 [](bench::BenchApp& b) {
                   // What the edit does once the form is left: the record written back, then F5.
                   data::ContactFile::Open(*b.app, 1);
                   data::ContactFile::Read(*b.app, 1, 1, b.app->currentRecord);
                   data::SetField(b.app->currentRecord.lastName, "ZZZZ");
                   data::ContactFile::Write(*b.app, 1, 1, b.app->currentRecord);
                   b.fs->CloseAll();
                   contacts::ResortContacts(*b.app);
                 },
                 FloorKind::kRewrite,
                 [openFirst](e2e::TmuxSession& s) {
                   openFirst(s);
                   s.SendKeys({"F3"});
                   Expect(s, "Category..................:");
                   s.WaitSettled();
                   Fill(s, 4, "ZZZZ");
                 },
                 {"F2"},
                 ShowsText("Re-Sort the file? (N/y)"),
                 {"y"},
                 ShowsText(" DONE!")});
  all.push_back({"delete the first record",
                 contacts(&Files::sorted),
                 [](bench::BenchApp& b) { contacts::DeleteRecord(*b.app, 1); },
                 FloorKind::kRewrite,
                 [openFirst](e2e::TmuxSession& s) {
                   openFirst(s);
                   s.SendKeys({"F10"});
                   Expect(s, "(y/N)");
                 },
                 {"y"},
                 ShowsText(" 32766  RECORDS")});
  all.push_back({"keyword replace (FRIENDS by FAMILY, in 1 of 8)",
                 [contacts](bench::BenchApp& b, const Files& f) {
                   contacts (&Files::sorted)(b, f);
                   for (int i = 0; i < FriendsRow(); ++i) b.terminal.Add(platform::keys::kDown);
                   b.terminal.Add(platform::keys::kEnter);
                   for (platform::Key k : Typed("FAMILY")) b.terminal.Add(k);
                   b.terminal.Add({platform::keys::kEnter, platform::Char('P')});
                 },
                 [](bench::BenchApp& b) { keywords::ReplaceKeyword(*b.app); },
                 FloorKind::kRewrite,
                 [pickFriends](e2e::TmuxSession& s) {
                   s.SendKeys({"F8"});
                   Expect(s, "<F10> DELETE A KEYWORD");
                   s.SendKeys({"F3"});
                   Expect(s, " SELECT... ");
                   pickFriends(s);
                   Expect(s, "Replacement ?");
                   s.Type("FAMILY");
                   s.SendKeys({"Enter"});
                   Expect(s, "pe(R)sonal");
                 },
                 {"p"},
                 ShowsText("Done!")});
  all.push_back(
      {"keyword remove (FRIENDS, from every contact)",
       [contacts](bench::BenchApp& b, const Files& f) {
         contacts (&Files::sorted)(b, f);
         for (int i = 0; i < FriendsRow(); ++i) b.terminal.Add(platform::keys::kDown);
         b.terminal.Add({platform::keys::kEnter, platform::Char('y'), platform::Char('y')});
       },
       [](bench::BenchApp& b) { keywords::RemoveKeyword(*b.app); },
       FloorKind::kRewrite,
       [pickFriends](e2e::TmuxSession& s) {
         s.SendKeys({"F8"});
         Expect(s, "<F10> DELETE A KEYWORD");
         s.SendKeys({"F10"});
         Expect(s, " REMOVE WHAT ? ");
         pickFriends(s);
         Expect(s, "records ? (y/N)");
         s.Type("y");
         Expect(s, "ARE YOU SURE (y/N)");
       },
       {"y"},
       [](const std::string& screen) {
         return !Shows(screen, "ARE YOU SURE") && Shows(screen, "<F10> DELETE A KEYWORD");
       }});
  all.push_back({"merge of 10,000 into 10,000 (14,240 merged)",
                 [](bench::BenchApp& b, const Files& f) {
                   b.WriteData("CONTACTS.DAT", f.mergeCurrent);
                   b.WriteData("KEYWORDS.DAT", f.keywords);
                   for (platform::Key k : Typed("yaB")) b.terminal.Add(k);
                 },
                 [](bench::BenchApp& b) { diskutil::MergeFloppyFiles(*b.app); },
                 FloorKind::kRewriteBoth,
                 [](e2e::TmuxSession& s) {
                   s.SendKeys({"F7"});
                   Expect(s, "PRESS 1, 2, 3, OR 4");
                   s.Type("3");
                   Expect(s, "Continue? (y/N)");
                   s.Type("y");
                   Expect(s, "drive containing file(s)");
                   s.Type("a");
                   Expect(s, "complete (B)ackups (.BAK)?");
                 },
                 {"b"},
                 ShowsText(" DONE!"),
                 {},
                 {},
                 1.0});
  all.push_back({"labels to a file",
                 contacts(&Files::sorted),
                 [](bench::BenchApp& b) { RunReportTo(b, 'L'); },
                 FloorKind::kReportBytes,
                 reportDialogue('l'),
                 {"Enter"},
                 reportDone});
  all.push_back({"complete records to a file",
                 contacts(&Files::sorted),
                 [](bench::BenchApp& b) { RunReportTo(b, 'C'); },
                 FloorKind::kReportBytes,
                 reportDialogue('c'),
                 {"Enter"},
                 reportDone});
  all.push_back({"phone list to a file",
                 contacts(&Files::sorted),
                 [](bench::BenchApp& b) { RunReportTo(b, 'P'); },
                 FloorKind::kReportBytes,
                 reportDialogue('p'),
                 {"Enter"},
                 reportDone});
  return all;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  int outsideRuns = 3;
  bool outside = e2e::TmuxSession::Available();
  std::string only;
  std::filesystem::path keep;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg.starts_with("--runs=")) runs = outsideRuns = std::stoi(std::string(arg.substr(7)));
    if (arg == "--inside") outside = false;
    if (arg.starts_with("--only=")) only = std::string(arg.substr(7));
    if (arg.starts_with("--keep=")) keep = std::string(arg.substr(7));
  }
  const Files files;
  std::printf(
      "Ratios to the floor (one read, one write to a new file, flush, rename, directory flush)\n"
      "timed in the same run; reports against one write of the same bytes to a new file.\n"
      "Best of %d runs.\n\n",
      runs);
  std::printf("%-48s %9s %8s %7s %6s %7s %7s %9s %7s\n", "command", "in ms", "floor", "ratio",
              "polls", "writes", "fsyncs", "outside", "ratio");
  if (outside)
    std::printf(
        "From outside, a key and its screen (PgDn on the list) take %.1f ms by "
        "themselves.\n\n",
        RoundTripSeconds(files, outsideRuns) * 1000);
  for (const Command& c : Commands()) {
    if (!only.empty() && std::string_view(c.name).find(only) == std::string_view::npos) continue;
    const Inside in = MeasureInside(c, files, runs, keep);
    std::printf("%-48s %9.1f %8.1f %6.2fx %6lld %7lld %7lld", c.name, in.best * 1000,
                in.floorBest * 1000, in.Ratio(), in.polls, in.writes, in.flushes);
    if (outside) {
      const Outside out = MeasureOutside(c, files, outsideRuns, keep);
      if (out.ok)
        std::printf(" %9.1f %6.2fx", out.best * 1000, out.best / in.floorBest);
      else
        std::printf(" %9s %7s", "failed", "");
    }
    if (c.floor == FloorKind::kReportBytes)
      std::printf("  (%.2fx the contact file read once and the bytes written once)",
                  in.best / in.readAndWriteBest);
    if (c.floor == FloorKind::kRewriteBoth)
      std::printf("  (%.2fx the floor of both files, four flushes)", in.best / in.bothFilesBest);
    std::printf("\n");
    std::fflush(stdout);
  }
  return 0;
}
