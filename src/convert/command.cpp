#include "convert/command.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <optional>
#include <set>
#include <thread>

#include "convert/csv.h"
#include "convert/export.h"
#include "convert/foreign_files.h"
#include "convert/import.h"
#include "convert/iso_codes.h"
#include "convert/mutt.h"
#include "convert/sync_run.h"
#include "convert/terminal_text.h"
#include "convert/text.h"
#include "convert/to_record.h"
#include "convert/uid.h"
#include "convert/vcard_reader.h"
#include "data/contact_record.h"
#include "data/data_dir.h"
#include "data/data_path.h"
#include "platform/code_page.h"
#include "platform/dos_error.h"
#include "platform/dos_fs.h"
#include "platform/error_text.h"
#include "version/version.h"

#ifndef ISO_CODES_JSON_DIR
#define ISO_CODES_JSON_DIR "/usr/share/iso-codes/json"
#endif

namespace convert {

namespace {

constexpr std::string_view kProgram = "brindlow-convert";
constexpr int kOk = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr std::string_view kBeginCard = "BEGIN:VCARD";

struct UsageError {
  std::string message;
};
struct Failure {
  std::string message;
};

// The program's App, without a screen to show: the converter talks on its standard streams.
struct Session {
  Session(platform::Host& host, const platform::FsSettings& settings, CommandIo& io)
      : fs(host, settings) {
    fs.SetRetryHook([this, &io](const platform::DosError& error) {
      using Clock = std::chrono::steady_clock;
      const auto now = Clock::now();
      // The hook is asked again every few milliseconds while one file is held; a longer gap
      // means an earlier wait ended and this is a new one.
      if (!waitingSince || now - lastAsked > std::chrono::seconds(1)) {
        waitingSince = now;
        io.writeError(std::string(kProgram) +
                      ": waiting for a file that another user holds: " + error.Detail() + "\n");
      }
      lastAsked = now;
      if (now - *waitingSince > std::chrono::milliseconds(io.heldFileWaitMs)) {
        waitingSince.reset();
        return platform::RetryAnswer::kFail;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      return platform::RetryAnswer::kRetry;
    });
  }

  // dataPath from DATADIR as the main program takes its command tail; the directory must
  // exist.
  void UseDataDirectory(const std::string& argument) {
    dir.dataPath =
        data::DataPathFromTail(fs, platform::Utf8ToCodePage(argument).value_or(argument));
    (void)fs.HostPath(dir.DataFile(data::kContactsFile));  // a missing directory is error 76 here
  }

  // What export and query read. A directory without a contact file is not taken for an
  // empty address book: a mistyped DATADIR would otherwise empty a --vdir directory and,
  // through the next sync, the server.
  std::vector<data::ContactRecord> Contacts(const std::string& argument) {
    if (!fs.Exists(dir.DataFile(data::kContactsFile)))
      throw Failure{"no contact file (CONTACTS.DAT) in " + argument + "; nothing done"};
    return ReadContacts(dir);
  }

  platform::DosFs fs;
  data::DataDir dir{fs};
  std::optional<std::chrono::steady_clock::time_point> waitingSince;
  std::chrono::steady_clock::time_point lastAsked;
};

struct Arguments {
  std::vector<std::string> positional;
  std::vector<std::pair<std::string, std::string>> options;  // name, value ("" for a flag)
};

Arguments ParseArguments(const std::vector<std::string>& args, std::size_t from,
                         const std::set<std::string>& flags,
                         const std::set<std::string>& withValue) {
  Arguments parsed;
  bool onlyPositional = false;
  for (std::size_t i = from; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (onlyPositional || a == "-" || a.empty() || a[0] != '-') {
      parsed.positional.push_back(a);
      continue;
    }
    if (a == "--") {
      onlyPositional = true;
      continue;
    }
    std::string name = a;
    std::string value;
    bool hasValue = false;
    if (const auto eq = a.find('='); eq != std::string::npos && a.starts_with("--")) {
      name = a.substr(0, eq);
      value = a.substr(eq + 1);
      hasValue = true;
    }
    if (flags.contains(name) && !hasValue) {
      parsed.options.emplace_back(name, "");
    } else if (withValue.contains(name)) {
      if (!hasValue) {
        if (i + 1 >= args.size()) throw UsageError{"option " + name + " needs a value"};
        value = args[++i];
      }
      parsed.options.emplace_back(name, value);
    } else {
      throw UsageError{"unknown option " + a};
    }
  }
  return parsed;
}

std::optional<std::string> Option(const Arguments& a, const std::string& name) {
  std::optional<std::string> value;
  for (const auto& [key, v] : a.options)
    if (key == name) value = v;
  return value;
}

void PrintWarnings(CommandIo& io, const std::vector<Warning>& warnings) {
  for (const Warning& w : warnings) io.writeError(std::string(kProgram) + ": " + w.Line() + "\n");
}

std::string DosMessage(const platform::DosError& error) {
  std::string message = platform::ErrorText(error.Number());
  if (!error.Detail().empty()) message += " (" + error.Detail() + ")";
  return message;
}

int Export(const std::vector<std::string>& args, platform::Host& host,
           const platform::FsSettings& settings, CommandIo& io) {
  const Arguments a = ParseArguments(args, 1, {"--public-only"},
                                     {"--format", "--keyword", "-o", "--output", "--vdir"});
  if (a.positional.size() != 1) throw UsageError{"export takes one DATADIR"};
  ExportOptions options;
  const std::string format = Option(a, "--format").value_or("vcard4");
  if (format == "vcard4" || format == "vcard")
    options.format = Format::kVcard4;
  else if (format == "vcard3")
    options.format = Format::kVcard3;
  else if (format == "csv")
    options.format = Format::kCsv;
  else if (format == "mutt-aliases")
    options.format = Format::kMuttAliases;
  else
    throw UsageError{"unknown export format " + format};
  options.publicOnly = Option(a, "--public-only").has_value();
  if (auto keyword = Option(a, "--keyword")) options.keyword = ToPcText(*keyword).bytes;
  std::optional<std::string> output = Option(a, "-o");
  if (!output) output = Option(a, "--output");
  const std::optional<std::string> vdir = Option(a, "--vdir");
  if (output && vdir) throw UsageError{"-o and --vdir cannot be given together"};
  if (vdir && options.format != Format::kVcard4 && options.format != Format::kVcard3)
    throw UsageError{"--vdir writes vCards: --format vcard4 or vcard3"};

  Session session(host, settings, io);
  session.UseDataDirectory(a.positional[0]);
  std::vector<Warning> warnings;
  const auto records = SelectForExport(session.Contacts(a.positional[0]), options, warnings);
  PrintWarnings(io, warnings);

  ForeignFiles files(host);
  if (!vdir) {
    // The text goes out as it is made, a card or a row at a time, never held whole.
    const Format chosen = options.format;
    const ByteMaker make = [&](const std::function<void(std::string_view)>& put) {
      MakeExport(records, chosen, put);
    };
    if (output && *output != "-") {
      files.WriteWhole(*output, make);
    } else {
      // Standard output in pieces of a useful size, not one write a card.
      std::string pending;
      bool wrote = false;
      make([&](std::string_view piece) {
        pending += piece;
        if (pending.size() >= (1u << 20)) {
          io.writeOutput(pending);
          pending.clear();
          wrote = true;
        }
      });
      if (!pending.empty() || !wrote) io.writeOutput(pending);
    }
    return kOk;
  }
  if (!files.IsDirectory(*vdir)) throw Failure{*vdir + " is not a directory"};
  // The same cards as a sync makes, and only those it made are changed or deleted; what the
  // vdir changed waits for the next sync.
  SyncOptions sync;
  sync.scope = options;
  sync.exportOnly = true;
  sync.version = options.format == Format::kVcard3 ? VcardVersion::k3 : VcardVersion::k4;
  sync.newUid = io.newUid ? io.newUid : RandomUuid;
  IsoCodes isoCodes(ISO_CODES_JSON_DIR);
  const SyncPlan plan = SyncWithVdir(session.dir, host, *vdir, sync, false, isoCodes);
  PrintWarnings(io, plan.warnings);
  return kOk;
}

std::string Count(int n, const char* what) {
  return std::to_string(n) + " " + what;
}

std::string SideLine(const SideCounts& c) {
  return Count(c.added, "added") + ", " + Count(c.changed, "changed") + ", " +
         Count(c.deleted, "deleted");
}

int Sync(const std::vector<std::string>& args, platform::Host& host,
         const platform::FsSettings& settings, CommandIo& io) {
  const Arguments a =
      ParseArguments(args, 1, {"--public-only", "--dry-run"}, {"--keyword", "--prefer"});
  if (a.positional.size() != 2) throw UsageError{"sync takes DATADIR and VDIR"};
  SyncOptions options;
  options.scope.publicOnly = Option(a, "--public-only").has_value();
  if (auto keyword = Option(a, "--keyword")) options.scope.keyword = ToPcText(*keyword).bytes;
  const std::string prefer = Option(a, "--prefer").value_or("brindlow");
  if (prefer != "brindlow" && prefer != "vdir") throw UsageError{"--prefer takes brindlow or vdir"};
  options.preferVdir = prefer == "vdir";
  options.newUid = io.newUid ? io.newUid : RandomUuid;
  const bool dryRun = Option(a, "--dry-run").has_value();

  Session session(host, settings, io);
  session.UseDataDirectory(a.positional[0]);
  if (!session.fs.Exists(session.dir.DataFile(data::kContactsFile)))
    throw Failure{"no contact file (CONTACTS.DAT) in " + a.positional[0] + "; nothing done"};
  ForeignFiles files(host);
  const std::string& vdir = a.positional[1];
  if (!files.IsDirectory(vdir)) throw Failure{vdir + " is not a directory"};
  IsoCodes isoCodes(ISO_CODES_JSON_DIR);
  const SyncPlan plan = SyncWithVdir(session.dir, host, vdir, options, dryRun, isoCodes);
  PrintWarnings(io, plan.warnings);
  for (const std::string& line : plan.reports)
    io.writeError(std::string(kProgram) + ": " + line + "\n");
  if (dryRun) {
    std::string text;
    for (const std::string& line : plan.actions) text += "would " + line + "\n";
    io.writeOutput(TerminalSafe(text, true));
  }
  io.writeError(std::string(kProgram) + ": " + (dryRun ? "would sync: " : "synced: ") +
                "Brindlow " + SideLine(plan.brindlow) + "; vdir " + SideLine(plan.vdir) + "; " +
                Count(plan.conflicts, plan.conflicts == 1 ? "conflict" : "conflicts") +
                (dryRun ? "; nothing written" : "") + "\n");
  return kOk;
}

// Whether text holds "charset=" in any case: sought at each "=", which few lines hold.
bool NamesCharset(std::string_view text) {
  constexpr std::string_view kName = "charset";
  for (std::size_t at = text.find('=', kName.size()); at != std::string_view::npos;
       at = text.find('=', at + 1)) {
    // Compared in place: a file of cards has an "=" in most of its cards.
    const std::string_view before = text.substr(at - kName.size(), kName.size());
    if (std::equal(before.begin(), before.end(), kName.begin(), [](char a, char b) {
          return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
        }))
      return true;
  }
  return false;
}

bool LooksLikeVcard(std::string_view bytes, const std::string& name) {
  const std::string lower = AsciiLower(name);
  if (lower.ends_with(".vcf") || lower.ends_with(".vcard")) return true;
  if (lower.ends_with(".csv")) return false;
  std::size_t i = bytes.starts_with("\xEF\xBB\xBF") ? 3 : 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n')) ++i;
  return AsciiLower(bytes.substr(i, 11)) == "begin:vcard";
}

std::size_t CountCards(std::string_view bytes) {
  std::size_t cards = 0;
  for (std::size_t at = bytes.find(kBeginCard); at != std::string_view::npos;
       at = bytes.find(kBeginCard, at + 1))
    ++cards;
  return cards;
}

bool IsUtf16Marked(std::string_view bytes) {
  return bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF");
}

// What the bytes of a file tell as they pass, a piece at a time: whether it is in a legacy
// character set (bytes above 0x7F, none of them a UTF-8 sequence) and whether it names a
// CHARSET. Each piece is given with the bytes in front of it that the piece before ended
// with, where there are any, so that nothing sought is missed where two pieces meet.
class ByteWatch {
 public:
  // Bytes in front of a piece that are looked at again: too few to hold a card's opening line.
  static constexpr std::size_t kKept = kBeginCard.size() - 1;

