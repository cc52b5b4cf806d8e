/*
 * A one-line text input that holds the text, draws it and turns keys, touches and pasteboard
 * commands into changes. Most changes run through edit, which records an undo step around apply;
 * apply asks the delegate, replaces the range, moves the caret through editingText_ and announces
 * the change. Undo and redo call apply directly. editing_ is set and cleared with first responder
 * status; it gates the key commands and decides which side views, caret and selection show.
 * Offsets are UTF-16 units throughout, and a secure field draws one bullet for each unit so that
 * the same offsets serve both forms.
 */
#include "platform/ui/text_field.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "platform/foundation/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/pasteboard.h"

namespace platform::ui {

namespace {

constexpr double kClearButtonSide = 19;
constexpr double kClearButtonMargin = 5;

// The gap at the left and right edges of the text; the line and bezel styles take the default of
// 2.
double paddingFor(TextBorderStyle style) {
  switch (style) {
    case TextBorderStyle::RoundedRect:
      return 7;
    case TextBorderStyle::None:
      return 0;
    default:
      return 2;
  }
}

// The clear button's picture: a grey disc with a white cross.
ImagePtr clearImage() {
  // Drawn on first use and then shared by the clear buttons of all fields. The cross runs between
  // 6 and 19 - 6 = 13 on both axes.
  static ImagePtr image =
      Image::draw({kClearButtonSide, kClearButtonSide}, 2, [](GraphicsContext& c) {
        const Rect r{0, 0, kClearButtonSide, kClearButtonSide};
        c.fillEllipse(r.insetBy(1, 1), Color::rgb(180, 180, 186));
        const double a = 6, b = kClearButtonSide - 6;
        c.strokeLine({a, a}, {b, b}, Color::whiteColor(), 1.5);
        c.strokeLine({a, b}, {b, a}, Color::whiteColor(), 1.5);
      });
  return image;
}

}  // namespace

TextField::TextField() : TextField(Rect{}) {}

TextField::TextField(const Rect& frame) : Control(frame) {}

TextField::~TextField() {
  // The keyboard hears of a field only while it is being edited, so one destroyed in that state
  // has to tell it that its input is gone.
  if (!editing_) return;
  Keyboard::shared().inputWentAway();
}

// ---- Properties

void TextField::setText(std::string text) {
  text_ = std::move(text);
  // codeText_ is what holdsTypedText compares against. A text set during editing leaves it alone,
  // so the field still counts as holding typed text if the two differ.
  if (!editing_) codeText_ = text_;
  // Set in code, the text is no longer what the person's changes made.
  undo_.clear();
  editingText_.placeCaret(text_, utf16Length(text_));
  changed();
}

bool TextField::holdsTypedText() const {
  return !text_.empty() && text_ != codeText_ && !isSearchField();
}

void TextField::setSearchButton(std::weak_ptr<Control> button) {
  // Held weakly: the field does not keep the button alive, and pressReturn has to lock it before
  // use.
  searchButton_ = std::move(button);
  returnKeyType_ = ReturnKeyType::Search;
}

void TextField::setPlaceholder(std::string placeholder) {
  placeholder_ = std::move(placeholder);
  setNeedsDisplay();
}

Color TextField::placeholderColor() const {
  // A prompt stands 3:1 from white and the screens' light greys, and lighter
  // than what is typed.
  return placeholderColor_.value_or(Color::withWhite(0.54));
}

void TextField::setPlaceholderColor(std::optional<Color> color) {
  placeholderColor_ = color;
  setNeedsDisplay();
}

void TextField::setFont(const Font& font) {
  font_ = font;
  setNeedsDisplay();
}

void TextField::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
  borderStyle_ = style;
  changed();
}

void TextField::setBackground(ImagePtr image) {
  background_ = std::move(image);
  setNeedsDisplay();
}

void TextField::setSecureTextEntry(bool secure) {
  secure_ = secure;
  // Recorded steps carry the removed and inserted text in the clear, so they go when the field
  // turns secure; edit and clearTapped record none while it stays so.
  if (secure_) undo_.clear();
  setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
  clearButtonMode_ = mode;
  changed();
}

