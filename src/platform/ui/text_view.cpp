#include "platform/ui/text_view.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/notification_center.h"
#include "platform/ui/application.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/keyboard.h"

namespace platform::ui {

// A piece of detected data: a tap opens its address. The view lies over the
// data's first line; the lines it wraps onto (lines, in the view's own
// coordinates) act the same (the text view hands their touches to it).
class TextView::DataView : public View {
 public:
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
    if (!std::exchange(pressed_, false) || touches.empty()) return;
    if (!coversPoint(touches.front().locationInView(this))) return;
    Application::shared().openURL(data_.url);
  }

 private:
  DetectedData data_;
  std::vector<Rect> lines_;
  bool pressed_ = false;
};

TextView::TextView() : TextView(Rect{}) {}

TextView::TextView(const Rect& frame) : ScrollView(frame) {
  setBackgroundColor(Color::whiteColor());
  setAlwaysBounceVertical(false);
}

TextView::~TextView() {
  if (!editing_) return;
  Keyboard::shared().inputWentAway();
}

void TextView::setDelegate(std::weak_ptr<TextViewDelegate> delegate) {
  textDelegate_ = delegate;
  ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate>(delegate));
}

void TextView::setText(std::string text) {
  text_ = std::move(text);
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

void TextView::setTextContainerInset(const EdgeInsets& inset) {
  containerInset_ = inset;
  updateContentSize();
  setNeedsDisplay();
}

void TextView::updateContentSize() {
  const double width =
      std::max(0.0, bounds().width() - containerInset_.left - containerInset_.right);
  const Size text = measureText(text_.empty() ? "A" : text_, font_, width);
  setContentSize({bounds().width(), text.height + containerInset_.top + containerInset_.bottom});
}

void TextView::layoutSubviews() {
  if (contentSize().width != bounds().width()) updateContentSize();
  if (placedWidth_ != bounds().width()) placeDetectedData();
  ScrollView::layoutSubviews();
}

void TextView::draw(GraphicsContext& context, const Rect&) {
  const double width =
      std::max(0.0, bounds().width() - containerInset_.left - containerInset_.right);
  TextStyle style;
  style.font = font_;
  style.color = textColor_;
  style.alignment = alignment_;
  const Rect box{containerInset_.left, containerInset_.top, width, contentSize().height};
  context.drawText(text_, box, style);
}

// ---- Editing

bool TextView::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  auto keep = sharedAs<TextView>();
  if (auto d = textDelegate(); d && !d->textViewShouldBeginEditing(*this)) return false;
  {
    Keyboard::HandOver handOver;
    if (!ScrollView::becomeFirstResponder()) return false;
  }
  editing_ = true;
  if (auto d = textDelegate()) d->textViewDidBeginEditing(*this);
  NotificationCenter::defaultCenter().post(kTextViewTextDidBeginEditingNotification, this);
  if (isFirstResponder()) Keyboard::shared().inputDidBegin(*this);
  return true;
}

bool TextView::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto keep = sharedAs<TextView>();
  if (!Responder::isResignationForced())
    if (auto d = textDelegate(); d && !d->textViewShouldEndEditing(*this)) return false;
  if (!ScrollView::resignFirstResponder()) return false;
  editing_ = false;
  if (auto d = textDelegate()) d->textViewDidEndEditing(*this);
  NotificationCenter::defaultCenter().post(kTextViewTextDidEndEditingNotification, this);
  Keyboard::shared().inputDidEnd(*this);
  return true;
}

void TextView::replace(TextRange range, const std::string& replacement) {
  if (!editing_) return;
  auto keep = sharedAs<TextView>();
  if (auto d = textDelegate(); d && !d->shouldChangeTextInRange(*this, range, replacement)) return;
  text_ = replacingRange(text_, range, replacement);
  updateContentSize();
  setNeedsDisplay();
  if (auto d = textDelegate()) d->textViewDidChange(*this);
  NotificationCenter::defaultCenter().post(kTextViewTextDidChangeNotification, this);
}

void TextView::insertText(const std::string& text) {
  replace({utf16Length(text_), 0}, text);
}

void TextView::deleteBackward() {
  if (!text_.empty()) replace(lastCharacterRange(text_), "");
}

void TextView::touchesBegan(const TouchList&, const Event&) {}

void TextView::touchesEnded(const TouchList&, const Event&) {
  // A tap (a drag would have scrolled and cancelled the touch) starts editing.
  if (editable_) becomeFirstResponder();
}

void TextView::willMoveToWindow(Window* newWindow) {
  if (!newWindow && isFirstResponder()) {
    ForcedResignation forced;
    resignFirstResponder();
  }
}

}  // namespace platform::ui
