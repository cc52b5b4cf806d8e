/*
 * Keeps the caret and anchor as UTF-16 offsets into a text that the caller owns and passes to each
 * call that needs it. The offsets fit only the text they were last set against, so a caller that
 * changes its text has to report it through edited or select. deletion and wordDeletion change
 * nothing: they answer with a range, the caller replaces it, then calls edited with the new text.
 * selectedRange orders the two ends, so the caret may stand before or after the anchor.
 */
#include "platform/ui/text_editing.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/ui/text_words.h"

namespace platform::ui {

TextRange TextEditing::selectedRange() const {
  const size_t from = std::min(caret_, anchor_);
  return {from, std::max(caret_, anchor_) - from};
}

// An end past the text is pulled back to its length, and the line-end flag survives only if the
// caret was not moved: for "abc", select(0, 9, true) leaves the caret at 3 with the flag off.
void TextEditing::select(std::string_view text, size_t anchor, size_t caret, bool atLineEnd) {
  const size_t length = utf16Length(text);
  anchor_ = std::min(anchor, length);
  caret_ = std::min(caret, length);
  atLineEnd_ = atLineEnd && caret_ == caret;
}

void TextEditing::selectAll(std::string_view text) {
  select(text, 0, utf16Length(text));
}

void TextEditing::edited(std::string_view text, TextRange range, std::string_view replacement) {
  placeCaret(text, range.location + utf16Length(replacement));
}

std::optional<TextRange> TextEditing::deletion(std::string_view text, bool backward) const {
  const TextRange selected = selectedRange();
  if (selected.length > 0) return selected;
  const auto boundaries = characterBoundaries(text);
  if (backward) {
    // The first boundary at or past the caret, so the one before it lies strictly to the left.
    // With boundaries 0, 1, 3 and the caret at 3 the range is {1, 2}, and a two-unit character
    // goes whole.
    auto at = std::lower_bound(boundaries.begin(), boundaries.end(), caret_);
    if (at == boundaries.begin()) return std::nullopt;
    const size_t from = *std::prev(at);
    return TextRange{from, caret_ - from};
  }
  auto after = std::upper_bound(boundaries.begin(), boundaries.end(), caret_);
  if (after == boundaries.end()) return std::nullopt;
  return TextRange{caret_, *after - caret_};
}

std::optional<TextRange> TextEditing::wordDeletion(std::string_view text, bool backward) const {
  const TextRange selected = selectedRange();
  if (selected.length > 0) return selected;
  const size_t to = backward ? wordStartBefore(text, caret_) : wordEndAfter(text, caret_);
  if (to == caret_) return std::nullopt;
  return backward ? TextRange{to, caret_ - to} : TextRange{caret_, to - caret_};
}

void TextEditing::selectUnit(std::string_view text, size_t at, TextUnit unit) {
  const TextRange range = unit == TextUnit::Word ? wordAt(text, at) : lineAround(text, at);
  select(text, range.location, range.location + range.length);
}

void TextEditing::move(std::string_view text, CaretMove move, bool extend, const TextLines* lines) {
  const TextRange selected = selectedRange();
  const auto boundaries = characterBoundaries(text);
  // back() needs at least one boundary, for an empty text too.
  const size_t end = boundaries.back();
  size_t to = caret_;
  bool atLineEnd = false;
  const CaretPlace here{caret_, atLineEnd_};
  switch (move) {
    case CaretMove::Left:
      if (!extend && selected.length > 0) {
        to = selected.location;
      } else if (auto at = std::lower_bound(boundaries.begin(), boundaries.end(), caret_);
                 at != boundaries.begin()) {
        to = *std::prev(at);
      }
      break;
    case CaretMove::Right:
      if (!extend && selected.length > 0) {
        to = selected.location + selected.length;
      } else if (auto after = std::upper_bound(boundaries.begin(), boundaries.end(), caret_);
                 after != boundaries.end()) {
        to = *after;
      }
      break;
    case CaretMove::LineStart:
      to = lines ? lines->lineAt(here).start : 0;
      break;
    case CaretMove::WordLeft:
      to = wordStartBefore(text, caret_);
      break;
    case CaretMove::WordRight:
      to = wordEndAfter(text, caret_);
      break;
    case CaretMove::LineEnd:
      if (lines) {
        const TextLines::Line line = lines->lineAt(here);
        to = line.end;
        atLineEnd = line.wraps;
      } else {
        to = end;
      }
      break;
    case CaretMove::Up:
    case CaretMove::Down: {
      const bool up = move == CaretMove::Up;
      const CaretPlace place = (lines ? lines->onNextLine(here, up) : std::nullopt)
                                   .value_or(CaretPlace{up ? 0 : end, false});
      to = place.caret;
      atLineEnd = place.atLineEnd;
      break;
    }
  }
  // The target may come from lines, which answers from its own layout, so it is held to this
  // text's end; a target that had to be cut is no longer a line's end.
  caret_ = std::min(to, end);
  atLineEnd_ = atLineEnd && caret_ == to;
  if (!extend) anchor_ = caret_;
}

std::string TextEditing::selectedText(std::string_view text) const {
  return substringInRange(text, selectedRange());
}

}  // namespace platform::ui
