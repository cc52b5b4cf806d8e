/*
 * Builds a titled stack of buttons, sizes and places it, and passes the panel's click and
 * dismissal calls on to a weakly held delegate. The constructor fixes the button indexes, and
 * styling and layout compare against them to pick out the destructive and cancel buttons. Sizing
 * and layout add up the same constants separately, so a change to one needs the same change in the
 * other.
 */
#include "platform/ui/action_sheet.h"

#include "platform/ui/screen.h"

namespace platform::ui {

namespace {
constexpr double kSheetMargin = 8;
constexpr double kButtonHeight = 44;
constexpr double kTitleHeight = 44;
}  // namespace

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> destructiveButtonTitle,
                         std::vector<std::string> otherButtonTitles)
    : delegate_(std::move(delegate)) {
  setTitle(std::move(title));
  // Indexes follow the order of these calls, so reordering them would change the numbers the
  // delegate receives.
  if (destructiveButtonTitle)
    destructiveIndex_ = addButtonWithTitle(std::move(*destructiveButtonTitle));
  for (auto& t : otherButtonTitles) addButtonWithTitle(std::move(t));
  if (cancelButtonTitle) cancelIndex_ = addButtonWithTitle(std::move(*cancelButtonTitle));
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFont(Font::systemFont(13));
  titleLabel_->setTextAlignment(TextAlignment::Center);
  titleLabel_->setNumberOfLines(2);
  titleLabel_->setBackgroundColor(Color::withWhite(0.97));
  addSubview(titleLabel_);
}

// With a destructive button at 0 and others after it this gives 1; with no other buttons, -1.
int ActionSheet::firstOtherButtonIndex() const {
  for (int i = 0; i < numberOfButtons(); ++i)
    if (i != cancelButtonIndex() && i != destructiveIndex_) return i;
  return -1;
}

bool ActionSheet::dark() const {
  return style_ == ActionSheetStyle::BlackTranslucent || style_ == ActionSheetStyle::BlackOpaque;
}

void ActionSheet::showInView(const ViewPtr& view) {
  if (isVisible()) return;
  shownFrom_ = view;
  // This strong reference keeps one delegate alive for both calls, even if its owner lets go of it
  // in between.
  auto d = delegate_.lock();
  if (d) d->willPresentActionSheet(*this);
  if (presentPanel(AlertWindow::Placement::Bottom) && d) d->didPresentActionSheet(*this);
}

// With a title, two actions and cancel: 8 + 3 * 44 + 44 + 8 + 8 = 200. Layout agrees: the actions
// end at 140, cancel spans 148 to 192, and a margin of 8 remains.
Size ActionSheet::sizeThatFits(Size size) const {
  const int n = numberOfButtons();
  double h = kSheetMargin + n * kButtonHeight + (title().empty() ? 0 : kTitleHeight);
  if (cancelButtonIndex() >= 0) h += kSheetMargin;
  return {size.width > 0 ? size.width : Screen::main().bounds().width(), h + kSheetMargin};
}

void ActionSheet::layoutSubviews() {
  const double w = bounds().width() - 2 * kSheetMargin;
  double y = kSheetMargin;
  titleLabel_->setText(title());
  titleLabel_->setHidden(title().empty());
  titleLabel_->setTextColor(Color::grayColor());
  if (!title().empty()) {
    titleLabel_->setFrame({kSheetMargin, y, w, kTitleHeight});
    y += kTitleHeight;
  }
  for (int i = 0; i < numberOfButtons(); ++i) {
    // Cancel takes no row here, so the buttons after it leave no gap; it is placed below them all,
    // after the loop.
    if (i == cancelButtonIndex()) continue;
    if (auto b = buttonAtIndex(i)) b->setFrame({kSheetMargin, y, w, kButtonHeight});
    y += kButtonHeight;
  }
  if (auto b = buttonAtIndex(cancelButtonIndex()))
    b->setFrame({kSheetMargin, y + kSheetMargin, w, kButtonHeight});
}

std::shared_ptr<Button> ActionSheet::makeButton(int index) {
  auto b = std::make_shared<Button>();
  b->setTitle(buttonTitleAtIndex(index));
  // The destructive test comes first, so that button stays red on a dark sheet too.
  const Color tint = index == destructiveIndex_ ? Color::rgb(255, 59, 48)
                     : dark()                   ? Color::whiteColor()
                                                : Color::rgb(0, 122, 255);
  b->setTitleColor(tint);
  b->setTitleColor(tint.withAlpha(0.4), kControlStateHighlighted);
  b->titleLabel()->setFont(index == cancelButtonIndex() ? Font::boldSystemFont(20)
                                                        : Font::systemFont(20));
  b->setBackgroundColor(dark() ? Color::withWhite(0.15, 0.9) : Color::withWhite(0.97));
  b->layer().setBorderColor(Color::withWhite(0.8));
  b->layer().setBorderWidth(0.5);
  if (index == cancelButtonIndex()) b->layer().setCornerRadius(4);
  return b;
}

// The delegate is locked for each call, so one that has gone is skipped.
void ActionSheet::tellClicked(int index) {
  if (auto d = delegate_.lock()) d->clickedButtonAtIndex(*this, index);
}

void ActionSheet::tellWillDismiss(int index) {
  if (auto d = delegate_.lock()) d->willDismissWithButtonIndex(*this, index);
}

void ActionSheet::tellDidDismiss(int index) {
  if (auto d = delegate_.lock()) d->didDismissWithButtonIndex(*this, index);
}

}  // namespace platform::ui
