/*
 * Builds the pieces that form screens share and ties them to the keyboard handling. Primary
 * buttons are marked as the form's end when they are made, so the field-in-sight rule knows them
 * without help from the screen. The tap recognizer looks up the edited view afresh at each tap, so
 * fields added after it was set up are covered as well.
 */
#include "kit/form_parts.h"

#include "kit/keyboard_rule.h"
#include "kit/look.h"
#include "kit/more_special_field.h"
#include "platform/ui/image.h"

namespace kit {

namespace {

// The descendant of view that is being edited, if any.
platform::ui::View* editingDescendant(platform::ui::View& view) {
  // Searches depth first and tests each subview before its own children. The view passed in is not
  // tested itself, only what lies below it.
  for (const auto& subview : view.subviews()) {
    if (subview->isFirstResponder()) return subview.get();
    if (auto* found = editingDescendant(*subview)) return found;
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<platform::ui::Button> makePrimaryButton(const platform::ui::Rect& frame,
                                                        const std::string& title,
                                                        const std::string& outletName) {
  auto button = std::make_shared<platform::ui::Button>(frame);
  if (auto picture = platform::ui::Image::named("Button_N")) {
    button->setBackgroundImage(picture->stretchable(15, 15));
  } else {
    button->setBackgroundColor(look::accent());
    button->layer().setCornerRadius(5);
  }
  button->setTitle(title);
  button->setTitleColor(platform::ui::Color::whiteColor());
  if (!outletName.empty()) button->setOutletName(outletName);
  // Marks every button made here, so a button that does not end its form should not be built with
  // this function.
  kit::markFormEnd(button);
  return button;
}

CaptionedField addCaptionedField(platform::ui::View& parent, double x, double y, double width,
                                 const std::string& caption, const std::string& placeholder,
                                 const std::string& outletName) {
  CaptionedField parts;
  parts.caption = std::make_shared<platform::ui::Label>(platform::ui::Rect(x, y, width, 25));
  parts.caption->setText(caption);
  parts.caption->setFont(look::formFont());
  parts.caption->setTextColor(look::caption());
  parent.addSubview(parts.caption);
  // The field starts 3 points under the caption's foot: with y = 100 the caption spans 100 to 125
  // and the field 128 to 168.
  parts.field = std::make_shared<MoreSpecialField>(platform::ui::Rect(x, y + 28, width, 40));
  parts.field->setPlaceholder(placeholder);
  parts.field->setBackgroundColor(platform::ui::Color::whiteColor());
  parts.field->setFont(look::formFont());
  if (!outletName.empty()) parts.field->setOutletName(outletName);
  parent.addSubview(parts.field);
  return parts;
}

std::shared_ptr<platform::ui::TapGestureRecognizer> hideKeyboardOnOutsideTap(
    platform::ui::View& view, std::function<void()> hide) {
  auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
  tap->addTarget([hide = std::move(hide)](platform::ui::GestureRecognizer& recognizer) {
    auto* on = recognizer.viewPtr();
    // Stays null when nothing below the view is being edited; hide then still runs. The location
    // and bounds compared next are both in the edited view's own coordinates, so scrolling or
    // nesting does not upset the test.
    auto* editing = on ? editingDescendant(*on) : nullptr;
    // A tap into the text being edited goes on editing.
    if (editing && editing->bounds().contains(recognizer.locationInView(editing))) return;
    // Calling an empty std::function would throw, so a missing hide is skipped.
    if (hide) hide();
  });
  tap->setOffersTap(false);  // a tap beside the fields: no hand over the panel
  view.addGestureRecognizer(tap);
  return tap;
}

}  // namespace kit