void TextField::setLeftView(ViewPtr view) {
  // The old view leaves the hierarchy before the pointer is replaced, otherwise it would stay on
  // screen with nothing here to remove it. The new one gets its frame and visibility in
  // layoutSubviews.
  if (leftView_) leftView_->removeFromSuperview();
  leftView_ = std::move(view);
  if (leftView_) addSubview(leftView_);
  changed();
}

void TextField::setLeftViewMode(TextFieldViewMode mode) {
  leftViewMode_ = mode;
  changed();
}

void TextField::setRightView(ViewPtr view) {
  if (rightView_) rightView_->removeFromSuperview();
  rightView_ = std::move(view);
  if (rightView_) addSubview(rightView_);
  changed();
}

void TextField::setRightViewMode(TextFieldViewMode mode) {
  rightViewMode_ = mode;
  changed();
}

std::shared_ptr<Button> TextField::clearButton() const {
  // Null until a layout has first needed the button, and again whenever the last layout hid it.
  return clearButton_ && !clearButton_->isHidden() ? clearButton_ : nullptr;
}

// For changes that can alter which side views show as well as the picture: the clear button
// depends on whether there is text, and the view modes depend on editing_.
void TextField::changed() {
  setNeedsDisplay();
  setNeedsLayout();
}

bool TextField::shows(TextFieldViewMode mode) const {
  switch (mode) {
    case TextFieldViewMode::Always:
      return true;
    case TextFieldViewMode::WhileEditing:
      return editing_;
    case TextFieldViewMode::UnlessEditing:
      return !editing_;
    case TextFieldViewMode::Never:
      break;
  }
  return false;
}

std::string TextField::shownText() const {
  if (!secure_) return text_;
  std::string bullets;
  // One bullet for each UTF-16 unit, not for each character, so a two-unit character shows as two
  // bullets and widthTo can count bullets by offset.
  for (size_t i = 0, n = utf16Length(text_); i < n; ++i) bullets += "•";
  return bullets;
}

std::string TextField::displayedText() const {
  return text_.empty() ? placeholder_ : shownText();
}

// ---- Geometry

Rect TextField::borderRectForBounds(const Rect& bounds) const {
  return bounds;
}

Rect TextField::leftViewRectForBounds(const Rect& bounds) const {
  if (!leftView_) return {};
  const Size s = leftView_->frame().size;
  return {bounds.x(), bounds.y() + (bounds.height() - s.height) / 2, s.width, s.height};
}

Rect TextField::rightViewRectForBounds(const Rect& bounds) const {
  if (!rightView_) return {};
  const Size s = rightView_->frame().size;
  return {bounds.maxX() - s.width, bounds.y() + (bounds.height() - s.height) / 2, s.width,
          s.height};
}

Rect TextField::clearButtonRectForBounds(const Rect& bounds) const {
  return {bounds.maxX() - kClearButtonMargin - kClearButtonSide,
          bounds.y() + (bounds.height() - kClearButtonSide) / 2, kClearButtonSide,
          kClearButtonSide};
}

// Asks shows() rather than the subviews' hidden flags, so the result is right even before layout
// has run. A right view that shows takes the clear button's place, as in layoutSubviews. With a
// rounded border, bounds 200 wide at 0 and the clear button showing, left is 7 and right is
// min(193, 200 - 5 - 19) = 176, which leaves a width of 169.
Rect TextField::textRectForBounds(const Rect& bounds) const {
  const double padding = paddingFor(borderStyle_);
  double left = bounds.x() + padding;
  double right = bounds.maxX() - padding;
  if (leftView_ && shows(leftViewMode_))
    left = std::max(left, leftViewRectForBounds(bounds).maxX());
  if (rightView_ && shows(rightViewMode_))
    right = std::min(right, rightViewRectForBounds(bounds).minX());
  else if (!text_.empty() && shows(clearButtonMode_))
    right = std::min(right, clearButtonRectForBounds(bounds).minX());
  return {left, bounds.y(), std::max(0.0, right - left), bounds.height()};
}

Rect TextField::placeholderRectForBounds(const Rect& bounds) const {
  return textRectForBounds(bounds);
}

Rect TextField::editingRectForBounds(const Rect& bounds) const {
  return textRectForBounds(bounds);
}

