/*
 * Shows the top item of a stack of navigation items: its title in the middle, a button on either
 * side, and a background that may reach above the bar. Changes to the items, tint, style or title
 * attributes go through refresh(), which picks the subviews anew and asks for layout;
 * layoutSubviews() then places the sides first and fits the title into what they leave. Items hold
 * a weak link to the bar, set in setItems(), and report changes through itemDidChange(). Changes
 * that touch only the background ask for a redraw alone.
 */
#include "platform/ui/navigation_bar.h"

#include <algorithm>

#include "platform/ui/graphics_context.h"

namespace platform::ui {

namespace {
constexpr double kSideMargin = 8;
const Color kDefaultTint = Color::rgb(0, 122, 255);

struct StandardColours {
  std::optional<Color> title, tint;
};
StandardColours& standard() {
  static StandardColours colours;
  return colours;
}
}  // namespace

void NavigationBar::setStandardColours(std::optional<Color> title, std::optional<Color> tint) {
  standard() = {title, tint};
}

NavigationBar::NavigationBar() : NavigationBar(Rect{0, 0, 320, kHeight}) {}

NavigationBar::NavigationBar(const Rect& frame) : View(frame) {
  setAutoresizingMask(kAutoresizingFlexibleWidth);
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setTextAlignment(TextAlignment::Center);
  backButton_ = std::make_shared<Button>(Rect{}, ButtonType::System);
  backButton_->titleLabel()->setFont(Font::systemFont(17));
  backButton_->addAction(kControlEventTouchUpInside, [this](Control&) {
    // The bar lives as long as its stack's view; the action may pop it.
    if (auto action = backAction_) action();
  });
}

void NavigationBar::setBackgroundImage(ImagePtr image) {
  background_ = std::move(image);
  setNeedsDisplay();
}

void NavigationBar::setTitleTextAttributes(TitleTextAttributes attributes) {
  titleAttributes_ = std::move(attributes);
  refresh();
}

void NavigationBar::setTintColor(std::optional<Color> color) {
  tint_ = color;
  refresh();
}

void NavigationBar::setBarTintColor(std::optional<Color> color) {
  barTint_ = color;
  setNeedsDisplay();
}

void NavigationBar::setBarStyle(BarStyle style) {
  style_ = style;
  refresh();
}

void NavigationBar::setBackgroundExtension(double points) {
  extension_ = std::max(0.0, points);
  setNeedsDisplay();
}

// Old links are cleared before new ones are set, so an item in both lists ends up linked. The link
// needs the bar to be owned by a shared_ptr; without one self is null and items cannot report
// back.
void NavigationBar::setItems(std::vector<NavigationItemPtr> items) {
  for (auto& item : items_) item->bar_.reset();
  items_ = std::move(items);
  auto self = std::static_pointer_cast<View>(weak_from_this().lock());
  for (auto& item : items_) item->bar_ = self;
  refresh();
}

NavigationItemPtr NavigationBar::topItem() const {
  return items_.empty() ? nullptr : items_.back();
}

NavigationItemPtr NavigationBar::backItem() const {
  return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

// Only two items show: the top one, and the one below it through the back button's title. Deeper
// items are read when they rise.
void NavigationBar::itemDidChange(NavigationItem* item) {
  if (topItem().get() == item || backItem().get() == item) refresh();
}

// The bar's own tint wins, then the standard one, which a Black bar skips.
Color NavigationBar::tint() const {
  if (tint_) return *tint_;
  if (standard().tint && style_ == BarStyle::Default) return *standard().tint;
  return kDefaultTint;
}

Color NavigationBar::titleColor() const {
  if (titleAttributes_.textColor) return *titleAttributes_.textColor;
  if (standard().title && style_ == BarStyle::Default) return *standard().title;
  return style_ == BarStyle::Black ? Color::whiteColor() : Color::blackColor();
}

void NavigationBar::refresh() {
  // A custom view may have moved to another parent meanwhile, so it is removed only while it is
  // still in this bar.
  for (auto& v : {titleView_, left_, right_})
    if (v && v->superviewPtr() == this) v->removeFromSuperview();
  titleLabel_->removeFromSuperview();
  backButton_->removeFromSuperview();
  titleView_.reset();
  left_.reset();
  right_.reset();
  auto top = topItem();
  if (!top) return setNeedsLayout();

  if (top->titleView()) {
    titleView_ = top->titleView();
  } else {
    titleLabel_->setText(top->title());
    titleLabel_->setFont(titleAttributes_.font.value_or(Font::boldSystemFont(17)));
    titleLabel_->setTextColor(titleColor());
    titleLabel_->setShadowColor(titleAttributes_.shadowColor);
    titleLabel_->setShadowOffset(titleAttributes_.shadowOffset);
    titleView_ = titleLabel_;
  }
  addSubview(titleView_);

  // A left item wins over the back button, even when hidesBackButton() is false.
  if (top->leftBarButtonItem()) {
    left_ = top->leftBarButtonItem()->view();
  } else if (auto back = backItem(); back && !top->hidesBackButton()) {
    std::string title =
        back->backBarButtonItem() ? back->backBarButtonItem()->title() : back->title();
    if (title.empty()) title = "Back";
    backButton_->setTitle("\u2039 " + title);
    backButton_->setTitleColor(tint());
    backButton_->setTitleColor(tint().withAlpha(0.3), kControlStateHighlighted);
    backButton_->sizeToFit();
    left_ = backButton_;
  }
  if (left_) addSubview(left_);
  if (top->rightBarButtonItem()) {
    right_ = top->rightBarButtonItem()->view();
    addSubview(right_);
  }
  // An item's titled button in the bar's tint, unless it was given a colour.
  for (auto& side : {left_, right_}) {
    auto button = std::dynamic_pointer_cast<Button>(side);
    if (button && side != backButton_ && button->buttonType() == ButtonType::System &&
        !button->titleColorForState(kControlStateNormal))
      button->setTitleColor(tint());
  }
  setNeedsLayout();
  setNeedsDisplay();
}

// Each side grows by half of what it lacks. A 20 by 30 item at (8, 7) gains 12 left and right and
// 7 above and below, giving 44 by 44 at (-4, 0); a side of 44 or more stays.
Rect NavigationBar::touchAreaOf(const Rect& itemFrame) {
  const double dx = std::max(0.0, (kMinimumTouchSide - itemFrame.width()) / 2);
  const double dy = std::max(0.0, (kMinimumTouchSide - itemFrame.height()) / 2);
  return itemFrame.insetBy(-dx, -dy);
}

ViewPtr NavigationBar::hitTest(Point point) {
  ViewPtr hit = View::hitTest(point);
  // Only a touch that landed on the bar itself is redirected; a hit on a subview, or no hit,
  // stands.
  if (hit.get() != this) return hit;
  for (const ViewPtr& item : {left_, right_}) {
    if (!item || item->superviewPtr() != this || !item->showsItself() ||
        !item->isUserInteractionEnabled())
      continue;
    const Rect frame = item->frame();
    // An empty item (a place kept free) takes nothing.
    if (frame.isEmpty() || !touchAreaOf(frame).contains(point)) continue;
    // The nearest point of the item itself stands for the touch.
    const Point inside{std::clamp(point.x, frame.x(), frame.maxX() - 0.01),
                       std::clamp(point.y, frame.y(), frame.maxY() - 0.01)};
    // The clamped point is in the bar's coordinates, so the item's transform is undone first. For
    // an item from x 8 to 28, a touch at 35 becomes 27.99.
    const Point local = item->transformToSuperview().inverted().apply(inside);
    if (auto itemHit = item->hitTest(local)) return itemHit;
  }
  return hit;
}

void NavigationBar::layoutSubviews() {
  const Rect b = bounds();
  // On a 320 wide bar with a 60 wide left and a 40 wide right item the edges end up at 76 and 264.
  // A 100 wide title is centred at x 110; a 180 wide one would start at 70 and is pushed to 76.
  double leftEdge = kSideMargin, rightEdge = b.width() - kSideMargin;
  if (left_) {
    const Size s = left_->bounds().size;
    left_->setFrame({kSideMargin, (b.height() - s.height) / 2, s.width, s.height});
    leftEdge = kSideMargin + s.width + kSideMargin;
  }
  if (right_) {
    const Size s = right_->bounds().size;
    right_->setFrame(
        {b.width() - kSideMargin - s.width, (b.height() - s.height) / 2, s.width, s.height});
    rightEdge = b.width() - kSideMargin - s.width - kSideMargin;
  }
  if (!titleView_) return;
  Size s = titleView_ == titleLabel_ ? titleLabel_->sizeThatFits({b.width(), b.height()})
                                     : titleView_->bounds().size;
  // Centred on the bar when it fits between the buttons, else between them.
  const double room = std::max(0.0, rightEdge - leftEdge);
  s.width = std::min(s.width, room);
  double x = (b.width() - s.width) / 2;
  // The inner max keeps the upper limit from falling below the lower, which std::clamp requires,
  // when the buttons leave no room.
  x = std::clamp(x, leftEdge, std::max(leftEdge, rightEdge - s.width));
  titleView_->setFrame({x, (b.height() - s.height) / 2, s.width, s.height});
}

void NavigationBar::draw(GraphicsContext& context, const Rect&) {
  const Rect b = bounds();
  const Rect full{b.x(), b.y() - extension_, b.width(), b.height() + extension_};
  if (background_) {
    context.drawImage(*background_, full);
    return;
  }
  const Color fill =
      barTint_.value_or(style_ == BarStyle::Black ? Color::withWhite(0.1) : Color::withWhite(0.97));
  context.fillRect(full, fill);
  // Half a point thick and centred 0.25 above the edge, the line fills the bar's last half point.
  context.strokeLine({b.x(), b.maxY() - 0.25}, {b.maxX(), b.maxY() - 0.25}, Color::withWhite(0.7),
                     0.5);
}

}  // namespace platform::ui
