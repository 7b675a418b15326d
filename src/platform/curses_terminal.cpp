#include "platform/curses_terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <term.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <exception>
#include <map>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "platform/code_page.h"
#include "platform/curses_cells.h"
#include "platform/curses_keys.h"
#include "platform/ending_signals.h"
#include "platform/terminal_size.h"

// term.h defines macros named after terminfo capabilities (lines, columns, ...).
#undef lines
#undef columns

namespace platform {

namespace {

// The numeric keypad in application mode, as VT100-style terminals send it.
struct KeypadKey {
  const char* sequence;
  char32_t ch;
};
constexpr std::array<KeypadKey, 18> kKeypadKeys{{
    {"\033OM", U'\r'},
    {"\033Op", U'0'},
    {"\033Oq", U'1'},
    {"\033Or", U'2'},
    {"\033Os", U'3'},
    {"\033Ot", U'4'},
    {"\033Ou", U'5'},
    {"\033Ov", U'6'},
    {"\033Ow", U'7'},
    {"\033Ox", U'8'},
    {"\033Oy", U'9'},
    {"\033Oj", U'*'},
    {"\033Ok", U'+'},
    {"\033Ol", U','},
    {"\033Om", U'-'},
    {"\033On", U'.'},
    {"\033Oo", U'/'},
    {"\033OX", U'='},
}};
// Key codes of our own for them, above every code that ncurses gives out.
constexpr int kKeypadCodeBase = KEY_MAX + 1;

using SteadyClock = std::chrono::steady_clock;

// While the polling program does long work, the screen is shown at most this often.
constexpr auto kPollPresentInterval = std::chrono::milliseconds(33);
constexpr int kEscDelayMs = 25;

// --- The way back, for exits that skip the destructor ---------------------------------------
// Everything a signal handler needs is captured before: the terminal modes found at start and
// the terminfo strings that undo what ncurses switched on. The handler only calls write(2),
// tcsetattr(3), signal(2) and raise(3), which are async-signal-safe.

struct termios gSavedModes {};
volatile sig_atomic_t gHaveModes = 0;
// The modes the program runs in, and what puts the screen back after a stop (Ctrl+Z).
struct termios gProgramModes {};
volatile sig_atomic_t gHaveProgramModes = 0;
volatile sig_atomic_t gCursorShown = 0;
volatile sig_atomic_t gResumed = 0;
struct sigaction gPreviousStopAction {};
volatile sig_atomic_t gArmed = 0;
pid_t gOwner = 0;  // a forked child (a printer command) must not restore our terminal
struct Sequence {
  std::array<char, 256> bytes{};
  std::size_t length = 0;
};
Sequence gResetSequence;
// The window's own size, sent at the end when the program asked for a larger one.
Sequence gRestoreSize;
// Back from a stop: the alternate screen and the keypad mode, the cursor hidden or shown.
Sequence gResumeHidden;
Sequence gResumeShown;
std::array<struct sigaction, kEndingSignals.size()> gPreviousActions{};
std::terminate_handler gPreviousTerminate = nullptr;
bool gExitHookInstalled = false;

void GiveTheSizeBack() noexcept {
  if (gRestoreSize.length == 0) return;
  [[maybe_unused]] const auto written =
      write(STDOUT_FILENO, gRestoreSize.bytes.data(), gRestoreSize.length);
  gRestoreSize.length = 0;
}

void EmergencyRestore() noexcept {
  if (!gArmed || getpid() != gOwner) return;
  gArmed = 0;
  if (gResetSequence.length > 0) {
    [[maybe_unused]] const auto written =
        write(STDOUT_FILENO, gResetSequence.bytes.data(), gResetSequence.length);
  }
  if (gHaveModes) tcsetattr(STDOUT_FILENO, TCSANOW, &gSavedModes);
  GiveTheSizeBack();
}

extern "C" void OnStopSignal(int signalNumber);

void InstallStopHandler() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
}

// Ctrl+Z: the terminal goes back to the user as at the end, the process stops; after fg the
// program's modes and screen come back. ncurses' own handler would throw away the keys typed
// meanwhile, so this one is ours. Only async-signal-safe calls; the screen itself is sent
// again by the terminal's next present, outside the handler.
extern "C" void OnStopSignal(int signalNumber) {
  const int savedErrno = errno;
  const bool ours = gArmed && getpid() == gOwner;
  if (ours) {
    if (gResetSequence.length > 0) {
      [[maybe_unused]] const auto written =
          write(STDOUT_FILENO, gResetSequence.bytes.data(), gResetSequence.length);
    }
    if (gHaveModes) tcsetattr(STDOUT_FILENO, TCSADRAIN, &gSavedModes);
  }
  signal(signalNumber, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, signalNumber);
  raise(signalNumber);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // the process stops here until fg
  InstallStopHandler();
  if (ours && gArmed) {
    if (gHaveProgramModes) tcsetattr(STDOUT_FILENO, TCSADRAIN, &gProgramModes);
    const Sequence& resume = gCursorShown ? gResumeShown : gResumeHidden;
    if (resume.length > 0) {
      [[maybe_unused]] const auto written =
          write(STDOUT_FILENO, resume.bytes.data(), resume.length);
    }
    gResumed = 1;
  }
  errno = savedErrno;
}

extern "C" void OnEndingSignal(int signalNumber) {
  const int savedErrno = errno;
  EmergencyRestore();
  // The signal is blocked while its handler runs; with the default action restored it ends the
  // process as soon as the handler returns, with the status a shell expects.
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
  errno = savedErrno;
}

extern "C" void OnExit() {
  EmergencyRestore();
}

void OnTerminate() {
  EmergencyRestore();
  if (gPreviousTerminate != nullptr) gPreviousTerminate();
  std::abort();
}

// Whether the terminal's description has cursor addressing. setupterm reads the description
// only; nothing reaches the terminal.
bool CanAddressTheCursor() {
  int status = 0;
  if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) return false;
  const char* cup = tigetstr(const_cast<char*>("cup"));
  const bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return addressable;
}

