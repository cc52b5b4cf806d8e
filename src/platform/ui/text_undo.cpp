/*
 * Keeps the changes of a text as two stacks, done and undone, without holding the text itself.
 * record merges a change into the last step while a run is open, or adds a new step, and drops the
 * undone ones. undo and redo hand a range and its replacement to the caller's apply, and move the
 * step to the other stack only when that succeeds. bytes_ counts both stacks, so such a move
 * leaves it as it is.
 */
#include "platform/ui/text_undo.h"

#include <utility>

namespace platform::ui {

namespace {
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
}  // namespace

bool TextUndo::continuesRun(Kind kind, TextRange range, std::string_view inserted) const {
  if (!runOpen_ || done_.empty() || kind == Kind::Other) return false;
  const Step& last = done_.back();
  if (last.kind != kind) return false;
  if (kind == Kind::Typing) {
    if (range.length != 0 || range.location != last.location + utf16Length(last.inserted))
      return false;
    // A new word after spaces begins a step of its own.
    return inserted.empty() || last.inserted.empty() || isSpace(inserted.front()) ||
           !isSpace(last.inserted.back());
  }
  // The delete key goes backwards from the run's start; the forward delete
  // key takes from where the run stands.
  return range.location + range.length == last.location || range.location == last.location;
}

void TextUndo::record(Kind kind, TextRange range, std::string_view removed,
                      std::string_view inserted, TextRange selectedBefore) {
  if (removed.empty() && inserted.empty()) return;
  for (const Step& step : undone_) bytes_ -= sizeOf(step);
  undone_.clear();
  bytes_ += removed.size() + inserted.size();
  if (continuesRun(kind, range, inserted)) {
    Step& last = done_.back();
    if (kind == Kind::Typing) {
      last.inserted += inserted;
    } else if (range.location == last.location) {
      last.removed += removed;
    } else {
      // Backspace at 5 and then at 4 removes text in front of the earlier, so it is prepended and
      // the step now starts at 4.
      last.removed.insert(0, removed);
      last.location = range.location;
    }
  } else {
    done_.push_back(
        {kind, range.location, std::string(removed), std::string(inserted), selectedBefore});
  }
  runOpen_ = kind != Kind::Other;
  trim();
}

// record has emptied undone_ before calling this, so bytes_ counts done_ alone here.
void TextUndo::trim() {
  // A step past the bound alone goes too, the last.
  while (!done_.empty() && (done_.size() > kMaxSteps || bytes_ > kMaxBytes)) {
    bytes_ -= sizeOf(done_.front());
    done_.pop_front();
  }
}

void TextUndo::clear() {
  done_.clear();
  undone_.clear();
  bytes_ = 0;
  runOpen_ = false;
}

bool TextUndo::undo(const Apply& apply, TextRange& selected) {
  if (done_.empty()) return false;
  const Step step = done_.back();  // apply may change the history
  // apply may run code that clears the history, as a text view's delegate can through setText; no
  // step is then left to move.
  if (!apply(step.insertedRange(), step.removed) || done_.empty()) return false;
  undone_.push_back(std::move(done_.back()));
  done_.pop_back();
  runOpen_ = false;
  selected = step.selectedBefore;
  return true;
}

bool TextUndo::redo(const Apply& apply) {
  if (undone_.empty()) return false;
  const Step step = undone_.back();
  if (!apply(step.removedRange(), step.inserted) || undone_.empty()) return false;
  done_.push_back(std::move(undone_.back()));
  undone_.pop_back();
  runOpen_ = false;
  return true;
}

}  // namespace platform::ui
