/*
 * Makes buttons for the navigation bar and wraps each as the custom view of a bar item. Every
 * builder sets up its own button or goes through titledItem, and all of them end in itemWith,
 * which attaches the action. They differ in where the size comes from: the picture in
 * barButtonItemWithIcon, the caller's size elsewhere, doubled in width by titledItem. No state is
 * kept between calls.
 */
#include "kit/bar_button_item_create.h"

#include "kit/uibutton_bg.h"
#include "platform/ui/font.h"

namespace {

// Compared for equality alone, so 0, 3 or a negative type all set the pictures.
constexpr int kTypeWithoutPictures = 4;

using platform::ui::BarButtonItem;
using platform::ui::BarButtonItemPtr;
using platform::ui::Button;
using platform::ui::ButtonType;
using platform::ui::Rect;

// An empty action is not attached: the button still shows, but a press does nothing. Attaching it
// here gives every builder the same rule.
BarButtonItemPtr itemWith(const std::shared_ptr<Button>& button,
                          UIBarButtonItemCreate::Action action) {
  if (action) button->addAction(platform::ui::kControlEventTouchUpInside, std::move(action));
  return BarButtonItem::withCustomView(button);
}

// The shared body of both BarButtonItemWithBackImage overloads, which differ in colour and font
// size. The width is doubled: a size of 40 by 30 gives a button 80 by 30, so a caller passes half
// the width it wants.
BarButtonItemPtr titledItem(const platform::ui::ImagePtr& image, const std::string& title,
                            platform::ui::Color color, double fontSize, platform::ui::Size size,
                            int type, UIBarButtonItemCreate::Action action) {
  auto button = std::make_shared<Button>(Rect(0, 0, 2 * size.width, size.height));
  button->setTitle(title);
  button->setTitleColor(color);
  button->titleLabel()->setFont(platform::ui::Font::systemFont(fontSize));
  if (type != kTypeWithoutPictures) button->setBackgroundImage(image);
  return itemWith(button, std::move(action));
}

}  // namespace

BarButtonItemPtr UIBarButtonItemCreate::barButtonItemWithIcon(const std::string& icon,
                                                              Action action) {
  auto button = Button::withType(ButtonType::Custom);
  // The size is known once the pictures are set, so this call must come before the bounds.
  const platform::ui::Size size = setAllStateBg(*button, icon);
  button->setBounds(Rect(0, 0, size.width, size.height));
  return itemWith(button, std::move(action));
}

BarButtonItemPtr UIBarButtonItemCreate::BarButtonItemWithImage(platform::ui::ImagePtr image,
                                                               platform::ui::ImagePtr highlighted,
                                                               platform::ui::Size size, int type,
                                                               Action action) {
  auto button = std::make_shared<Button>(Rect(0, -10, size.width, size.height));
  // With type 4 both pictures are dropped, and the button keeps its size with nothing drawn behind
  // it.
  if (type != kTypeWithoutPictures) {
    button->setBackgroundImage(std::move(image), platform::ui::kControlStateNormal);
    button->setBackgroundImage(std::move(highlighted), platform::ui::kControlStateHighlighted);
  }
  return itemWith(button, std::move(action));
}

BarButtonItemPtr UIBarButtonItemCreate::BarButtonItemWithBackImage(platform::ui::ImagePtr image,
                                                                   const std::string& title,
                                                                   platform::ui::Size size,
                                                                   int type, Action action) {
  return titledItem(image, title, platform::ui::Color::blackColor(), 17, size, type,
                    std::move(action));
}

BarButtonItemPtr UIBarButtonItemCreate::BarButtonItemWithBackImage(platform::ui::ImagePtr image,
                                                                   const std::string& title,
                                                                   platform::ui::Color color,
                                                                   platform::ui::Size size,
                                                                   int type, Action action) {
  return titledItem(image, title, color, 15, size, type, std::move(action));
}

// The size that setAllStateBg returns is left aside here: the caller's size rules, whatever the
// picture measures. Unlike in titledItem, the width is taken as given and not doubled.
BarButtonItemPtr UIBarButtonItemCreate::barButtonItemWithBg(const std::string& background,
                                                            const std::string& title,
                                                            platform::ui::Size size,
                                                            Action action) {
  auto button = Button::withType(ButtonType::Custom);
  button->setTitle(title);
  button->titleLabel()->setFont(platform::ui::Font::systemFont(14));
  setAllStateBg(*button, background);
  button->setBounds(Rect(0, 0, size.width, size.height));
  return itemWith(button, std::move(action));
}