Rect TextField::lineRect(const Rect& rect) const {
  // Measured from a fixed sample rather than the text, so the line and the caret keep their height
  // when the field is empty or the letters change.
  const double h = std::min(rect.height(), measureText("Ag", font_).height);
  switch (contentVerticalAlignment()) {
    case ContentVerticalAlignment::Top:
      return {rect.x(), rect.y(), rect.width(), h};
    case ContentVerticalAlignment::Bottom:
      return {rect.x(), rect.maxY() - h, rect.width(), h};
    case ContentVerticalAlignment::Fill:
      return rect;
    case ContentVerticalAlignment::Center:
      break;
  }
  return {rect.x(), rect.y() + (rect.height() - h) / 2, rect.width(), h};
}

// ---- Drawing

double TextField::widthTo(size_t units) const {
  if (units == 0) return 0;
  if (!secure_) return measureText(substringInRange(text_, {0, units}), font_).width;
  std::string bullets;
  for (size_t i = 0; i < units; ++i) bullets += "•";
  return measureText(bullets, font_).width;
}

double TextField::textOriginX(const Rect& line) const {
  const double width = measureText(shownText(), font_).width;
  // A text longer than the line keeps its end in sight.
  if (width > line.width()) return line.maxX() - width;
  switch (alignment_) {
    case TextAlignment::Center:
      return line.midX() - width / 2;
    case TextAlignment::Right:
      return line.maxX() - width;
    default:
      return line.x();
  }
}

// Measures the prefix up to each character boundary and keeps the nearest, so the caret never
// lands inside a character. The distance of -1 marks that nothing has been measured yet. On a tie
// the earlier boundary stays: with boundaries at 0, 10 and 20, a point at 15 gives the one at 10.
size_t TextField::caretIndexAtPoint(Point point) const {
  const double origin = textOriginX(lineRect(editingRectForBounds(bounds())));
  size_t best = 0;
  double bestDistance = -1;
  for (size_t boundary : characterBoundaries(text_)) {
    const double distance = std::abs(origin + widthTo(boundary) - point.x);
    if (bestDistance >= 0 && distance >= bestDistance) continue;
    best = boundary;
    bestDistance = distance;
  }
  return best;
}

TextRange TextField::selectedRange() const {
  return editingText_.selectedRange();
}

void TextField::setSelectedRange(TextRange range) {
  // The range has no direction, so the caret goes to its right end; selectBetween is for a caret
  // that may stand left of the anchor.
  editingText_.select(text_, range.location, range.location + range.length);
  undo_.endRun();
  setNeedsDisplay();
}

void TextField::selectBetween(size_t anchor, size_t caret) {
  editingText_.select(text_, anchor, caret);
  undo_.endRun();
  setNeedsDisplay();
}

void TextField::drawTextInRect(GraphicsContext& context, const Rect& rect) {
  const Rect line = lineRect(rect);
  TextStyle style;
  style.font = font_;
  // A disabled field shows its text as it is (a read-only value reads as
  // well as an entered one); it only takes no touches.
  style.color = textColor_;
  style.alignment = alignment_;
  style.lines = 1;
  // While editing the end of a long text stays in sight.
  style.lineBreakMode = editing_ ? LineBreakMode::TruncateHead : LineBreakMode::TruncateTail;
  context.save();
  context.clip(rect);
  const TextRange selected = selectedRange();
  // The origin serves only the selection and the caret, which are drawn while editing, so the text
  // is not measured otherwise.
  const double origin = editing_ ? textOriginX(line) : 0;
  if (editing_ && selected.length > 0) {
    const double from = origin + widthTo(selected.location);
    const double to = origin + widthTo(selected.location + selected.length);
    // Filled before the text is drawn, so that the letters lie on top of the tint.
    context.fillRect({from, line.y(), to - from, line.height()}, kTextSelectionColor);
  }
  context.drawText(shownText(), line, style);
  if (editing_ && selected.length == 0) {
    const double x =
        std::clamp(origin + widthTo(editingText_.caret()), line.x(), line.maxX() - kTextCaretWidth);
    context.fillRect({x, line.y(), kTextCaretWidth, line.height()}, kTextCaretColor);
  }
  context.restore();
}

