#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

class MoreSpecialField;

// The parts that form screens repeat.
namespace kit {

// The primary button of a form: the picture "Button_N" stretched as its
// background, or, without the picture, the accent colour with corners of
// radius 5; the title in white. Not yet added to a view.
std::shared_ptr<platform::ui::Button> makePrimaryButton(const platform::ui::Rect& frame,
                                                        const std::string& title,
                                                        const std::string& outletName = {});

// A caption above a field: the caption (15 points, caption colour) at
// (x, y), 25 high, and the field (white, 15 points, the placeholder) 28
// below it, 40 high; both as wide as width and added to parent.
struct CaptionedField {
  std::shared_ptr<platform::ui::Label> caption;
  std::shared_ptr<MoreSpecialField> field;
};
CaptionedField addCaptionedField(platform::ui::View& parent, double x, double y, double width,
                                 const std::string& caption, const std::string& placeholder,
                                 const std::string& outletName = {});

// Hides the keyboard when a tap on view falls outside the text input being
// edited: calls target's method (the screen's own keyboard hiding) while the
// target lives. The tap recognizer is returned, already on the view; it
// offers no tap to the pointer (no hand over the view).
std::shared_ptr<platform::ui::TapGestureRecognizer> hideKeyboardOnOutsideTap(
    platform::ui::View& view, std::function<void()> hide);
template <class T>
std::shared_ptr<platform::ui::TapGestureRecognizer> hideKeyboardOnOutsideTap(
    platform::ui::View& view, const std::shared_ptr<T>& target, void (T::*method)()) {
  std::weak_ptr<T> weak = target;
  return hideKeyboardOnOutsideTap(view, [weak, method] {
    if (auto t = weak.lock()) ((*t).*method)();
  });
}

}  // namespace kit
