#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/color.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_range.h"

namespace platform::ui {

// How an input being edited draws its caret and its selection.
inline const Color kTextCaretColor = Color::rgb(0, 122, 255);
inline const Color kTextSelectionColor = Color::rgb(0, 122, 255).withAlpha(0.25);
inline constexpr double kTextCaretWidth = 2;

// The lines a text is laid out in, as the caret keys need them, in UTF-16
// units; a text without them is one line.
class TextLines {
 public:
  struct Line {
    size_t start = 0;
    size_t end = 0;      // its last caret position, before its line break
    bool wraps = false;  // the text runs on to the next line from `end`
  };
  virtual ~TextLines() = default;
  // The line the caret stands on.
  virtual Line lineAt(CaretPlace place) const = 0;
  // The caret's place on the line above (or below) nearest to its place
  // across; none on the first (or last) line.
  virtual std::optional<CaretPlace> onNextLine(CaretPlace place, bool up) const = 0;
};

// The caret and the selection of a text being edited, in UTF-16 units, and
// where the delete and caret keys take them: what a text field and a text
// view share. The caret is where typing goes in; the anchor is the
// selection's other end (the caret itself when nothing is selected).
class TextEditing {
 public:
  size_t caret() const { return caret_; }
  // Whether the caret stands at the end of a wrapped line (End took it
  // there), not at the start of the line after.
  bool atLineEnd() const { return atLineEnd_; }
  size_t anchor() const { return anchor_; }
  TextRange selectedRange() const;
  // Both ends held within the text; atLineEnd: the caret stands at the end
  // of the line that wraps there (see CaretPlace).
  void select(std::string_view text, size_t anchor, size_t caret, bool atLineEnd = false);
  void placeCaret(std::string_view text, size_t at) { select(text, at, at); }
  void selectAll(std::string_view text);
  // After range of the text became replacement (text is the new text): the
  // caret stands after the replacement.
  void edited(std::string_view text, TextRange range, std::string_view replacement);
  // What the delete key (backward) or the forward delete key takes: the
  // selection, else the character before or after the caret; none at the
  // text's start (or end).
  std::optional<TextRange> deletion(std::string_view text, bool backward) const;
  // What Ctrl+Backspace (backward) or Ctrl+Delete takes: the selection,
  // else the text from the caret to the word's start (or end) the word keys
  // go to; none when that is empty.
  std::optional<TextRange> wordDeletion(std::string_view text, bool backward) const;
  // A double or triple click on the character starting at `at`: its word
  // (see wordAt) or its line becomes the selection, the caret at its end.
  void selectUnit(std::string_view text, size_t at, TextUnit unit);
  // Moves the caret as a caret key does; extend (Shift held) keeps the
  // anchor, so the selection grows or shrinks. Without a selection to
  // collapse, Left and Right step over one character; a line's start and end
  // (Home, End: of the line as shown, a wrapped one too), and the lines above
  // and below, come from lines (none: one line, so Up goes to the text's
  // start and Down to its end). The word moves go from the caret to the
  // word's start before it or end after it (text_words.h).
  void move(std::string_view text, CaretMove move, bool extend, const TextLines* lines = nullptr);
  std::string selectedText(std::string_view text) const;

 private:
  size_t caret_ = 0;
  size_t anchor_ = 0;
  bool atLineEnd_ = false;
};

}  // namespace platform::ui