// Appends a terminfo string, without the padding marks ($<5>) that only tputs understands.
void AppendCapability(Sequence& sequence, const char* name) {
  const char* value = tigetstr(const_cast<char*>(name));
  if (value == nullptr || value == reinterpret_cast<char*>(-1)) return;
  for (std::string_view text(value); !text.empty();) {
    if (text.starts_with("$<")) {
      const auto end = text.find('>');
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
      continue;
    }
    if (sequence.length + 1 >= sequence.bytes.size()) return;
    sequence.bytes[sequence.length++] = text.front();
    text.remove_prefix(1);
  }
}

void ArmEmergencyRestore() {
  gResetSequence.length = 0;
  // Attributes off, cursor back, keypad back to its normal mode, the normal screen back.
  for (const char* capability : {"sgr0", "cnorm", "rmkx", "rmcup"})
    AppendCapability(gResetSequence, capability);
  gResumeHidden.length = 0;
  gResumeShown.length = 0;
  for (const char* capability : {"smcup", "smkx", "civis"})
    AppendCapability(gResumeHidden, capability);
  for (const char* capability : {"smcup", "smkx", "cnorm"})
    AppendCapability(gResumeShown, capability);
  gOwner = getpid();
  gArmed = 1;
}

void InstallEndingHandlers() {
  struct sigaction action {};
  action.sa_handler = OnEndingSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    sigaction(kEndingSignals[i], &action, &gPreviousActions[i]);
  sigaction(SIGTSTP, nullptr, &gPreviousStopAction);
  // A shell without job control starts us with Ctrl+Z ignored; it stays so.
  if (gPreviousStopAction.sa_handler != SIG_IGN) InstallStopHandler();
  // A write beyond the file size limit is a full disk to the program, not its end.
  signal(SIGXFSZ, SIG_IGN);
  gPreviousTerminate = std::set_terminate(OnTerminate);
  if (!gExitHookInstalled) gExitHookInstalled = std::atexit(OnExit) == 0;
}

void RemoveEndingHandlers() {
  for (std::size_t i = 0; i < kEndingSignals.size(); ++i)
    sigaction(kEndingSignals[i], &gPreviousActions[i], nullptr);
  sigaction(SIGTSTP, &gPreviousStopAction, nullptr);
  std::set_terminate(gPreviousTerminate);
}

// How a PC byte is drawn: a wide character and the attributes it needs (the alternate
// character set for line drawing outside a UTF-8 locale).
struct Glyph {
  wchar_t wc = L' ';
  attr_t attrs = A_NORMAL;
};

}  // namespace

struct CursesTerminal::Impl {
  explicit Impl(const Screen& s) : screen(s) {}

