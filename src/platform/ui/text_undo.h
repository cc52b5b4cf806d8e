#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/text_range.h"

namespace platform::ui {

// The changes a person made to a text input, for undo and redo (Ctrl+Z,
// Ctrl+Shift+Z): the changes done, newest last, and those undone since the
// last change. A run of typing is one step per word (with the spaces after
// it), a run of deleting keys one step, anything else (a paste, a cut, the
// clear button, typing over a selection to begin with) a step of its own;
// a caret move ends a run. Bounded: at most kMaxSteps steps and kMaxBytes of
// text are kept, the oldest going first; a change larger than that empties
// the history, as the steps before it could no longer be taken back in
// order. Positions are in UTF-16 units.
class TextUndo {
 public:
  static constexpr size_t kMaxSteps = 100;
  static constexpr size_t kMaxBytes = 256 * 1024;

  enum class Kind { Typing, Deleting, Other };
  struct Step {
    Kind kind = Kind::Other;
    size_t location = 0;
    std::string removed;
    std::string inserted;
    TextRange selectedBefore;  // the selection before the change
    // Where the inserted text lies after the change (what undo replaces).
    TextRange insertedRange() const { return {location, utf16Length(inserted)}; }
    // Where the removed text lay (what redo replaces, once undone).
    TextRange removedRange() const { return {location, utf16Length(removed)}; }
  };

  // Range of the text (removed) became inserted; selectedBefore was the
  // selection then.
  void record(Kind kind, TextRange range, std::string_view removed, std::string_view inserted,
              TextRange selectedBefore);
  // The next change begins a step of its own.
  void endRun() { runOpen_ = false; }
  void clear();

  // The step undo (or redo) would take: null when there is none.
  const Step* toUndo() const { return done_.empty() ? nullptr : &done_.back(); }
  const Step* toRedo() const { return undone_.empty() ? nullptr : &undone_.back(); }
  // A change of the input's own (asking its delegate, telling its
  // observers); false when it was refused.
  using Apply = std::function<bool(TextRange range, const std::string& replacement)>;
  // Takes the last step back through apply: false when there is none or it
  // was refused (the step then stays). selected: the selection the step
  // replaced, to be restored.
  bool undo(const Apply& apply, TextRange& selected);
  // Does the last undone step again through apply.
  bool redo(const Apply& apply);

  size_t stepCount() const { return done_.size() + undone_.size(); }
  size_t byteCount() const { return bytes_; }

 private:
  static size_t sizeOf(const Step& step) { return step.removed.size() + step.inserted.size(); }
  // Whether the change goes into the last step, as part of its run.
  bool continuesRun(Kind kind, TextRange range, std::string_view inserted) const;
  void trim();

  std::deque<Step> done_;
  std::deque<Step> undone_;
  size_t bytes_ = 0;
  bool runOpen_ = false;
};

}  // namespace platform::ui
