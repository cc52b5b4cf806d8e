/*
 * Makes the bar buttons of the products screens, wrapping a plain callback in a handler that drops
 * the sender.
 */
#include "products/products_bar_buttons.h"

#include "kit/bar_button_item_create.h"
#include "platform/ui/image.h"

// The action is called without a test, so it must not be empty: an empty std::function throws when
// called.
platform::ui::BarButtonItemPtr productsBackButton(std::function<void()> action) {
  auto back = platform::ui::Image::named("custom_title_back_ios7");
  // Without the picture the button still gets a size, 12 x 20 points.
  return UIBarButtonItemCreate::BarButtonItemWithImage(
      back, nullptr, back ? back->size() : platform::ui::Size{12, 20}, 3,
      [action = std::move(action)](platform::ui::Control&) { action(); });
}

platform::ui::BarButtonItemPtr productsCommitButton(const std::string& title,
                                                    std::function<void()> action) {
  auto commit = platform::ui::Image::named("commit");
  return UIBarButtonItemCreate::BarButtonItemWithBackImage(
      commit ? commit->stretchable(5, 5) : nullptr, title, platform::ui::Color::whiteColor(),
      {35, 30}, 3, [action = std::move(action)](platform::ui::Control&) { action(); });
}