  void Look(std::string_view text) {
    if (!charset_) charset_ = NamesCharset(text);
    for (std::size_t i = 0; !utf8_ && i < text.size(); ++i) {
      // ASCII eight bytes at a time: most files are nothing else.
      for (std::uint64_t word = 0; i + sizeof word <= text.size(); i += sizeof word) {
        std::memcpy(&word, text.data() + i, sizeof word);
        if ((word & 0x8080808080808080ULL) != 0) break;
      }
      if (i >= text.size()) break;
      if ((text[i] & 0x80) == 0) continue;
      high_ = true;
      char32_t cp = 0;
      const std::size_t length = Utf8SequenceLength(text, i, cp);
      if (length > 1) utf8_ = true;
      // A sequence cut by the piece's end is looked at again with the next.
      if (length == 0 && i + 4 > text.size()) break;
    }
  }
  bool Legacy() const { return high_ && !utf8_; }
  bool NamesACharset() const { return charset_; }

 private:
  bool high_ = false;
  bool utf8_ = false;
  bool charset_ = false;
};

// Room for a file's cards before they are read, as a vector that grows would hold them twice:
// all of them where the first piece is the whole file, else as many as its size holds at the
// first piece's rate, and a quarter more. Room not filled is never touched, and so costs no
// memory.
std::size_t CardsToExpect(std::string_view head, long long fileBytes) {
  const std::size_t inHead = CountCards(head);
  if (fileBytes <= static_cast<long long>(head.size()) || head.empty()) return inHead;
  const double rate = static_cast<double>(inHead) / static_cast<double>(head.size());
  return static_cast<std::size_t>(rate * static_cast<double>(fileBytes) * 1.25) + 16;
}

int Import(const std::vector<std::string>& args, platform::Host& host,
           const platform::FsSettings& settings, CommandIo& io) {
  const Arguments a =
      ParseArguments(args, 1, {"--public", "--personal", "--dry-run"}, {"--format"});
  if (a.positional.size() < 2) throw UsageError{"import takes DATADIR and at least one FILE"};
  const std::string format = Option(a, "--format").value_or("auto");
  if (format != "auto" && format != "vcard" && format != "csv")
    throw UsageError{"unknown import format " + format};
  if (Option(a, "--public") && Option(a, "--personal"))
    throw UsageError{"--public and --personal cannot be given together"};
  const DefaultVisibility visibility =
      Option(a, "--public") ? DefaultVisibility::kPublic : DefaultVisibility::kPersonal;
  const bool dryRun = Option(a, "--dry-run").has_value();

  Session session(host, settings, io);
  session.UseDataDirectory(a.positional[0]);

  // Every input is read and made into records before a data file is opened: a file that
  // cannot be read stops the import with nothing written. Cards become records as they are
  // read, and a file's text goes once read: a large file is never held as text, contacts and
  // records at once.
  ForeignFiles files(host);
  std::optional<IsoCodes> ownTables;
  IsoCodes& isoCodes = io.isoCodes ? *io.isoCodes : ownTables.emplace(ISO_CODES_JSON_DIR);
  std::vector<IncomingRecord> incoming;
  std::vector<Warning> warnings;
  const auto readInput = [&](const std::string& label, const std::string* path, std::string bytes) {
    std::vector<Warning> recordWarnings;
    const auto add = [&](IncomingContact&& c) {
      incoming.push_back(
          IncomingRecord{ToRecord(c, visibility, isoCodes, recordWarnings), std::move(c.source)});
    };
    const auto isVcard = [&](std::string_view text) {
      return format == "vcard" || (format == "auto" && LooksLikeVcard(text, label));
    };
    ReadResult read;
    bool streamed = false;
    if (path != nullptr) {
      // A large file of cards in UTF-8 (or with a CHARSET for each value that is not) is read
      // once, a piece at a time: its first piece tells its format, and the pieces as they pass
      // tell its character set.
      FilePieces pieces(host, *path);
      std::string head;
      pieces.Next(head);
      if (!IsUtf16Marked(head) && isVcard(head)) {
        const std::size_t incomingBefore = incoming.size();
        const std::size_t warningsBefore = recordWarnings.size();
        incoming.reserve(incoming.size() + CardsToExpect(head, pieces.Size()));
        ByteWatch watch;
        watch.Look(head);
        const MoreBytes more = [&](std::string& text) {
          if (!head.empty()) {
            text.append(head);
            std::string().swap(head);
            return true;
          }
          const std::size_t from = text.size();
          if (!pieces.Next(text)) return false;
          watch.Look(std::string_view(text).substr(from - std::min(from, ByteWatch::kKept)));
          return true;
        };
        read = ReadVcards(more, label, add);
        streamed = !watch.Legacy() || watch.NamesACharset();
        if (!streamed) {
          // Windows-1252 after all, which only the whole file could tell: read again as such.
          incoming.erase(incoming.begin() + static_cast<std::ptrdiff_t>(incomingBefore),
                         incoming.end());
          recordWarnings.erase(recordWarnings.begin() + static_cast<std::ptrdiff_t>(warningsBefore),
                               recordWarnings.end());
        }
      }
    }
    if (!streamed) {
      if (path != nullptr) bytes = files.Read(*path);
      bytes = FromUtf16IfMarked(std::move(bytes));
      const bool vcard = isVcard(bytes);
      // A 2.1 card's CHARSET names the set of its values, which are converted one by one.
      if (!vcard || !NamesCharset(bytes)) bytes = FromWindows1252IfLegacy(std::move(bytes));
      if (vcard) incoming.reserve(incoming.size() + CountCards(bytes));
      read = vcard ? ReadVcards(bytes, label, add) : ReadCsv(bytes, label);
    }
    std::string().swap(bytes);
    if (!read.refusal.empty()) throw Failure{label + ": " + read.refusal};
    warnings.insert(warnings.end(), read.warnings.begin(), read.warnings.end());
    incoming.reserve(incoming.size() + read.contacts.size());
    for (IncomingContact& c : read.contacts) add(std::move(c));
    warnings.insert(warnings.end(), recordWarnings.begin(), recordWarnings.end());
  };
  for (std::size_t k = 1; k < a.positional.size(); ++k) {
    const std::string& name = a.positional[k];
    if (name == "-") {
      readInput("-", nullptr, io.readStandardInput());
    } else if (files.IsDirectory(name)) {
      for (const std::string& entry : files.List(name, ".vcf"))
        readInput(JoinPath(name, entry), nullptr, files.Read(JoinPath(name, entry)));
    } else {
      readInput(name, &name, {});
    }
  }
  PrintWarnings(io, warnings);
  if (incoming.empty()) throw Failure{"no contacts in the given files"};

  const ImportOutcome outcome = ImportRecords(session.dir, std::move(incoming), dryRun);
  for (const std::string& s : outcome.skipped)
    io.writeError(std::string(kProgram) + ": skipped " + TerminalSafe(s) + "\n");
  if (dryRun) {
    std::string report;
    for (const std::string& s : outcome.added) report += "would add " + TerminalSafe(s) + "\n";
    for (const std::string& k : outcome.newKeywords)
      report += "would add keyword " + TerminalSafe(ToUtf8(k)) + "\n";
    report += std::to_string(outcome.added.size()) + " to add, " +
              std::to_string(outcome.skipped.size()) + " to skip; nothing written\n";
    io.writeOutput(report);
  } else {
    io.writeOutput(std::to_string(outcome.added.size()) + " added, " +
                   std::to_string(outcome.skipped.size()) + " skipped, " +
                   std::to_string(outcome.newKeywords.size()) + " new keywords\n");
  }
  return kOk;
}

int Query(const std::vector<std::string>& args, platform::Host& host,
          const platform::FsSettings& settings, CommandIo& io) {
  const Arguments a = ParseArguments(args, 1, {}, {});
  if (a.positional.size() != 2) throw UsageError{"query takes DATADIR and TEXT"};
  Session session(host, settings, io);
  session.UseDataDirectory(a.positional[0]);
  int matches = 0;
  io.writeOutput(
      MuttQuery(session.Contacts(a.positional[0]), ToPcText(a.positional[1]).bytes, matches));
  return matches > 0 ? kOk : kFailed;
}

}  // namespace

std::string UsageText() {
  return "Usage:\n"
         "  brindlow-convert export [--format vcard4|vcard3|csv|mutt-aliases] [--public-only]\n"
         "                          [--keyword WORD] [-o FILE | --vdir DIR] DATADIR\n"
         "  brindlow-convert import [--format auto|vcard|csv] [--public | --personal]\n"
         "                          [--dry-run] DATADIR FILE...\n"
         "  brindlow-convert sync   [--public-only] [--keyword WORD] [--prefer brindlow|vdir]\n"
         "                          [--dry-run] DATADIR VDIR\n"
         "  brindlow-convert query  DATADIR TEXT\n"
         "  brindlow-convert --help | --version\n"
         "\n"
         "Moves Brindlow's contacts (CONTACTS.DAT and KEYWORDS.DAT in DATADIR) to and from\n"
         "vCard 4.0/3.0 (reads 2.1 too), CSV and the mail client.\n"
         "\n"
         "export   writes every contact to standard output, to FILE (-o), or one .vcf file\n"
         "         per contact to DIR (--vdir: as sync does, but only Brindlow's side goes\n"
         "         out). --public-only leaves out personal contacts and keywords;\n"
         "         --keyword exports only the contacts that hold WORD.\n"
         "import   adds the contacts of each FILE (- is standard input, a directory is\n"
         "         every *.vcf in it); a contact whose names the file already holds is\n"
         "         skipped (one without names: when the file holds the same record).\n"
         "         Cards without a CLASS are personal unless --public is given.\n"
         "         --dry-run reports what would be added and writes nothing.\n"
         "sync     keeps DATADIR and the vdir VDIR in step both ways: what changed on one\n"
         "         side since the last sync goes to the other; a field changed on both is\n"
         "         a conflict, Brindlow's kept unless --prefer vdir; only cards that sync\n"
         "         made are changed or deleted. --dry-run shows what would be done.\n"
         "query    mutt's query_command: address, name and organization of each contact\n"
         "         with an e-mail address that matches TEXT.\n"
         "\n"
         "Exit status: 0 done, 1 nothing could be done (no data file changed), 2 usage error.\n";
}

int RunConvert(const std::vector<std::string>& args, platform::Host& host,
               const platform::FsSettings& settings, CommandIo& given) {
  // Every message names what came from outside (a file, an option, a card): none of it
  // reaches the terminal as a control. What export writes is data, and goes out as it is.
  CommandIo io = given;
  io.writeError = [&given](std::string_view text) { given.writeError(TerminalSafe(text, true)); };
  try {
    if (args.empty()) throw UsageError{"no command given"};
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
      io.writeOutput(UsageText());
      return kOk;
    }
    if (command == "--version") {
      io.writeOutput(std::string(kProgram) + " " + std::string(version::kVersion) + "\n");
      return kOk;
    }
    if (command == "export") return Export(args, host, settings, io);
    if (command == "import") return Import(args, host, settings, io);
    if (command == "query") return Query(args, host, settings, io);
    if (command == "sync") return Sync(args, host, settings, io);
    throw UsageError{"unknown command " + command};
  } catch (const UsageError& error) {
    io.writeError(std::string(kProgram) + ": " + error.message + "\nTry '" + std::string(kProgram) +
                  " --help'.\n");
    return kUsage;
  } catch (const Failure& failure) {
    io.writeError(std::string(kProgram) + ": " + failure.message + "\n");
  } catch (const ForeignFileError& error) {
    io.writeError(std::string(kProgram) + ": " + error.what() + "\n");
  } catch (const platform::DosError& error) {
    const std::string refused = platform::RefusalText(error);
    io.writeError(std::string(kProgram) + ": " +
                  (refused.empty() ? DosMessage(error) + "\n" : refused));
  }
  return kFailed;
}

}  // namespace convert