  const Screen& screen;
  SCREEN* term = nullptr;
  WINDOW* input = nullptr;  // a pad: wgetch never refreshes a pad, so it cannot draw over us
  bool active = false;
  bool gone = false;
  int colors = 0;
  std::array<Glyph, 256> glyphs{};
  std::map<std::pair<int, int>, short> pairs;
  short nextPair = 1;  // pair 0 is the terminal's fixed default

  std::array<std::array<Cell, kCols>, kRows> shadow{};
  bool shadowValid = false;
  std::uint64_t presentedVersion = 0;
  bool cursorVisible = false;
  std::pair<int, int> presentedCursor{0, 0};  // row and column, while visible
  bool tooSmall = false;
  SteadyClock::time_point lastPresent{};
  int suspectReads = 0;
  std::deque<Key> lookahead;
  std::size_t kept = 0;  // keys given back, at the front of lookahead

  void Start();
  void BuildGlyphs();
  void AskForTheSize();
  short PairFor(const curses::CellLook& look);
  void DrawCell(int row, int col, const Cell& cell);
  void ShowSizeNote();
  void Present(bool force);
  void Resized();
  bool InputEnded(bool early);
  // allowQuit: a wait for a person, where Esc at the size note ends the program.
  std::optional<Key> NextKey(std::optional<SteadyClock::time_point> deadline, bool allowQuit);
  bool AltFollows(curses::Input& decoded);
  [[noreturn]] void Gone();
};

void CursesTerminal::Impl::Start() {
  // A terminal that cannot put the cursor at a row and column (TERM=dumb, a printing
  // terminal) would show a blank screen and take keys blind: refused as an unknown one is,
  // before anything is sent to it.
  const char* name = std::getenv("TERM");
  if (!CanAddressTheCursor()) {
    throw std::runtime_error(std::string("cannot use the terminal \"") +
                             (name != nullptr ? name : "") + "\"");
  }
  gHaveModes = tcgetattr(STDOUT_FILENO, &gSavedModes) == 0 ? 1 : 0;
  // Ours before ncurses starts, so that it does not install handlers of its own for these.
  InstallEndingHandlers();
  term = newterm(nullptr, stdout, stdin);
  if (term == nullptr) {
    RemoveEndingHandlers();
    throw std::runtime_error(std::string("cannot use the terminal \"") +
                             (name != nullptr ? name : "") + "\"");
  }
  set_term(term);
  ArmEmergencyRestore();
  active = true;

  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  // Ctrl+C is a key of the PC (code 3), which every screen treats as it treats any key that it
  // does not know; the terminal must not turn it into the end of the program. Ctrl+Z still
  // suspends, and a signal sent from outside still ends the program.
  struct termios modes {};
  if (tcgetattr(STDOUT_FILENO, &modes) == 0) {
    modes.c_cc[VINTR] = _POSIX_VDISABLE;
    if (tcsetattr(STDOUT_FILENO, TCSANOW, &modes) == 0) def_prog_mode();
    gProgramModes = modes;
    gHaveProgramModes = 1;
  }
  leaveok(stdscr, TRUE);
  curs_set(0);
  // A lone Esc is a key of its own here; ncurses' default of a second feels like a hang.
  if (std::getenv("ESCDELAY") == nullptr) set_escdelay(kEscDelayMs);

  input = newpad(1, 1);
  keypad(input, TRUE);
  // Turning the function keys on also puts the numeric keypad into application mode, where it
  // sends Enter, its digits and signs as escape sequences that few terminal descriptions list;
  // taught to ncurses here, they come back as the keys they are.
  for (std::size_t i = 0; i < kKeypadKeys.size(); ++i)
    define_key(kKeypadKeys[i].sequence, kKeypadCodeBase + static_cast<int>(i));

  if (has_colors()) {
    start_color();
    colors = COLORS;
  }
  BuildGlyphs();
  AskForTheSize();
}

