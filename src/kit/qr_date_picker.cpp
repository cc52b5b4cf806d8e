#include "kit/qr_date_picker.h"

#include <cstdio>

#include "kit/weak_action.h"
#include "platform/ui/application.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::Screen;
using platform::ui::View;

Rect QRDatePicker::restFrame() const {
  const Rect screen = Screen::main().bounds();
  return Rect((screen.width() - kWidth) / 2, screen.height(), kWidth, kHeight);
}

std::shared_ptr<QRDatePicker> QRDatePicker::pickerckerMaxDate(double maxDate, double minDate) {
  auto picker = std::make_shared<QRDatePicker>(Rect{});
  picker->setFrame(picker->restFrame());
  picker->setDatePickerMode(platform::ui::DatePickerMode::Date);
  picker->setMinimumDate(minDate);
  picker->setMaximumDate(maxDate);
  picker->setTimeZone("");
  picker->setLocale("zh-Hant");
  picker->addTarget(picker, &QRDatePicker::pickerValueChanged,
                    platform::ui::kControlEventValueChanged);
  return picker;
}

void QRDatePicker::QRDatepicker_ShowFromBottom(float distance) {
  std::shared_ptr<platform::ui::Window> window;
  if (auto app = platform::ui::Application::shared().delegate()) window = app->window();
  if (!window) return;
  // A layer left from an earlier showing (or one still fading out) goes
  // first, so that no dimmed layer stays on the window without its picker.
  if (auto old = dimLayer_.lock()) old->removeFromSuperview();
  if (auto old = leavingLayer_.lock()) old->removeFromSuperview();
  leavingLayer_.reset();

  const Rect screen = Screen::main().bounds();
  auto dim = std::make_shared<View>(Rect(0, 0, screen.width(), screen.height()));
  dim->setBackgroundColor(Color::blackColor().withAlpha(0.4));
  auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
  tap->addTarget(weakGestureAction(sharedAs<QRDatePicker>(), &QRDatePicker::QRDatepicker_Hidden));
  dim->addGestureRecognizer(tap);
  dimLayer_ = dim;

  setBackgroundColor(Color::whiteColor());
  layer().setCornerRadius(8);
  setClipsToBounds(true);
  setAlpha(0.8);

  window->addSubview(dim);
  window->bringSubviewToFront(dim);
  auto self = sharedAs<View>();
  dim->addSubview(self);
  dim->bringSubviewToFront(self);
  setFrame(restFrame());
  const Rect shown((screen.width() - kWidth) / 2, screen.height() - distance, kWidth, kHeight);
  // The dimming fades in as the picker slides up, eased out: both show on
  // the first frame after the tap (an eased start keeps the picker, drawn
  // within the dimming, unseen for the first frames of its long slide).
  dim->setAlpha(0);
  View::animate(kSlideDuration, 0, platform::ui::kAnimationOptionCurveEaseOut, [&] {
    setFrame(shown);
    dim->setAlpha(1);
  });
}

void QRDatePicker::QRDatepicker_Hidden() {
  auto dim = dimLayer_.lock();
  if (!superviewPtr() || !dim) return;
  dimLayer_.reset();
  // The picker slides back below the screen as the dimming fades out; the
  // faded layer takes no touches meanwhile, and both leave the window once
  // the slide ends (a new showing meanwhile takes the picker back first).
  leavingLayer_ = dim;
  std::weak_ptr<View> weakDim = dim;
  std::weak_ptr<View> weakSelf = sharedAs<View>();
  View::animate(
      kHideDuration, 0, platform::ui::kAnimationOptionNone,
      [&] {
        setFrame(restFrame());
        dim->setAlpha(0);
      },
      [weakDim, weakSelf](bool) {
        auto leaving = weakDim.lock();
        if (!leaving) return;
        if (auto self = weakSelf.lock(); self && self->superviewPtr() == leaving.get())
          self->removeFromSuperview();
        leaving->removeFromSuperview();
      });
}

void QRDatePicker::pickerValueChanged() {
  const auto day = civilDate();
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", day.year, day.month, day.day);
  if (auto delegate = delegate_.lock()) delegate->QRDatepickerDidSelected(text);
}