void TextField::drawPlaceholderInRect(GraphicsContext& context, const Rect& rect) {
  TextStyle style;
  style.font = font_;
  style.color = placeholderColor();
  style.alignment = alignment_;
  style.lines = 1;
  style.lineBreakMode = LineBreakMode::TruncateTail;
  context.save();
  context.clip(rect);
  context.drawText(placeholder_, lineRect(rect), style);
  context.restore();
}

void TextField::draw(GraphicsContext& context, const Rect&) {
  const Rect b = bounds();
  const Rect border = borderRectForBounds(b);
  switch (borderStyle_) {
    case TextBorderStyle::RoundedRect:
      context.fillRoundedRect(border, 5, Color::whiteColor());
      context.strokeRoundedRect(border.insetBy(0.5, 0.5), 5, Color::withWhite(0.8), 1);
      break;
    case TextBorderStyle::Line:
      context.strokeRect(border.insetBy(0.5, 0.5), Color::blackColor(), 1);
      break;
    case TextBorderStyle::Bezel:
      context.fillRect(border, Color::whiteColor());
      context.strokeRect(border.insetBy(0.5, 0.5), Color::withWhite(0.4), 1);
      break;
    case TextBorderStyle::None:
      if (background_) context.drawImage(*background_, border);
      break;
  }
  const bool placeholderShows = text_.empty() && !placeholder_.empty();
  if (placeholderShows) drawPlaceholderInRect(context, placeholderRectForBounds(b));
  // The text, or the caret alone in an empty field being edited.
  if (!placeholderShows || editing_)
    drawTextInRect(context, editing_ ? editingRectForBounds(b) : textRectForBounds(b));
}

void TextField::layoutSubviews() {
  const Rect b = bounds();
  if (leftView_) {
    leftView_->setHidden(!shows(leftViewMode_));
    leftView_->setFrame(leftViewRectForBounds(b));
  }
  if (rightView_) {
    rightView_->setHidden(!shows(rightViewMode_));
    rightView_->setFrame(rightViewRectForBounds(b));
  }
  const bool clearShows =
      !text_.empty() && shows(clearButtonMode_) && !(rightView_ && shows(rightViewMode_));
  // Made only once it is needed, then kept and hidden or shown. weak_from_this works here because
  // the field is already owned by a shared_ptr, which is not so in its constructor.
  if (clearShows && !clearButton_) {
    clearButton_ = std::make_shared<Button>();
    clearButton_->setImage(clearImage());
    std::weak_ptr<Responder> weak = weak_from_this();
    // The field owns the button and the button owns this action, so a strong pointer here would
    // form a cycle and neither would be freed.
    clearButton_->addAction(kControlEventTouchUpInside, [weak](Control&) {
      if (auto self = std::static_pointer_cast<TextField>(weak.lock())) self->clearTapped();
    });
    addSubview(clearButton_);
  }
  if (clearButton_) {
    clearButton_->setHidden(!clearShows);
    clearButton_->setFrame(clearButtonRectForBounds(b));
  }
}

// ---- Editing

bool TextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  // Delegate, action and notification code below may drop the last outside reference to the field;
  // this one keeps it alive until the method returns.
  auto keep = sharedAs<TextField>();
  if (auto d = delegate(); d && !d->textFieldShouldBeginEditing(*this)) return false;
  {
    Keyboard::HandOver handOver;  // the field that was editing ends without hiding the keys
    if (!Control::becomeFirstResponder()) return false;
  }
  // Set only after the base class has accepted, and before the callbacks, so that they see a field
  // that is already being edited.
  editing_ = true;
  undo_.endRun();
  // This clearing sends no change event and asks no delegate. The undo steps go with the text
  // because their ranges no longer fit it.
  if (clearsOnBeginEditing_ && !text_.empty()) {
    text_.clear();
    undo_.clear();
  }
  editingText_.placeCaret(text_, utf16Length(text_));
  changed();
  if (auto d = delegate()) d->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(kControlEventEditingDidBegin);
  NotificationCenter::defaultCenter().post(kTextFieldTextDidBeginEditingNotification, this);
  // A callback above may have ended the editing again, and the keyboard must not be opened for a
  // field that is no longer first responder.
  if (isFirstResponder()) Keyboard::shared().inputDidBegin(*this);
  return true;
}

