/*
 * Shows, scrolls, selects and edits a block of wrapped text. The text is UTF-8 while carets and
 * ranges count UTF-16 units, so positions are converted on their way to and from a TextLayout,
 * which is made when needed and not kept. A person's changes go through replace to apply, which
 * asks the delegate, alters the text and tells delegate and observers; undo and redo enter at
 * apply, so they record nothing new. setText goes round that path and empties the undo history.
 * Detected links lie over the text as subviews while the view is not editable.
 */
#include "platform/ui/text_view.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/notification_center.h"
#include "platform/ui/application.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/pasteboard.h"

namespace platform::ui {

// A piece of detected data: a tap opens its address. The view lies over the
// data's first line; the lines it wraps onto (lines, in the view's own
// coordinates) act the same (the text view hands their touches to it).
class TextView::DataView : public View {
 public:
  // lines must not be empty, since the first becomes the frame. All are moved to count from that
  // frame's corner: lines at (10, 5) and (0, 25) become (0, 0) and (-10, 20), so later lines can
  // lie outside the view's bounds.
  DataView(const std::vector<Rect>& lines, DetectedData data)
      : View(lines.front()), data_(std::move(data)) {
    setAccessibilityTraits(kAccessibilityTraitLink);
    for (const Rect& line : lines)
      lines_.push_back(line.offsetBy(-lines.front().x(), -lines.front().y()));
  }
  std::string displayedText() const override { return data_.text; }
  bool coversPoint(Point point) const {
    return std::any_of(lines_.begin(), lines_.end(),
                       [&](const Rect& line) { return line.contains(point); });
  }
  void touchesBegan(const TouchList&, const Event&) override { pressed_ = true; }
  void touchesCancelled(const TouchList&, const Event&) override { pressed_ = false; }
  void touchesEnded(const TouchList& touches, const Event&) override {
    // The exchange clears the press whatever follows, so a touch that ends after a cancel opens
    // nothing.
    if (!std::exchange(pressed_, false) || touches.empty()) return;
    // Lifting the finger away from the data's lines opens nothing either.
    if (!coversPoint(touches.front().locationInView(this))) return;
    Application::shared().openURL(data_.url);
  }

 private:
  DetectedData data_;
  std::vector<Rect> lines_;
  bool pressed_ = false;
};

namespace {

// How far above a line's foot a link's underline lies (the line's box ends
// below the letters' descent).
constexpr double kLinkUnderlineRise = 2;

// The lines of a text view's text as laid out, for the caret keys.
class TextViewLines : public TextLines {
 public:
  // Keeps references to text and layout, so both must outlive this object and stay unchanged while
  // it is used.
  TextViewLines(const std::string& text, const TextLayout& layout)
      : text_(text), layout_(layout), lines_(layout.lines()) {}
  Line lineAt(CaretPlace place) const override {
    if (lines_.empty()) return {};
    const auto& line = lines_[indexOf(place)];
    return {units(line.begin), units(line.end), line.wraps};
  }
  std::optional<CaretPlace> onNextLine(CaretPlace place, bool up) const override {
    if (lines_.empty()) return std::nullopt;
    const size_t here = indexOf(place);
    if (up ? here == 0 : here + 1 >= lines_.size()) return std::nullopt;
    const auto& line = lines_[up ? here - 1 : here + 1];
    // The caret keeps its x and goes to the point at that x halfway down the neighbouring line.
    // caretRect at line.begin finds that line even where the one above wraps into it, because
    // atLineEnd is left false.
    const double x = layout_.caretRect(byteOffset(text_, place.caret), place.atLineEnd).x();
    const double y = layout_.caretRect(line.begin).midY();
    // Past the end of a line that wraps: at its end, not before its last
    // character.
    if (line.wraps && x >= layout_.caretRect(line.end, true).x())
      return CaretPlace{units(line.end), true};
    return CaretPlace{units(layout_.caretIndexAtPoint({x, y})), false};
  }