// A window smaller than the screen: once, at start, the terminal is asked to grow to 80x25
// where it is known to understand the request (never to shrink: a taller or wider window keeps
// its rows or columns). It answers, if at all, with a resize like any other, and is asked at
// the end to take its own size again.
void CursesTerminal::Impl::AskForTheSize() {
  if (LINES >= kRows && COLS >= kCols) return;
  const char* name = std::getenv("TERM");
  const bool multiplexer = std::getenv("TMUX") != nullptr || std::getenv("STY") != nullptr;
  if (!curses::AcceptsSizeRequest(name != nullptr ? name : "",
                                  std::getenv("VTE_VERSION") != nullptr, multiplexer))
    return;
  const curses::WindowSize own{LINES, COLS};
  const std::string request = curses::SizeRequest(curses::GrownSize(own));
  const std::string giveBack = curses::SizeRequest(own);
  std::fflush(stdout);  // ncurses' own output first
  [[maybe_unused]] const auto written = write(STDOUT_FILENO, request.data(), request.size());
  if (giveBack.size() <= gRestoreSize.bytes.size()) {
    std::copy(giveBack.begin(), giveBack.end(), gRestoreSize.bytes.begin());
    gRestoreSize.length = giveBack.size();
  }
}

void CursesTerminal::Impl::BuildGlyphs() {
  const char* codeset = nl_langinfo(CODESET);
  const bool utf8 = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t cp = CodePageToUnicode(static_cast<std::uint8_t>(byte));
    Glyph& glyph = glyphs[byte];
    const auto wide = static_cast<wchar_t>(cp);
    if (utf8 && wcwidth(wide) == 1) {
      glyph.wc = wide;
    } else if (cp >= 0x20 && cp < 0x7F) {
      glyph.wc = static_cast<wchar_t>(cp);
    } else if (const auto letter = curses::AcsLetter(cp)) {
      const chtype acs = NCURSES_ACS(*letter);
      glyph.wc = static_cast<wchar_t>(acs & A_CHARTEXT);
      glyph.attrs = static_cast<attr_t>(acs & A_ATTRIBUTES);
    } else if (std::array<char, MB_LEN_MAX> buffer{};
               !utf8 && wctomb(buffer.data(), wide) > 0 && wcwidth(wide) == 1) {
      glyph.wc = wide;  // the locale's own character set has it (Latin-1 letters, say)
    } else {
      glyph.wc = static_cast<wchar_t>(curses::AsciiStandIn(cp));
    }
  }
}

short CursesTerminal::Impl::PairFor(const curses::CellLook& look) {
  if (colors == 0) return 0;
  const auto key = std::make_pair(look.fg, look.bg);
  if (const auto found = pairs.find(key); found != pairs.end()) return found->second;
  // Pairs are made as combinations come into use; a terminal with few pairs shows the rest in
  // its default colours rather than recolouring what is already on the screen.
  if (nextPair >= COLOR_PAIRS) return 0;
  const short pair = nextPair++;
  init_pair(pair, static_cast<short>(look.fg), static_cast<short>(look.bg));
  pairs.emplace(key, pair);
  return pair;
}

void CursesTerminal::Impl::DrawCell(int row, int col, const Cell& cell) {
  const auto look = curses::LookFor(cell.fg, cell.bg, colors);
  const Glyph& glyph = glyphs[cell.ch];
  attr_t attrs = glyph.attrs;
  if (look.bold) attrs |= A_BOLD;
  if (look.reverse) attrs |= A_REVERSE;
  const std::array<wchar_t, 2> text = {glyph.wc, L'\0'};
  cchar_t cc{};
  // The pair goes through setcchar's own argument: COLOR_PAIR() in the attributes keeps only
  // eight bits, and sixteen by sixteen colours need pairs up to 256.
  setcchar(&cc, text.data(), attrs, PairFor(look), nullptr);
  // The n-string form does not move the cursor, so the bottom right cell does not scroll.
  mvwadd_wchnstr(stdscr, row, col, &cc, 1);
}

void CursesTerminal::Impl::ShowSizeNote() {
  werase(stdscr);
  const std::string size = std::to_string(kCols) + "x" + std::to_string(kRows);
  const std::string sentences[] = {
      "Brindlow needs a terminal of at least " + size + "; this one is " + std::to_string(COLS) +
          "x" + std::to_string(LINES) + ".",
      "Enlarge the window to at least " + size + ", or press Esc to quit."};
  // Each sentence on rows of its own, broken between words for a narrow window.
  int row = 0;
  for (const std::string& sentence : sentences) {
    for (const std::string& line : curses::WrapWords(sentence, COLS)) {
      if (row >= LINES) break;
      mvwaddnstr(stdscr, row++, 0, line.c_str(), static_cast<int>(line.size()));
    }
  }
  wnoutrefresh(stdscr);
  doupdate();
  shadowValid = false;
}

