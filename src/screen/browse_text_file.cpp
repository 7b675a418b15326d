#include "screen/browse_text_file.h"

#include <cstddef>
#include <string_view>

#include "platform/code_page.h"
#include "platform/dos_error.h"
#include "platform/error_text.h"
#include "platform/key.h"

namespace screen {

namespace {

constexpr int kLineWidth = 80;
constexpr int kTabWidth = 8;
constexpr int kTextFile = 1;
constexpr int kLineCopy = 2;
constexpr int kErrorPauseMs = 2000;

// A line as the screen shows it, at most kLineWidth cells: a tab goes on to the next column
// of the form 8k+1; every other byte, control codes included, is a glyph of the character set.
std::string Shown(std::string_view line) {
  std::string shown;
  for (char c : line) {
    if (shown.size() >= kLineWidth) break;
    if (c == '\t') {
      do shown.push_back(' ');
      while (shown.size() % kTabWidth != 0);
    } else {
      shown.push_back(c);
    }
  }
  if (shown.size() > kLineWidth) shown.resize(kLineWidth);
  return shown;
}

platform::FileName CopyName() {
  return platform::FileName::Private("temptext.$$$");
}

struct Window {
  long long top = 1;
  long long bottom = 1;
};

void DrawWindow(platform::Screen& s, platform::DosFs& fs, Window& window) {
  if (window.top < 1) window.top = 1;
  std::string buffer(kLineWidth, '\0');
  for (long long i = window.top; i <= window.bottom; ++i) {
    // Beyond the end of the copy the record reads as code 0: a blank row.
    fs.Get(kLineCopy, i, buffer);
    s.Locate(static_cast<int>(2 + (i - window.top)), 1);
    s.Print(buffer);
  }
}

// Moves the window by one key; false for a key the browser ignores.
bool Move(platform::Key key, Window& window, long long total, int pageSize) {
  namespace keys = platform::keys;
  auto firstPage = [&] {
    window.top = 1;
    window.bottom = pageSize;
  };
  if (key == keys::kHome) {
    firstPage();
  } else if (key == keys::kEnd) {
    window.top = total - pageSize + 1;
    window.bottom = total;
  } else if (key == keys::kPgDn) {
    window.top += pageSize;
    window.bottom += pageSize;
    if (window.bottom > total) {
      window.bottom = total;
      window.top = total - pageSize + 1;
    }
  } else if (key == keys::kPgUp) {
    window.top -= pageSize;
    window.bottom -= pageSize;
    if (window.top < 1) firstPage();
  } else if (key == keys::kDown) {
    // No limit: the window may go past the end of the text and show blank rows.
    ++window.top;
    ++window.bottom;
  } else if (key == keys::kUp) {
    --window.top;
    --window.bottom;
    if (window.top < 1) firstPage();
  } else {
    return false;
  }
  return true;
}

}  // namespace

void BrowseTextFile(platform::Screen& s, platform::Terminal& terminal, platform::DosFs& fs,
                    const platform::FileName& fileName, int pageSize) {
  Window window{1, pageSize};

  s.Color(15, 1);
  s.Cls();
  s.Color(15, 4);
  const std::string bar(kLineWidth, '\0');
  s.Locate(24, 1);
  s.Print(bar);
  s.Locate(25, 1);
  s.Print(bar);
  s.Locate(25, 1);
  s.Print(" Thistlebrooke FILE BROWSER      \x04 PGUP - PGDN - ARROWS - HOME - END - ESC \x04");

  platform::OwnErrorHandler handler(fs);
  try {
    const platform::FileName copyName = CopyName();
    fs.OpenInput(kTextFile, fileName);
    const std::string title = fs.LineInput(kTextFile);
    s.Locate(1, 1);
    s.Print(bar);
    s.Locate(1, 1);
    s.Print(Shown(title));
    s.Color(15, 1);

    // Started empty: what a browse that failed left behind is not part of this text.
    fs.OpenRandom(kLineCopy, copyName, kLineWidth, platform::TempFile::kFresh);
    long long recordNo = 1;
    while (!fs.Eof(kTextFile)) {
      std::string buffer = Shown(fs.LineInput(kTextFile));
      buffer.resize(kLineWidth, ' ');
      fs.Put(kLineCopy, recordNo, buffer);
      ++recordNo;
    }
    fs.Close(kTextFile);
    const long long total = fs.RecordCount(kLineCopy);

    DrawWindow(s, fs, window);
    // Nothing else runs meanwhile, so the browser waits for a key rather than polling.
    for (;;) {
      platform::Key key = terminal.ReadKey();
      key.code = platform::UpperCase(key.code);
      if (key == platform::keys::kEsc) break;
      if (Move(key, window, total, pageSize)) DrawWindow(s, fs, window);
    }
    fs.CloseAll();
    fs.Kill(copyName);
    s.Cls();
  } catch (const platform::DosError& error) {
    try {
      fs.CloseAll();
    } catch (const platform::DosError&) {
      // Every file is closed all the same; the first error is the one to report.
    }
    terminal.Beep();
    s.Locate(12, 20);
    s.PrintLine(platform::ErrorText(error.Number()) + ": " + fileName.Text());
    terminal.Pause(kErrorPauseMs);
  }
}

}  // namespace screen
