#include "screen/line_input.h"

#include "platform/key.h"

namespace screen {

namespace {

namespace keys = platform::keys;

struct EditorStyle {
  char erase = ' ';  // what an erased cell shows
  bool newLineAtEnd = true;
  std::size_t maxLength = 0;  // 0: up to the end of the screen row; more scrolls within the row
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
  LineEditor(platform::Screen& screen, platform::Terminal& terminal, EditorStyle style)
      : screen_(screen),
        terminal_(terminal),
        style_(style),
        row_(screen.Row()),
        // A cursor waiting to wrap behind column 80 edits in column 80.
        col_(screen.Col() > platform::kCols ? platform::kCols : screen.Col()),
        width_(static_cast<std::size_t>(platform::kCols - col_ + 1)),
        maxLength_(style.maxLength > 0 ? style.maxLength : width_) {}

  std::string Run() {
    CursorShown cursor(terminal_);
    for (;;) {
      const platform::Key key = terminal_.ReadKey();
      if (key == keys::kEnter) break;
      if (!Edit(key)) terminal_.Beep();
      PlaceCursor();
    }
    if (style_.newLineAtEnd) {
      screen_.Locate(row_, platform::kCols);
      screen_.PrintLine();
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
      line_.clear();
      cursor_ = 0;
      Redraw();
      return true;
    }
    if (key.code < 32 || key.code == 127) return false;
    // The end of the screen row, or of a longer line, ends what can be typed.
    if (line_.size() >= maxLength_) return false;
    line_.insert(cursor_, 1, static_cast<char>(key.code));
    ++cursor_;
    Redraw();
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
    Redraw();
    return true;
  }

  void Remove() {
    line_.erase(cursor_, 1);
    Redraw();
  }

  // Writes the part of the line that the row shows, the cursor always inside it, and erases
  // the cells that the last drawing used beyond it.
  void Redraw() {
    if (cursor_ < offset_) offset_ = cursor_;
    // Behind a line that can take no more the cursor stands on its last character.
    const std::size_t cursorCells = cursor_ == line_.size() && line_.size() >= maxLength_ ? 0 : 1;
    if (cursor_ + cursorCells > offset_ + width_) offset_ = cursor_ + cursorCells - width_;
    std::string text = line_.substr(offset_, width_);
    const std::size_t shown = text.size();
    if (drawn_ > shown) text.append(drawn_ - shown, style_.erase);
    drawn_ = shown;
    if (text.empty()) return;
    screen_.Locate(row_, col_);
    screen_.Print(text);
  }

  void PlaceCursor() {
    const int col = col_ + static_cast<int>(cursor_ - offset_);
    screen_.Locate(row_, col > platform::kCols ? platform::kCols : col);
  }

  platform::Screen& screen_;
  platform::Terminal& terminal_;
  EditorStyle style_;
  int row_;
  int col_;
  std::size_t width_;  // cells from the start column to the end of the row
  std::size_t maxLength_;
  std::string line_;
  std::size_t cursor_ = 0;
  std::size_t offset_ = 0;  // the first character the row shows
  std::size_t drawn_ = 0;   // cells the last drawing wrote
};

}  // namespace

std::string ReadLine(platform::Screen& s, platform::Terminal& terminal) {
  return LineEditor(s, terminal, EditorStyle{' ', true}).Run();
}

std::string ReadLineOverBar(platform::Screen& s, platform::Terminal& terminal) {
  return LineEditor(s, terminal, EditorStyle{'\0', false}).Run();
}

std::string ReadPathLine(platform::Screen& s, platform::Terminal& terminal) {
  return LineEditor(s, terminal, EditorStyle{' ', true, kMaxPathLength}).Run();
}

}  // namespace screen