bool TextField::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto keep = sharedAs<TextField>();
  // A forced resignation skips the delegate's question, but the callbacks that report the end
  // still run.
  if (!Responder::isResignationForced())
    if (auto d = delegate(); d && !d->textFieldShouldEndEditing(*this)) return false;
  if (!Control::resignFirstResponder()) return false;
  // Cleared before the callbacks, so that a delegate reading the field sees it as no longer
  // edited.
  editing_ = false;
  changed();
  if (auto d = delegate()) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(kControlEventEditingDidEnd);
  NotificationCenter::defaultCenter().post(kTextFieldTextDidEndEditingNotification, this);
  Keyboard::shared().inputDidEnd(*this);
  return true;
}

// The removed text and the selection are read first because apply overwrites both. A change that
// the delegate refuses returns false and leaves no undo step.
bool TextField::edit(TextRange range, const std::string& replacement, TextUndo::Kind kind) {
  const TextRange selectedBefore = selectedRange();
  std::string removed = substringInRange(text_, range);
  if (!apply(range, replacement)) return false;
  if (!secure_) undo_.record(kind, range, removed, replacement, selectedBefore);
  return true;
}

// Records nothing itself, which lets undo and redo replay through it without adding new steps. The
// delegate is asked about those replays too. The text is replaced before the caret is placed,
// since edited measures against the new text.
bool TextField::apply(TextRange range, const std::string& replacement) {
  auto keep = sharedAs<TextField>();
  if (auto d = delegate(); d && !d->shouldChangeCharactersInRange(*this, range, replacement))
    return false;
  text_ = replacingRange(text_, range, replacement);
  editingText_.edited(text_, range, replacement);
  changed();
  sendActionsForControlEvents(kControlEventEditingChanged);
  NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this);
  return true;
}

void TextField::insertText(const std::string& text) {
  if (!editing_) return;
  // Only a lone line break counts as the return key; it never enters the text from here.
  if (text == "\n") return pressReturn();
  edit(selectedRange(), text, TextUndo::Kind::Typing);
}

void TextField::deleteBackward() {
  if (!editing_) return;
  // Removing a selection is its own kind of step, apart from deleting character by character.
  const auto kind = selectedRange().length > 0 ? TextUndo::Kind::Other : TextUndo::Kind::Deleting;
  if (auto range = editingText_.deletion(text_, true)) edit(*range, "", kind);
}

void TextField::deleteForward() {
  if (!editing_) return;
  const auto kind = selectedRange().length > 0 ? TextUndo::Kind::Other : TextUndo::Kind::Deleting;
  if (auto range = editingText_.deletion(text_, false)) edit(*range, "", kind);
}

void TextField::deleteWord(bool backward) {
  if (!editing_) return;
  auto range = editingText_.wordDeletion(text_, backward);
  // A secure field shows no words: all of the text on that side goes.
  if (secure_ && editingText_.selectedRange().length == 0) {
    const size_t caret = editingText_.caret();
    range = backward ? TextRange{0, caret} : TextRange{caret, utf16Length(text_) - caret};
    if (range->length == 0) range.reset();
  }
  if (range) edit(*range, "", TextUndo::Kind::Other);
}

bool TextField::selectUnitAtPoint(Point point, TextUnit unit) {
  if (!editing_) return false;
  if (secure_) {
    editingText_.selectAll(text_);
  } else {
    size_t at = caretIndexAtPoint(point);
    // On the far half of a character the nearest caret stands after it.
    const double origin = textOriginX(lineRect(editingRectForBounds(bounds())));
    // selectUnit wants the start of the touched character. With characters 10 wide from origin 0,
    // a touch at 17 is nearest to offset 2 at 20, which lies past it, so one character is taken
    // off and offset 1 is used.
    if (at > 0 && origin + widthTo(at) > point.x)
      at -= lastCharacterRange(substringInRange(text_, {0, at})).length;
    editingText_.selectUnit(text_, at, unit);
  }
  undo_.endRun();
  setNeedsDisplay();
  return true;
}