void CursesTerminal::Impl::Present(bool force) {
  if (!active) return;
  if (gResumed) {
    // Back from a stop: the terminal showed the shell meanwhile, so everything goes again.
    gResumed = 0;
    clearok(curscr, TRUE);
    shadowValid = false;
    force = true;
  }
  if (LINES < kRows || COLS < kCols) {
    if (!tooSmall || force) ShowSizeNote();
    tooSmall = true;
    return;
  }
  if (tooSmall) {
    tooSmall = false;
    werase(stdscr);
    shadowValid = false;
  }
  const std::uint64_t version = screen.Version();
  // A cursor waiting to wrap behind column 80 shows in column 80.
  const std::pair<int, int> cursor{screen.Row(), std::min(screen.Col(), kCols)};
  if (shadowValid && version == presentedVersion && !force &&
      (!cursorVisible || cursor == presentedCursor))
    return;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const Cell& cell = screen.At(row + 1, col + 1);
      if (shadowValid && shadow[row][col] == cell) continue;
      DrawCell(row, col, cell);
      shadow[row][col] = cell;
    }
  }
  shadowValid = true;
  presentedVersion = version;
  if (cursorVisible) {
    wmove(stdscr, cursor.first - 1, cursor.second - 1);
    presentedCursor = cursor;
  }
  wnoutrefresh(stdscr);
  doupdate();
  lastPresent = SteadyClock::now();
}

void CursesTerminal::Impl::Resized() {
  // ncurses has already resized stdscr when it reports the resize key; the terminal may have
  // scrambled what it showed, so everything is sent again.
  werase(stdscr);
  clearok(curscr, TRUE);
  shadowValid = false;
  Present(true);
}

// ncurses reports a failed read as ERR, like a timeout. A terminal that hung up says so in
// poll(); input that is readable and yet yields nothing, time after time, is at its end.
bool CursesTerminal::Impl::InputEnded(bool early) {
  struct pollfd fd {};
  fd.fd = STDIN_FILENO;
  fd.events = POLLIN;
  if (poll(&fd, 1, 0) < 0) return false;
  if ((fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
  if (early && (fd.revents & POLLIN) != 0) return ++suspectReads >= 3;
  return false;
}

void CursesTerminal::Impl::Gone() {
  gone = true;
  throw TerminalGone();
}

// Alt with a key reaches a terminal as Esc and that key at once; a lone Esc has nothing behind
// it. Whatever else follows is left for the next read.
bool CursesTerminal::Impl::AltFollows(curses::Input& decoded) {
  wtimeout(input, 0);
  wint_t next = 0;
  const int status = wget_wch(input, &next);
  if (status == OK && next >= 0x20 && next != 0x7F) {
    decoded = curses::DecodeAltCharacter(static_cast<char32_t>(next));
    return true;
  }
  if (status == OK) unget_wch(static_cast<wchar_t>(next));
  if (status == KEY_CODE_YES) ungetch(static_cast<int>(next));
  return false;
}

std::optional<Key> CursesTerminal::Impl::NextKey(std::optional<SteadyClock::time_point> deadline,
                                                 bool allowQuit) {
  if (gone) Gone();
  for (;;) {
    // Keys typed while the note hid the screen, once the screen is back.
    if (!tooSmall && !lookahead.empty()) {
      const Key key = lookahead.front();
      lookahead.pop_front();
      if (kept > 0) --kept;
      return key;
    }
    if (tooSmall && allowQuit &&
        std::find(lookahead.begin(), lookahead.end(), keys::kEsc) != lookahead.end())
      throw QuitRequested();
    int timeoutMs = -1;
    if (deadline) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - SteadyClock::now());
      timeoutMs = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
    wtimeout(input, timeoutMs);
    wint_t ch = 0;
    errno = 0;
    const int status = wget_wch(input, &ch);
    if (status == ERR) {
      const bool interrupted = errno == EINTR;
      if (gResumed) Present(false);
      const bool early = !deadline || SteadyClock::now() + std::chrono::milliseconds(2) < *deadline;
      if (!interrupted && InputEnded(early)) Gone();
      if (deadline && SteadyClock::now() >= *deadline) return std::nullopt;
      continue;
    }
    suspectReads = 0;
    curses::Input decoded;
    if (status == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        Resized();
        continue;
      }
      const int code = static_cast<int>(ch);
      if (code >= kKeypadCodeBase &&
          code < kKeypadCodeBase + static_cast<int>(kKeypadKeys.size())) {
        decoded = curses::DecodeCharacter(
            kKeypadKeys[static_cast<std::size_t>(code - kKeypadCodeBase)].ch);
      } else {
        const char* name = keyname(code);
        decoded = curses::DecodeKeyName(name != nullptr ? name : "");
      }
    } else if (ch == 0x1B && AltFollows(decoded)) {
      if (decoded.kind != curses::InputKind::kKey) continue;
    } else {
      decoded = curses::DecodeCharacter(static_cast<char32_t>(ch));
    }
    if (decoded.kind == curses::InputKind::kRefused) {
      beep();
      continue;
    }
    // Keys typed while the note about the size hides the screen would act unseen: they wait
    // for the screen to come back, except Esc, which the note offers as the way out.
    if (decoded.kind == curses::InputKind::kKey && tooSmall) {
      if (allowQuit && decoded.key == keys::kEsc) throw QuitRequested();
      lookahead.push_back(decoded.key);
      continue;
    }
    if (decoded.kind == curses::InputKind::kKey) return decoded.key;
  }
}

