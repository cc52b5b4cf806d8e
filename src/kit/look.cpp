/*
 * Turns the shared hex constants into colour objects. Nothing is cached here: each call converts
 * its constant again through Color_Process.
 */
#include "kit/look.h"

#include "kit/color_process.h"

namespace kit::look {

platform::ui::Color background() {
  return Color_Process::colorWithHexString(kBackgroundHex);
}
platform::ui::Color caption() {
  return Color_Process::colorWithHexString(kCaptionHex);
}
// Accent and highlight are close shades, #d66c0e and #d46d19, but have separate constants, so one
// can change without the other.
platform::ui::Color accent() {
  return Color_Process::colorWithHexString(kAccentHex);
}
platform::ui::Color highlight() {
  return Color_Process::colorWithHexString(kHighlightHex);
}
platform::ui::Color valueText() {
  return Color_Process::colorWithHexString(kValueTextHex);
}
platform::ui::Color labelText() {
  return Color_Process::colorWithHexString(kLabelTextHex);
}
platform::ui::Color placeholder() {
  return Color_Process::colorWithHexString(kPlaceholderHex);
}
platform::ui::Color warning() {
  return Color_Process::colorWithHexString(kWarningHex);
}

}  // namespace kit::look
