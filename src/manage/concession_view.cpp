/*
 * Builds a tappable header with its arrow, and separately the content of captions and values that
 * goes with it. newView only returns that content: the caller adds it and finds the two value
 * labels by their tags. A tap runs onclick, which reports the section number last set to the
 * delegate, if one is still alive.
 */
#include "manage/concession_view.h"

#include "kit/color_process.h"
#include "kit/weak_action.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

namespace {

using platform::ui::Rect;

std::shared_ptr<platform::ui::Label> concessionLabel(const Rect& frame, const std::string& text,
                                                     const platform::ui::Color& colour) {
  auto l = std::make_shared<platform::ui::Label>(frame);
  l->setText(text);
  l->setFont(platform::ui::Font::systemFont(14));
  l->setTextColor(colour);
  l->setBackgroundColor(platform::ui::Color::clearColor());
  return l;
}

}  // namespace

std::shared_ptr<ConcessionView> ConcessionView::initWithFrame(const Rect& frame) {
  auto view = std::make_shared<ConcessionView>(frame);
  const double w = platform::ui::Screen::main().bounds().width();
  // The arrow is placed by the screen's width, not the frame's: on a screen 320 wide it starts at
  // x = 280.
  view->arrow_ = std::make_shared<platform::ui::ImageView>(Rect(w - 40, 17, 10, 10));
  view->arrow_->setImage(platform::ui::Image::named("OpenCell"));
  view->arrow_->setUserInteractionEnabled(true);
  view->addSubview(view->arrow_);
  view->setUserInteractionEnabled(true);
  auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
  // The view holds the recognizer, so the action must hold the view weakly, or the two would keep
  // each other alive.
  tap->addTarget(weakGestureAction(view, &ConcessionView::onclick));
  view->addGestureRecognizer(tap);
  return view;
}

platform::ui::ViewPtr ConcessionView::newView(const Rect& frame) {
  const double w = frame.width(), h = frame.height();
  const auto captionColour = platform::ui::Color::rgb(128, 132, 118);
  const auto valueColour = Color_Process::colorWithHexString("#d66c0e");
  auto content = std::make_shared<platform::ui::View>(frame);
  content->setBackgroundColor(platform::ui::Color::clearColor());
  content->addSubview(concessionLabel(Rect(10, 0, 60, h), "税后应发", captionColour));
  auto payable = concessionLabel(Rect(80, 0, 60, h), "", valueColour);
  payable->setTag(kPayableTag);
  content->addSubview(payable);
  // The line halves the frame: at a width of 300 it stands at x = 150, the second caption at 160
  // and its value at 220.
  auto line = std::make_shared<platform::ui::ImageView>(Rect(w / 2, 5, 1, h - 5));
  if (auto picture = platform::ui::Image::named("VerticalLine"))
    line->setImage(picture->stretchable(1, 1));
  content->addSubview(line);
  content->addSubview(concessionLabel(Rect(w / 2 + 10, 0, 60, h), "发放状态", captionColour));
  auto state = concessionLabel(Rect(w / 2 + 70, 0, 60, h), "发放状态", valueColour);
  state->setTag(kStateTag);
  content->addSubview(state);
  return content;
}

void ConcessionView::onclick() {
  // Flipped before the delegate is told, so isOpen() already gives the new state inside
  // onclicksection.
  isOpen_ = !isOpen_;
  arrow_->setImage(platform::ui::Image::named(isOpen_ ? "CloseCell" : "OpenCell"));
  if (auto delegate = delegate_.lock()) delegate->onclicksection(section_);
}