 private:
  // The line a caret stands on: where a line wraps, the one it ends or the
  // next, as the caret says.
  size_t indexOf(CaretPlace place) const {
    const size_t at = byteOffset(text_, place.caret);
    for (size_t i = 0; i < lines_.size(); ++i) {
      const auto& line = lines_[i];
      if (at < line.begin) continue;
      // With a wrapped line over bytes 0 to 10 and the next from 10, a caret at 10 is on the first
      // only with atLineEnd. Before a real line break the end belongs to the line itself, whatever
      // atLineEnd says.
      if (at < line.end || (at == line.end && (!line.wraps || place.atLineEnd))) return i;
    }
    // Both callers return early when there are no lines; without that this subtraction would wrap
    // round.
    return lines_.size() - 1;
  }
  size_t units(size_t bytes) const { return utf16Length(std::string_view(text_).substr(0, bytes)); }
  const std::string& text_;
  const TextLayout& layout_;
  std::vector<TextLayout::Line> lines_;
};

}  // namespace

TextView::TextView() : TextView(Rect{}) {}

TextView::TextView(const Rect& frame) : ScrollView(frame) {
  setBackgroundColor(Color::whiteColor());
  setAlwaysBounceVertical(false);
}

TextView::~TextView() {
  // editing_ is still set only when editing has not ended through resignFirstResponder, so the
  // keyboard has not been told by inputDidEnd.
  if (!editing_) return;
  Keyboard::shared().inputWentAway();
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
  // The delegate is kept twice, here for the text's events and in ScrollView under its own
  // delegate type.
  textDelegate_ = delegate;
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
}

void TextView::setText(std::string text) {
  text_ = std::move(text);
  // codeText_ is what holdsTypedText compares with. A text set during editing leaves it alone.
  if (!editing_) codeText_ = text_;
  // The recorded ranges belong to the old text and would replace the wrong parts of the new one.
  undo_.clear();
  editingText_.placeCaret(text_, utf16Length(text_));
  updateContentSize();
  setNeedsDisplay();
  placeDetectedData();
}

void TextView::setDataDetectorTypes(unsigned types) {
  dataDetectorTypes_ = types;
  placeDetectedData();
}

void TextView::placeDetectedData() {
  for (auto& view : dataViews_) view->removeFromSuperview();
  dataViews_.clear();
  detected_.clear();
  // Noted before the early returns, or layoutSubviews would come back here on each pass while
  // there is nothing to place.
  placedWidth_ = bounds().width();
  // An editable view takes taps for editing instead.
  if (editable_ || dataDetectorTypes_ == kDataDetectorTypeNone || text_.empty()) return;
  detected_ = detectData(text_, dataDetectorTypes_);
  const double width =
      std::max(0.0, bounds().width() - containerInset_.left - containerInset_.right);
  if (width <= 0) return;
  TextLayout layout(text_, font_, width, 0, LineBreakMode::WordWrap, alignment_);
  for (const auto& data : detected_) {
    auto lines = layout.rangeRects(data.begin, data.end);
    if (lines.empty()) continue;
    for (Rect& line : lines) line = line.offsetBy(containerInset_.left, containerInset_.top);
    auto view = std::make_shared<DataView>(lines, data);
    dataViews_.push_back(view);
    addSubview(view);
  }
}

// The extra lines of a link lie outside its view's frame, so the usual search ends at the text
// view itself. Only then are the links asked, with the point converted into the coordinates their
// lines are kept in.
ViewPtr TextView::hitTest(Point point) {
  ViewPtr hit = ScrollView::hitTest(point);
  if (hit.get() != this) return hit;
  // Every line of a link that wraps takes the link's touches.
  for (const auto& view : dataViews_) {
    auto data = std::static_pointer_cast<DataView>(view);
    if (data->coversPoint(data->convertPointFrom(point, this))) return data;
  }
  return hit;
}

void TextView::setFont(const Font& font) {
  font_ = font;
  updateContentSize();
  setNeedsDisplay();
  placeDetectedData();
}

void TextView::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

void TextView::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void TextView::setEditable(bool editable) {
  editable_ = editable;
  if (!editable && isFirstResponder()) resignFirstResponder();
  placeDetectedData();
}

void TextView::setSelectable(bool selectable) {
  selectable_ = selectable;
  // During editing the selection also holds the caret, so it is left alone.
  if (!selectable && !editing_) clearTextSelection();
}

void TextView::setTextContainerInset(const EdgeInsets& inset) {
  containerInset_ = inset;
  updateContentSize();
  setNeedsDisplay();
}

void TextView::updateContentSize() {
  const double width =
      std::max(0.0, bounds().width() - containerInset_.left - containerInset_.right);
  // The empty text measures no height; the "A" keeps room for one line, where the caret stands.
  const Size text = measureText(text_.empty() ? "A" : text_, font_, width);
  setContentSize({bounds().width(), text.height + containerInset_.top + containerInset_.bottom});
}

void TextView::layoutSubviews() {
  // The content was made as wide as the bounds were when last measured, so a difference means the
  // width has changed and the text may wrap elsewhere.
  if (contentSize().width != bounds().width()) updateContentSize();
  if (placedWidth_ != bounds().width()) placeDetectedData();
  ScrollView::layoutSubviews();
}

double TextView::textWidth() const {
  return std::max(0.0, bounds().width() - containerInset_.left - containerInset_.right);
}

std::unique_ptr<TextLayout> TextView::layoutText() const {
  return std::make_unique<TextLayout>(text_, font_, textWidth(), 0, LineBreakMode::WordWrap,
                                      alignment_);
}

Rect TextView::caretRect() const {
  Rect at =
      layoutText()->caretRect(byteOffset(text_, editingText_.caret()), editingText_.atLineEnd());
  // A caret without height would not be seen, so it takes the font's line height.
  if (at.height() <= 0) at.size.height = font_.lineHeight();
  return {at.x() + containerInset_.left, at.y() + containerInset_.top, kTextCaretWidth,
          at.height()};
}

// The point is in the view's coordinates and the layout's box starts inside the inset, so the
// inset comes off first. The byte index found is then counted in UTF-16 units.
size_t TextView::caretIndexAtPoint(Point point) const {
  const size_t bytes = layoutText()->caretIndexAtPoint(
      {point.x - containerInset_.left, point.y - containerInset_.top});
  return utf16Length(std::string_view(text_).substr(0, bytes));
}

CaretPlace TextView::caretPlaceAtPoint(Point point) const {
  const auto layout = layoutText();
  const Point at{point.x - containerInset_.left, point.y - containerInset_.top};
  const size_t bytes = layout->caretIndexAtPoint(at);
  const auto units = [&](size_t b) { return utf16Length(std::string_view(text_).substr(0, b)); };
  for (const auto& line : layout->lines()) {
    // An index at a line's end matches the next line when the line wraps. At a real break it
    // matches none, and the plain place at the bottom is returned.
    if (bytes < line.begin || bytes >= line.end) continue;
    // On the far half of a wrapped line's last character, or past it: the
    // line's end, where the text layout gives the character's start.
    size_t last = line.end;  // the line's last character, by its first byte
    // The index lies inside this line, so the line is not empty and the first step back is within
    // it. Continuation bytes are passed over: for a three-byte character ending at 9, last becomes
    // 6.
    do --last;
    while (last > line.begin && (static_cast<unsigned char>(text_[last]) & 0xC0) == 0x80);
    if (!line.wraps || bytes != last) break;
    const double from = layout->caretRect(bytes).x();
    const double to = layout->caretRect(line.end, true).x();
    // With the last character between x 90 and 100, a point at 96 gives the line's end and one at
    // 93 the character's start.
    if (at.x >= (from + to) / 2) return {units(line.end), true};
    break;
  }
  return {units(bytes), false};
}

void TextView::selectToPlace(size_t anchor, CaretPlace caret) {
  editingText_.select(text_, anchor, caret.caret, caret.atLineEnd);
  // Closes the typing run, so what is typed next is a separate undo step even if the caret comes
  // back to the same place.
  undo_.endRun();
  caretMoved();
}

// Unlike selectBetween, this repaints without scrolling the caret into sight.
void TextView::setSelectedRange(TextRange range) {
  editingText_.select(text_, range.location, range.location + range.length);
  undo_.endRun();
  setNeedsDisplay();
}

void TextView::selectBetween(size_t anchor, size_t caret) {
  editingText_.select(text_, anchor, caret);
  undo_.endRun();
  caretMoved();
}

// Finds the character under the point, not the nearest gap: on the right half of a letter
// caretIndexAtPoint would already give the position after it, and a word picked from there could
// be the wrong one.
size_t TextView::characterAtPoint(Point point) const {
  const size_t bytes = layoutText()->characterIndexAtPoint(
      {point.x - containerInset_.left, point.y - containerInset_.top});
  return utf16Length(std::string_view(text_).substr(0, bytes));
}

bool TextView::selectUnitAtPoint(Point point, TextUnit unit) {
  if (!editing_) return false;
  editingText_.selectUnit(text_, characterAtPoint(point), unit);
  undo_.endRun();
  caretMoved();
  return true;
}

// This and the next two methods depend on selectsText() instead of editing_. They only repaint: no
// undo run is ended and nothing scrolls.
void TextView::selectTextBetween(size_t anchor, CaretPlace caret) {
  if (!selectsText()) return;
  editingText_.select(text_, anchor, caret.caret, caret.atLineEnd);
  setNeedsDisplay();
}

void TextView::selectTextUnitAtPoint(Point point, TextUnit unit) {
  if (!selectsText()) return;
  editingText_.selectUnit(text_, characterAtPoint(point), unit);
  setNeedsDisplay();
}

void TextView::selectAllText() {
  if (!selectsText()) return;
  editingText_.selectAll(text_);
  setNeedsDisplay();
}

std::string TextView::selectedText() const {
  return editingText_.selectedText(text_);
}

void TextView::clearTextSelection() {
  if (editing_ || editingText_.selectedRange().length == 0) return;
  // Placing the caret at the end is what empties the selection.
  editingText_.placeCaret(text_, utf16Length(text_));
  setNeedsDisplay();
}

void TextView::caretMoved() {
  setNeedsDisplay();
  // The caret stays in sight as it moves through a text taller than the view.
  if (editing_) scrollRectToVisible(caretRect().insetBy(0, -2), false);
}

void TextView::draw(GraphicsContext& context, const Rect&) {
  const double width = textWidth();
  // A body to read shows its selection, and no caret.
  if (editing_ || (selectsText() && editingText_.selectedRange().length > 0)) {
    // The selection is filled before the text is drawn, so the letters stay on top of it.
    const TextRange selected = editingText_.selectedRange();
    auto layout = layoutText();
    if (selected.length > 0) {
      for (const Rect& line :
           layout->rangeRects(byteOffset(text_, selected.location),
                              byteOffset(text_, selected.location + selected.length)))
        context.fillRect(line.offsetBy(containerInset_.left, containerInset_.top),
                         kTextSelectionColor);
    } else {
      // Reached only while editing, since otherwise the outer condition asks for a selection with
      // some length.
      context.fillRect(caretRect(), kTextCaretColor);
    }
  }
  TextStyle style;
  style.font = font_;
  style.color = textColor_;
  style.alignment = alignment_;
  const Rect box{containerInset_.left, containerInset_.top, width, contentSize().height};
  context.drawText(text_, box, style);
  // A link or number a tap opens is underlined: a person sees it is one.
  if (dataViews_.empty()) return;
  // A line whose box ends at 20, under a top inset of 8, gets its underline at 26, one point high.
  auto layout = layoutText();
  for (const auto& data : detected_)
    for (const Rect& line : layout->rangeRects(data.begin, data.end))
      context.fillRect(
          Rect(line.x() + containerInset_.left,
               line.maxY() + containerInset_.top - kLinkUnderlineRise, line.width(), 1),
          textColor_);
}

// ---- Editing

bool TextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  // Holds the view through the calls below, as the delegate or an observer may let go of the last
  // other reference.
  auto keep = sharedAs<TextView>();
  if (auto d = textDelegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
  {
    // The braces end handOver once the responder has changed, before this view's editing begins
    // and its delegate hears of it.
    Keyboard::HandOver handOver;
    if (!ScrollView::becomeFirstResponder()) return false;
  }
  // Set only after ScrollView has agreed, so a refusal on the way leaves no half-begun editing
  // behind.
  editing_ = true;
  undo_.endRun();
  editingText_.placeCaret(text_, utf16Length(text_));
  setNeedsDisplay();
  if (auto d = textDelegate()) d->textViewDidBeginEditing(*this);
  NotificationCenter::defaultCenter().post(kTextViewTextDidBeginEditingNotification, this);
  // The delegate or an observer may have ended editing again in answer, and the keyboard must not
  // then be given this input.
  if (isFirstResponder()) Keyboard::shared().inputDidBegin(*this);
  return true;
}

bool TextView::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto keep = sharedAs<TextView>();
  // A forced resignation skips the question, because a refusal could not be honoured.
  if (!Responder::isResignationForced())
    if (auto d = textDelegate(); d && !d->textViewShouldEndEditing(*this)) return false;
  if (!ScrollView::resignFirstResponder()) return false;
  // From here on apply refuses changes, so the delegate and observers told below find editing
  // already over.
  editing_ = false;
  setNeedsDisplay();
  if (auto d = textDelegate()) d->textViewDidEndEditing(*this);
  NotificationCenter::defaultCenter().post(kTextViewTextDidEndEditingNotification, this);
  Keyboard::shared().inputDidEnd(*this);
  return true;
}

