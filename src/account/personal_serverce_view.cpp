/*
 * Lays out a section header from fixed frames, leaving the icon's frame, the pictures and the
 * texts to the owner. A tap swaps the mark ahead of the open flag and then calls the delegate,
 * which owns the change of that flag; showMarkOfState redraws from the flag afterwards.
 */
#include "account/personal_serverce_view.h"

#include "kit/color_process.h"
#include "kit/weak_action.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/image.h"

using platform::ui::Rect;

PersonalServerceView::PersonalServerceView(const Rect& frame) : ImageView(frame) {
  serverceImageV_ = std::make_shared<platform::ui::ImageView>();
  serverceImageV_->setUserInteractionEnabled(true);
  addSubview(serverceImageV_);

  serverceL_ = std::make_shared<platform::ui::Label>(Rect(kTitleX, 0, 100, 42));
  serverceL_->setTextColor(Color_Process::colorWithHexString("#777d6f"));
  serverceL_->setFont(platform::ui::Font::systemFont(16));
  serverceL_->setBackgroundColor(platform::ui::Color::clearColor());
  addSubview(serverceL_);

  arrowImageV_ = std::make_shared<platform::ui::ImageView>(Rect(frame.width() - 20, 17, 10, 10));
  addSubview(arrowImageV_);
  setMark("OpenCell");

  auto line = std::make_shared<platform::ui::View>(Rect(15, 42, frame.width() - 15, 0.5));
  line->setBackgroundColor(Color_Process::colorWithHexString("cccccc"));
  addSubview(line);
  setUserInteractionEnabled(true);
}

// The tap is attached here and not in the constructor because weakGestureAction takes the header's
// shared pointer, which does not exist until construction has finished.
std::shared_ptr<PersonalServerceView> PersonalServerceView::make(const Rect& frame) {
  auto header = std::make_shared<PersonalServerceView>(frame);
  auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
  tap->addTarget(weakGestureAction(header, &PersonalServerceView::onclick));
  header->addGestureRecognizer(tap);
  return header;
}

void PersonalServerceView::setMark(const std::string& name) {
  markName_ = name;
  arrowImageV_->setImage(platform::ui::Image::named(name));
}

void PersonalServerceView::showMarkOfState() {
  setMark(isOpen_ ? "CloseCell" : "OpenCell");
}

void PersonalServerceView::onclick() {
  // This must run before the delegate call: onclicksection may flip isOpen_, and the choice would
  // then come out reversed.
  setMark(isOpen_ ? "OpenCell" : "CloseCell");
  if (auto list = delegate_.lock()) list->onclicksection(section_);
}