CursesTerminal::CursesTerminal(const Screen& screen) : impl_(std::make_unique<Impl>(screen)) {
  impl_->Start();
}

CursesTerminal::~CursesTerminal() {
  Shutdown();
}

void CursesTerminal::Shutdown() {
  if (!impl_->active) return;
  impl_->active = false;
  delwin(impl_->input);
  impl_->input = nullptr;
  endwin();
  delscreen(impl_->term);
  impl_->term = nullptr;
  gArmed = 0;
  std::fflush(stdout);
  GiveTheSizeBack();
  RemoveEndingHandlers();
}

void CursesTerminal::KeepForLater(Key key) {
  impl_->lookahead.insert(impl_->lookahead.begin() + static_cast<std::ptrdiff_t>(impl_->kept++),
                          key);
}

std::optional<Key> CursesTerminal::PollKey() {
  if (!impl_->lookahead.empty() && !impl_->tooSmall) {
    const Key key = impl_->lookahead.front();
    impl_->lookahead.pop_front();
    if (impl_->kept > 0) --impl_->kept;
    return key;
  }
  if (!impl_->active) return std::nullopt;
  if (impl_->screen.Version() != impl_->presentedVersion &&
      SteadyClock::now() - impl_->lastPresent >= kPollPresentInterval)
    impl_->Present(false);
  return impl_->NextKey(SteadyClock::now(), false);
}

Key CursesTerminal::ReadKey() {
  if (!impl_->lookahead.empty() && !impl_->tooSmall) {
    impl_->Present(false);
    const Key key = impl_->lookahead.front();
    impl_->lookahead.pop_front();
    if (impl_->kept > 0) --impl_->kept;
    return key;
  }
  if (!impl_->active) throw TerminalGone();
  impl_->Present(false);
  return *impl_->NextKey(std::nullopt, true);
}

void CursesTerminal::Pause(int delayMs) {
  if (!impl_->active) return;
  impl_->Present(false);
  if (!impl_->lookahead.empty() && !impl_->tooSmall) return;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(delayMs > 0 ? delayMs : 0);
  if (const auto key = impl_->NextKey(deadline, true)) impl_->lookahead.push_front(*key);
}

void CursesTerminal::Beep() {
  if (impl_->active) beep();
}

void CursesTerminal::Present() {
  impl_->Present(false);
}

void CursesTerminal::ShowCursor(bool visible) {
  if (impl_->cursorVisible == visible) return;
  impl_->cursorVisible = visible;
  if (impl_->active) {
    // Left where the last cell was drawn, the cursor would not stand at the insertion point.
    leaveok(stdscr, visible ? FALSE : TRUE);
    curs_set(visible ? 1 : 0);
    gCursorShown = visible ? 1 : 0;
  }
  impl_->Present(true);
}

std::string ScreenTranscript(const Screen& screen) {
  std::array<std::string, kRows> rows;
  int lastRow = 0;
  for (int row = 1; row <= kRows; ++row) {
    std::string text = screen.Text(row);
    for (char& c : text)
      if (c == '\0') c = ' ';
    text.erase(text.find_last_not_of(' ') + 1);
    if (!text.empty()) lastRow = row;
    rows[row - 1] = CodePageToUtf8(text);
  }
  std::string out;
  for (int row = 1; row <= lastRow; ++row) out += rows[row - 1] + "\n";
  return out;
}

}  // namespace platform
