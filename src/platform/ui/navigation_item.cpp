/*
 * Holds what one screen puts in the navigation bar. A BarButtonItem gives out a view, either the
 * custom one or a button built when first asked for, whose tap runs the action. NavigationItem's
 * setters store the value and then call changed(), which tells the bar holding the item, if there
 * is one.
 */
#include "platform/ui/navigation_item.h"

#include "platform/ui/button.h"
#include "platform/ui/navigation_bar.h"

namespace platform::ui {

BarButtonItem::BarButtonItem(ViewPtr customView) : customView_(std::move(customView)) {}

BarButtonItem::BarButtonItem(std::string title, Action action)
    : title_(std::move(title)), action_(std::move(action)) {}

BarButtonItem::BarButtonItem(ImagePtr image, Action action)
    : image_(std::move(image)), action_(std::move(action)) {}

void BarButtonItem::setEnabled(bool enabled) {
  enabled_ = enabled;
  // view() may build the button here, and it then already takes the new enabled_. For a custom
  // view that is not a Control only the flag changes.
  if (auto* control = dynamic_cast<Control*>(view().get())) control->setEnabled(enabled);
}

void BarButtonItem::trigger() {
  if (enabled_ && action_) {
    // The copy keeps the function alive while it runs, even if the action lets go of this item.
    auto action = action_;
    action();
  }
}

ViewPtr BarButtonItem::view() {
  if (customView_) return customView_;
  if (!made_) {
    auto button = std::make_shared<Button>(Rect{}, ButtonType::System);
    if (image_) button->setImage(image_);
    if (!title_.empty()) button->setTitle(title_);
    button->titleLabel()->setFont(Font::systemFont(17));
    button->setEnabled(enabled_);
    button->sizeToFit();
    // The item is held by its screen's navigation item, which outlives the
    // bar's use of this button.
    button->addAction(kControlEventTouchUpInside, [this](Control&) { trigger(); });
    made_ = button;
  }
  return made_;
}

void NavigationItem::changed() {
  // The unchecked cast relies on NavigationBar::setItems() linking only a bar.
  if (auto bar = std::static_pointer_cast<NavigationBar>(bar_.lock())) bar->itemDidChange(this);
}

void NavigationItem::setTitle(std::string title) {
  title_ = std::move(title);
  changed();
}

void NavigationItem::setTitleView(ViewPtr view) {
  titleView_ = std::move(view);
  changed();
}

void NavigationItem::setLeftBarButtonItem(BarButtonItemPtr item, bool) {
  left_ = std::move(item);
  changed();
}

void NavigationItem::setRightBarButtonItem(BarButtonItemPtr item, bool) {
  right_ = std::move(item);
  changed();
}

void NavigationItem::setBackBarButtonItem(BarButtonItemPtr item) {
  back_ = std::move(item);
  changed();
}

void NavigationItem::setHidesBackButton(bool hides, bool) {
  hidesBack_ = hides;
  changed();
}

}  // namespace platform::ui