bool TextField::moveCaret(CaretMove move, bool extend) {
  if (!editing_) return false;
  // A secure field shows no words: the word keys go to its ends.
  if (secure_ && move == CaretMove::WordLeft) move = CaretMove::LineStart;
  if (secure_ && move == CaretMove::WordRight) move = CaretMove::LineEnd;
  editingText_.move(text_, move, extend);
  undo_.endRun();
  setNeedsDisplay();
  return true;
}

bool TextField::selectAll() {
  if (!editing_) return false;
  editingText_.selectAll(text_);
  undo_.endRun();
  setNeedsDisplay();
  return true;
}

bool TextField::copy() {
  // A secure field refuses, so its text does not reach the pasteboard; cut starts with this call
  // and so refuses as well.
  if (!editing_ || secure_ || selectedRange().length == 0) return false;
  Pasteboard::general().setString(editingText_.selectedText(text_));
  return true;
}

bool TextField::cut() {
  if (!copy()) return false;
  // The text is already on the pasteboard, so cut reports true even if the delegate refuses the
  // removal.
  edit(selectedRange(), "", TextUndo::Kind::Other);
  return true;
}

bool TextField::paste() {
  if (!editing_) return false;
  // One line: line breaks and other control characters do not come along.
  std::string text;
  for (char c : Pasteboard::general().string())
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) text += c;
  if (text.empty()) return false;
  edit(selectedRange(), text, TextUndo::Kind::Other);
  return true;
}

bool TextField::undo() {
  TextRange selected;
  const auto change = [this](TextRange range, const std::string& text) {
    return apply(range, text);
  };
  if (!editing_ || !undo_.undo(change, selected)) return false;
  // apply has left the caret after the restored text, so the selection that undo_ hands back is
  // set afterwards. redo keeps the caret where apply put it.
  setSelectedRange(selected);
  return true;
}

bool TextField::redo() {
  const auto change = [this](TextRange range, const std::string& text) {
    return apply(range, text);
  };
  return editing_ && undo_.redo(change);
}

void TextField::pressReturn() {
  auto keep = sharedAs<TextField>();
  if (auto d = delegate(); !d || d->textFieldShouldReturn(*this)) {
    // Counted before the actions are sent, since an action may change the registrations.
    const bool endsOnExit = actionCount(kControlEventEditingDidEndOnExit) > 0;
    sendActionsForControlEvents(kControlEventEditingDidEndOnExit);
    if (endsOnExit) resignFirstResponder();
    if (auto search = searchButton_.lock(); search && search->isEnabled())
      search->sendActionsForControlEvents(kControlEventTouchUpInside);
  }
  // Posted even when the delegate has answered no to the return.
  NotificationCenter::defaultCenter().post(kTextFieldDidReturnNotification, this);
}

void TextField::clearTapped() {
  auto keep = sharedAs<TextField>();
  if (auto d = delegate(); d && !d->textFieldShouldClear(*this)) return;
  // Beginning to edit may itself empty the text, through clearsOnBeginEditing_, which is why the
  // text is tested again before a step is recorded.
  if (!editing_ && !becomeFirstResponder()) return;
  // The step has to be recorded while text_ and the selection still hold their old values. This
  // path asks textFieldShouldClear in place of the range question in apply, so it does not go
  // through edit.
  if (!secure_ && !text_.empty())
    undo_.record(TextUndo::Kind::Other, {0, utf16Length(text_)}, text_, "", selectedRange());
  text_.clear();
  editingText_.placeCaret(text_, 0);
  changed();
  sendActionsForControlEvents(kControlEventEditingChanged);
  NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, this);
}

void TextField::touchesEnded(const TouchList& touches, const Event& event) {
  // Read before the base class handles the end of the touch, which may reset it. A touch that ends
  // outside the bounds does not start editing.
  const bool tracked = isTracking();
  Control::touchesEnded(touches, event);
  if (tracked && isEnabled() && !touches.empty() &&
      bounds().contains(touches.front().locationInView(this)))
    becomeFirstResponder();
}

void TextField::willMoveToWindow(Window* newWindow) {
  // A field that leaves the screen stops editing.
  if (!newWindow && isFirstResponder()) {
    // In force while resignFirstResponder runs, so the delegate cannot keep a field editing that
    // no longer has a window.
    ForcedResignation forced;
    resignFirstResponder();
  }
}

}  // namespace platform::ui