bool TextView::holdsTypedText() const {
  // Typing something and taking it back counts as nothing typed, and so does emptying the view.
  return !text_.empty() && text_ != codeText_;
}

void TextView::replace(TextRange range, const std::string& replacement, TextUndo::Kind kind) {
  // The selection and the removed text are read first, because apply changes both. A refused
  // change is not recorded.
  const TextRange selectedBefore = selectedRange();
  std::string removed = substringInRange(text_, range);
  if (apply(range, replacement)) undo_.record(kind, range, removed, replacement, selectedBefore);
}

bool TextView::apply(TextRange range, const std::string& replacement) {
  if (!editing_) return false;
  auto keep = sharedAs<TextView>();
  if (auto d = textDelegate(); d && !d->shouldChangeTextInRange(*this, range, replacement))
    return false;
  // The order matters: the caret, the measuring and the scrolling all read the new text, and the
  // content size must be right before caretMoved scrolls within it.
  text_ = replacingRange(text_, range, replacement);
  editingText_.edited(text_, range, replacement);
  updateContentSize();
  caretMoved();
  if (auto d = textDelegate()) d->textViewDidChange(*this);
  NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, this);
  return true;
}

void TextView::insertText(const std::string& text) {
  // Typing over a selection starts a new undo step, as continuesRun wants an empty range; the
  // letters typed after it can then join that step.
  replace(editingText_.selectedRange(), text, TextUndo::Kind::Typing);
}

