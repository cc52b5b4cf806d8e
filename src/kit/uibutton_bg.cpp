/*
 * Gives a button its normal and highlighted backgrounds from one picture name and returns a size
 * the caller can lay it out with.
 */
#include "kit/uibutton_bg.h"

#include "kit/nsstring_file.h"
#include "kit/uiimage_image.h"

platform::ui::Size setAllStateBg(platform::ui::Button& button, const std::string& name) {
  auto normal = stretchImageWithName(name);
  button.setBackgroundImage(normal, platform::ui::kControlStateNormal);
  // For example, "a.png" leads to "a_highlighted.png".
  button.setBackgroundImage(stretchImageWithName(filenameAppend(name, "_highlighted")),
                            platform::ui::kControlStateHighlighted);
  return normal ? normal->size() : platform::ui::Size{};
}
