#include "screen/line_input.h"

#include "platform/key.h"

namespace screen {

namespace {

namespace keys = platform::keys;

struct EditorStyle {
  char erase = ' ';  // what an erased cell shows
  bool newLineAtEnd = true;
};

// The text cursor shows while a line is typed, and hides again however the typing ends.
class CursorShown {
 public:
  explicit CursorShown(platform::Terminal& terminal) : terminal_(terminal) {
    terminal_.ShowCursor(true);
  }
  ~CursorShown() { terminal_.ShowCursor(false); }
  CursorShown(const CursorShown&) = delete;
  CursorShown& operator=(const CursorShown&) = delete;

 private:
  platform::Terminal& terminal_;
};

class LineEditor {
 public:
  LineEditor(shell::App& app, EditorStyle style)
      : app_(app),
        style_(style),
        row_(app.screen.Row()),
        // A cursor waiting to wrap behind column 80 edits in column 80.
        col_(app.screen.Col() > platform::kCols ? platform::kCols : app.screen.Col()),
        maxLength_(static_cast<std::size_t>(platform::kCols - col_ + 1)) {}

  std::string Run() {
    CursorShown cursor(app_.terminal);
    for (;;) {
      const platform::Key key = app_.terminal.ReadKey();
      if (key == keys::kEnter) break;
      if (!Edit(key)) app_.terminal.Beep();
      PlaceCursor();
    }
    if (style_.newLineAtEnd) {
      app_.screen.Locate(row_, platform::kCols);
      app_.screen.PrintLine();
    } else {
      cursor_ = line_.size();
      PlaceCursor();
    }
    return line_;
  }

 private:
  // False when the key has no use here.
  bool Edit(platform::Key key) {
    if (key.extended) return Move(key);
    if (key == keys::kBackspace) {
      if (cursor_ == 0) return true;
      --cursor_;
      Remove();
      return true;
    }
    if (key == keys::kEsc) {
      const std::size_t old = line_.size();
      line_.clear();
      cursor_ = 0;
      Redraw(0, old);
      return true;
    }
    if (key.code < 32 || key.code == 127) return false;
    // The end of the screen row ends what can be typed.
    if (line_.size() >= maxLength_) return false;
    line_.insert(cursor_, 1, static_cast<char>(key.code));
    Redraw(cursor_, line_.size());
    ++cursor_;
    return true;
  }

  bool Move(platform::Key key) {
    if (key == keys::kLeft) {
      if (cursor_ > 0) --cursor_;
    } else if (key == keys::kRight) {
      if (cursor_ < line_.size()) ++cursor_;
    } else if (key == keys::kHome) {
      cursor_ = 0;
    } else if (key == keys::kEnd) {
      cursor_ = line_.size();
    } else if (key == keys::kDelete) {
      if (cursor_ < line_.size()) Remove();
    } else {
      return false;
    }
    return true;
  }

  void Remove() {
    const std::size_t old = line_.size();
    line_.erase(cursor_, 1);
    Redraw(cursor_, old);
  }

  // Writes the line from position from on, and erases the cells up to the old length.
  void Redraw(std::size_t from, std::size_t oldLength) {
    auto& s = app_.screen;
    std::string text = line_.substr(from);
    if (oldLength > line_.size()) text.append(oldLength - line_.size(), style_.erase);
    if (text.empty()) return;
    s.Locate(row_, col_ + static_cast<int>(from));
    s.Print(text);
  }

  void PlaceCursor() {
    const int col = col_ + static_cast<int>(cursor_);
    app_.screen.Locate(row_, col > platform::kCols ? platform::kCols : col);
  }

  shell::App& app_;
  EditorStyle style_;
  int row_;
  int col_;
  std::size_t maxLength_;
  std::string line_;
  std::size_t cursor_ = 0;
};

}  // namespace

std::string ReadLine(shell::App& app) {
  return LineEditor(app, EditorStyle{' ', true}).Run();
}

std::string ReadLineOverBar(shell::App& app) {
  return LineEditor(app, EditorStyle{'\0', false}).Run();
}

}  // namespace screen