void TextView::deleteBackward() {
  // Deleting a selection is a step of its own, while single deletions in a row merge into one. The
  // kind is settled here, before the deletion alters the selection.
  const auto kind = selectedRange().length > 0 ? TextUndo::Kind::Other : TextUndo::Kind::Deleting;
  if (auto range = editingText_.deletion(text_, true)) replace(*range, "", kind);
}

void TextView::deleteWord(bool backward) {
  // Passed as Other, so each deleted word is undone by itself.
  if (auto range = editingText_.wordDeletion(text_, backward))
    replace(*range, "", TextUndo::Kind::Other);
}

void TextView::deleteForward() {
  const auto kind = selectedRange().length > 0 ? TextUndo::Kind::Other : TextUndo::Kind::Deleting;
  if (auto range = editingText_.deletion(text_, false)) replace(*range, "", kind);
}

bool TextView::moveCaret(CaretMove move, bool extend) {
  if (!editing_) return false;
  auto layout = layoutText();
  const TextViewLines lines(text_, *layout);
  editingText_.move(text_, move, extend, &lines);
  undo_.endRun();
  caretMoved();
  return true;
}

bool TextView::selectAll() {
  if (!editing_) return false;
  editingText_.selectAll(text_);
  undo_.endRun();
  // Repaints without caretMoved, so the view stays scrolled where it was.
  setNeedsDisplay();
  return true;
}

