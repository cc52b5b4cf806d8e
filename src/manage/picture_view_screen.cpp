/*
 * Asks the maker for a view sized to the screen less 64 points of height; without one the screen
 * stays empty.
 */
#include "manage/picture_view_screen.h"

#include "platform/ui/screen.h"

void PictureViewScreen::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle(className_);
  const auto screen = platform::ui::Screen::main().bounds();
  shown_ = maker_(platform::ui::Rect(0, 0, screen.width(), screen.height() - 64));
  if (shown_) view()->addSubview(shown_);
}
