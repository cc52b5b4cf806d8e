#pragma once

#include <cstddef>
#include <string>

#include "platform/ui/geometry.h"
#include "platform/ui/text_range.h"

namespace platform::ui {

// The keyboards a text input asks for, numbered as the platform numbers
// them (screens pass these numbers on).
enum class KeyboardType : int {
  Default = 0,
  ASCIICapable = 1,
  NumbersAndPunctuation = 2,
  URL = 3,
  NumberPad = 4,
  PhonePad = 5,
  NamePhonePad = 6,
  EmailAddress = 7,
  DecimalPad = 8,
};

// What the return key of the keyboard says.
enum class ReturnKeyType : int {
  Default = 0,
  Go,
  Google,
  Join,
  Next,
  Route,
  Search,
  Send,
  Yahoo,
  Done,
  EmergencyCall,
};

// The return key's title for a type, in the device's language (simplified
// Chinese): "完成" for Done, "换行" for the default.
std::string returnKeyTitle(ReturnKeyType type);

// Where a hardware keyboard's caret keys move the caret: a character left or
// right, the start or end of the caret's line (Home, End), the line above or
// below (Up, Down; in one line, its start and end), the start of the word
// before or the end of the word after (Ctrl+Left, Ctrl+Right; see
// text_words.h).
enum class CaretMove { Left, Right, LineStart, LineEnd, Up, Down, WordLeft, WordRight };

// What a double click (a word) or a triple click (a line) selects.
enum class TextUnit { Word, Line };

// Where a caret stands: its position, and where a line wraps there (the
// text runs on to the next line without a break), whether it stands at the
// end of the wrapped line rather than at the start of the next.
struct CaretPlace {
  size_t caret = 0;
  bool atLineEnd = false;
};

// What the keyboard types into: a text field or a text view while it is
// the first responder. Typed text goes in at the caret (the end of the
// text unless the input keeps a caret of its own), through the delegate's
// should-change question, as a person's typing would. A hardware keyboard
// also moves the caret, selects, and copies, cuts and pastes through the
// general pasteboard: inputs without a caret of their own answer false to
// those, and paste at the end.
class TextInput {
 public:
  virtual ~TextInput() = default;
  // A key's text; "\n" is the return key.
  virtual void insertText(const std::string& text) = 0;
  // The delete key: takes the character before the caret (or the
  // selection) away.
  virtual void deleteBackward() = 0;
  virtual bool hasText() const = 0;
  virtual KeyboardType keyboardType() const = 0;
  virtual ReturnKeyType returnKeyType() const = 0;

  // The forward delete key.
  virtual void deleteForward() {}
  // Ctrl+Backspace (backward) and Ctrl+Delete: the selection, else from the
  // caret to where Ctrl+Left (or Ctrl+Right) would take it, goes.
  virtual void deleteWord(bool /*backward*/) {}
  // extend: the selection grows or shrinks from where it was anchored.
  virtual bool moveCaret(CaretMove /*move*/, bool /*extend*/) { return false; }
  virtual bool selectAll() { return false; }
  virtual bool copy() { return false; }
  virtual bool cut() { return false; }
  // The pasteboard's text as one typed change; false when it has none.
  virtual bool paste();
  // Takes the last change back (or does the last undone one again), as a
  // change of its own that the delegate is asked about and observers hear
  // of; false when there is none (or it was refused).
  virtual bool undo() { return false; }
  virtual bool redo() { return false; }

  // A pointer's press and drag, for inputs that keep a caret of their own
  // (false otherwise): the caret position nearest to a point in the input's
  // own coordinates, and the text between two caret positions selected, the
  // caret at `caret` (a drag from one to the other).
  virtual bool placesCaretByPoint() const { return false; }
  virtual size_t caretIndexAtPoint(Point /*point*/) const { return 0; }
  virtual void selectBetween(size_t /*anchor*/, size_t /*caret*/) {}
  // The same for inputs of several lines: past the end of a line that wraps
  // is that line's end, not the start of the next.
  virtual CaretPlace caretPlaceAtPoint(Point point) const { return {caretIndexAtPoint(point)}; }
  virtual void selectToPlace(size_t anchor, CaretPlace caret) {
    selectBetween(anchor, caret.caret);
  }
  // A double or triple click at a point of the input (its own
  // coordinates), editing: the word or the line of the character there
  // becomes the selection; false for inputs that keep no caret.
  virtual bool selectUnitAtPoint(Point /*point*/, TextUnit /*unit*/) { return false; }

  // Whether the person's own changes left text that code did not set: what
  // they typed (or pasted) and would lose if the screen went now. Text set in
  // code while the input is not being edited is the mark it is measured
  // from; an emptied input holds nothing.
  virtual bool holdsTypedText() const { return false; }

  // The selection, and whether it may be copied (not of a secure field);
  // empty (the caret) for inputs that keep no caret.
  virtual TextRange selectedTextRange() const { return {}; }
  virtual bool copiesText() const { return true; }
};

}  // namespace platform::ui