bool TextView::copy() {
  if (!editing_ || editingText_.selectedRange().length == 0) return false;
  Pasteboard::general().setString(editingText_.selectedText(text_));
  return true;
}

bool TextView::cut() {
  // copy already checks for editing and for a selection. The text is on the pasteboard before the
  // delegate is asked about the removal, so a refused removal leaves a plain copy.
  if (!copy()) return false;
  replace(editingText_.selectedRange(), "", TextUndo::Kind::Other);
  return true;
}

bool TextView::paste() {
  if (!editing_) return false;
  const std::string text = Pasteboard::general().string();
  if (text.empty()) return false;
  replace(editingText_.selectedRange(), text, TextUndo::Kind::Other);
  return true;
}

bool TextView::undo() {
  TextRange selected;
  // Goes to apply and not replace: recording the change would add a step and drop the ones still
  // to be redone.
  const auto change = [this](TextRange range, const std::string& text) {
    return apply(range, text);
  };
  if (!editing_ || !undo_.undo(change, selected)) return false;
  // apply has left the caret by the edit, so the old selection is put back after it: undoing a
  // word typed over another shows the first one selected again.
  editingText_.select(text_, selected.location, selected.location + selected.length);
  caretMoved();
  return true;
}

bool TextView::redo() {
  const auto change = [this](TextRange range, const std::string& text) {
    return apply(range, text);
  };
  // No selection is restored here; the caret stays where the edit put it.
  return editing_ && undo_.redo(change);
}

// Nothing happens until the touch ends, so one that turns into a scroll leaves caret and editing
// alone.
void TextView::touchesBegan(const TouchList&, const Event&) {}

void TextView::touchesEnded(const TouchList& touches, const Event&) {
  // A tap (a drag would have scrolled and cancelled the touch) starts
  // editing; while editing it puts the caret where it is.
  if (!editable_) return;
  if (editing_ && !touches.empty()) {
    const CaretPlace at = caretPlaceAtPoint(touches.front().locationInView(this));
    // Anchor and caret are the same, which makes the selection empty; passing the whole place
    // keeps the caret on the end of a wrapped line.
    selectToPlace(at.caret, at);
    return;
  }
  becomeFirstResponder();
}

void TextView::willMoveToWindow(Window* newWindow) {
  if (!newWindow && isFirstResponder()) {
    // The view is leaving its window in any case, so the delegate gets no say. forced has to live
    // until resignFirstResponder returns.
    ForcedResignation forced;
    resignFirstResponder();
  }
}

}  // namespace platform::ui
