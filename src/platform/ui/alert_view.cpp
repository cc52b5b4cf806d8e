/*
 * Builds and lays out an alert box whose text scrolls above a fixed block of buttons. sizeThatFits
 * gives the box its size, and layoutSubviews then splits the bounds at buttonsTop: the scroll view
 * gets what lies above, the buttons what lies below. Sizing, layout and the hairlines in draw
 * share the same sums for text, rows and padding, so a change to one has to be carried to the
 * others. Button events are passed on to a delegate that is held weakly.
 */
#include "platform/ui/alert_view.h"

#include <algorithm>

#include "platform/ui/graphics_context.h"

namespace platform::ui {

namespace {
constexpr double kAlertPadding = 16;
constexpr double kTopPadding = 20;
constexpr double kGap = 4;
constexpr double kAlertButtonHeight = 44;
const Color kTint = Color::rgb(0, 122, 255);
const Color kLine = Color::withWhite(0.78);
}  // namespace

AlertView::AlertView(std::string title, std::string message,
                     std::weak_ptr<AlertViewDelegate> delegate,
                     std::optional<std::string> cancelButtonTitle,
                     std::vector<std::string> otherButtonTitles)
    : message_(std::move(message)), delegate_(std::move(delegate)) {
  setTitle(std::move(title));
  // Added ahead of the others, because a button's index follows from the order of adding.
  if (cancelButtonTitle) cancelIndex_ = addButtonWithTitle(std::move(*cancelButtonTitle));
  for (auto& t : otherButtonTitles) addButtonWithTitle(std::move(t));
  setBackgroundColor(Color::withWhite(0.97));
  layer().setCornerRadius(7);
  setClipsToBounds(true);
  textView_ = std::make_shared<ScrollView>();
  textView_->setBackgroundColor(Color::clearColor());
  textView_->setBounces(false);
  addSubview(textView_);
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFont(Font::boldSystemFont(17));
  messageLabel_ = std::make_shared<Label>();
  messageLabel_->setFont(Font::systemFont(13));
  for (auto& l : {titleLabel_, messageLabel_}) {
    l->setNumberOfLines(0);
    l->setLineBreakMode(LineBreakMode::WordWrap);
    l->setTextAlignment(TextAlignment::Center);
    textView_->addSubview(l);
  }
}

void AlertView::setMessage(std::string message) {
  message_ = std::move(message);
  relayoutInWindow();
}

void AlertView::relayoutInWindow() {
  // The window sizes the box: a text changed while it is up sizes it anew.
  setNeedsLayout();
  // Without a superview the alert is not up; AlertWindow::present measures it afresh when it is
  // shown.
  if (auto window = superview()) window->setNeedsLayout();
}

int AlertView::firstOtherButtonIndex() const {
  for (int i = 0; i < numberOfButtons(); ++i)
    if (i != cancelButtonIndex()) return i;
  return -1;
}

void AlertView::show() {
  // The strong reference lasts until the end of show, so the delegate told of the coming alert is
  // still there to be told that it came.
  auto d = delegate_.lock();
  if (isVisible()) return;
  if (d) d->willPresentAlertView(*this);
  // The second call is made only if presentPanel reports success.
  if (presentPanel(AlertWindow::Placement::Center) && d) d->didPresentAlertView(*this);
}

// Three buttons with cancel at 0 give {1, 2, 0}, which stacks cancel at the bottom. Two buttons
// with cancel at 1 give {1, 0}, which puts it on the left; without a cancel button they keep their
// own order.
std::vector<int> AlertView::displayOrder() const {
  std::vector<int> order;
  const int n = numberOfButtons();
  if (n == 2) {
    const int cancel = cancelButtonIndex();
    if (cancel == 1) return {1, 0};
    return {0, 1};
  }
  for (int i = 0; i < n; ++i)
    if (i != cancelButtonIndex()) order.push_back(i);
  // The range check leaves out a cancel index that names no button, such as a negative one.
  if (cancelButtonIndex() >= 0 && cancelButtonIndex() < n) order.push_back(cancelButtonIndex());
  return order;
}

// The padding counts at both ends and the gap only between two texts that are both there, so an
// alert without any text still measures 40. layoutSubviews places the labels by the same sums.
double AlertView::textHeight() const {
  const double width = kWidth - 2 * kAlertPadding;
  double h = kTopPadding;
  if (!title().empty()) h += measureText(title(), titleLabel_->font(), width).height;
  if (!title().empty() && !message_.empty()) h += kGap;
  if (!message_.empty()) h += measureText(message_, messageLabel_->font(), width).height;
  return h + kTopPadding;
}

// Two buttons share one row of 44; three take 132 and none takes 0.
double AlertView::buttonsHeight() const {
  const int n = numberOfButtons();
  const double rows = n == 2 ? 1 : n;
  return rows * kAlertButtonHeight;
}

double AlertView::buttonsTop() const {
  // Measured up from the bottom edge, so a box cut to fit the window takes the height from the
  // text and not from the buttons.
  return std::max(0.0, bounds().height() - buttonsHeight());
}

Size AlertView::sizeThatFits(Size size) const {
  const double natural = textHeight() + buttonsHeight();
  // A height of zero or less sets no limit.
  if (size.height <= 0) return {kWidth, natural};
  // Within the window's margins, yet never so low that the buttons or a
  // line of the text would not show.
  const double room = std::max(size.height - 2 * kWindowMargin,
                               buttonsHeight() + std::min(textHeight(), kAlertButtonHeight));
  // With 480 points offered and one row of buttons, room is 440: a natural height of 300 stays as
  // it is, one of 600 is cut to 440 and the text scrolls.
  return {kWidth, std::min(natural, room)};
}

void AlertView::layoutSubviews() {
  const double width = kWidth - 2 * kAlertPadding;
  double y = kTopPadding;
  const double top = buttonsTop();
  textView_->setFrame({0, 0, kWidth, top});
  // The content keeps the full text height even where the frame is shorter; that difference is
  // what can be scrolled.
  textView_->setContentSize({kWidth, textHeight()});
  titleLabel_->setText(title());
  messageLabel_->setText(message_);
  const double th = title().empty() ? 0 : measureText(title(), titleLabel_->font(), width).height;
  titleLabel_->setFrame({kAlertPadding, y, width, th});
  y += th + (th > 0 && !message_.empty() ? kGap : 0);
  const double mh =
      message_.empty() ? 0 : measureText(message_, messageLabel_->font(), width).height;
  messageLabel_->setFrame({kAlertPadding, y, width, mh});
  const auto order = displayOrder();
  const bool sideBySide = order.size() == 2;
  for (size_t k = 0; k < order.size(); ++k) {
    auto b = buttonAtIndex(order[k]);
    // A missing button leaves its slot empty, and the others keep their places.
    if (!b) continue;
    if (sideBySide)
      b->setFrame({k * kWidth / 2, top, kWidth / 2, kAlertButtonHeight});
    else
      b->setFrame({0, top + k * kAlertButtonHeight, kWidth, kAlertButtonHeight});
  }
}

void AlertView::draw(GraphicsContext& context, const Rect&) {
  // Hairlines above the buttons and between two side by side.
  const double top = buttonsTop();
  const int n = numberOfButtons();
  // The same row count as in buttonsHeight, so each line falls on the top edge of a row.
  const int rows = n == 2 ? 1 : n;
  for (int r = 0; r < rows; ++r)
    context.strokeLine({0, top + r * kAlertButtonHeight}, {kWidth, top + r * kAlertButtonHeight},
                       kLine, 0.5);
  if (n == 2)
    context.strokeLine({kWidth / 2, top}, {kWidth / 2, top + kAlertButtonHeight}, kLine, 0.5);
}

std::shared_ptr<Button> AlertView::makeButton(int index) {
  auto b = std::make_shared<Button>();
  b->setTitle(buttonTitleAtIndex(index));
  b->setTitleColor(kTint);
  b->setTitleColor(kTint.withAlpha(0.4), kControlStateHighlighted);
  b->titleLabel()->setFont(index == cancelButtonIndex() ? Font::boldSystemFont(17)
                                                        : Font::systemFont(17));
  return b;
}

void AlertView::tellClicked(int index) {
  // The delegate is locked anew for each event, so one that has gone in the meantime is simply not
  // told.
  if (auto d = delegate_.lock()) d->clickedButtonAtIndex(*this, index);
}

void AlertView::tellWillDismiss(int index) {
  if (auto d = delegate_.lock()) d->willDismissWithButtonIndex(*this, index);
}

void AlertView::tellDidDismiss(int index) {
  if (auto d = delegate_.lock()) d->didDismissWithButtonIndex(*this, index);
}

}  // namespace platform::ui
