#include "messages/my_greeting_card_detail_modify_view.h"

#include "kit/color_process.h"
#include "kit/form_parts.h"
#include "kit/keyboard_room.h"
#include "platform/ui/application.h"
#include "platform/ui/image.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/layer.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

using platform::ui::Rect;

namespace {

void setButtonPicture(platform::ui::Button& button, const char* name, int leftCap, int topCap) {
  // The caps are the margins that are not stretched. If the picture is not found, the button keeps
  // the background it had.
  if (auto picture = platform::ui::Image::named(name))
    button.setBackgroundImage(picture->stretchable(leftCap, topCap));
}

}  // namespace

std::shared_ptr<MyGreetingCardDetailModifyView> MyGreetingCardDetailModifyView::make() {
  const double w = platform::ui::Screen::main().bounds().width();
  auto editor = std::make_shared<MyGreetingCardDetailModifyView>(Rect(0, 0, w - 40, 240));
  // Building waits until make_shared has returned, because build needs a shared pointer to the
  // editor for its button targets and a constructor has none yet.
  editor->build();
  return editor;
}

void MyGreetingCardDetailModifyView::build() {
  const double w = frame().width();
  setBackgroundColor(platform::ui::Color::whiteColor());
  // The heading ends at 15 + (w - 70) = w - 55, clear of the close button, which starts at w - 44.
  auto heading = std::make_shared<platform::ui::Label>(Rect(15, 10, w - 70, 24));
  heading->setText("修改贺卡内容");
  heading->setFont(platform::ui::Font::systemFont(15));
  heading->setTextColor(Color_Process::colorWithHexString("3c2e1b"));
  addSubview(heading);
  closeBtn_ = std::make_shared<platform::ui::Button>(Rect(w - 44, 0, 44, 44));
  closeBtn_->setTitle("✕");
  closeBtn_->setTitleColor(Color_Process::colorWithHexString("897e72"));
  closeBtn_->addTarget(sharedAs<MyGreetingCardDetailModifyView>(),
                       &MyGreetingCardDetailModifyView::OnclickCloseButObj,
                       platform::ui::kControlEventTouchUpInside);
  addSubview(closeBtn_);
  textView_ = std::make_shared<platform::ui::TextView>();
  textView_->setFrame(Rect(15, 44, w - 30, 130));
  textView_->setFont(platform::ui::Font::systemFont(14));
  textView_->setTextColor(Color_Process::colorWithHexString("3c2e1b"));
  textView_->setBackgroundColor(Color_Process::colorWithHexString("f7f5f2"));
  addSubview(textView_);
  // The text view ends at 174 and this button runs from 186 to 226, inside the editor's height of
  // 240. Its lower edge is also what the editor is raised for while typing.
  doneBtn_ = std::make_shared<platform::ui::Button>(Rect(15, 186, w - 30, 40));
  doneBtn_->setTitle("完成");
  doneBtn_->setTitleColor(platform::ui::Color::whiteColor());
  doneBtn_->addTarget(sharedAs<MyGreetingCardDetailModifyView>(),
                      &MyGreetingCardDetailModifyView::onDoneBtn,
                      platform::ui::kControlEventTouchUpInside);
  addSubview(doneBtn_);
  // The keyboard covers the lower part of the editor: a tap beside the text
  // puts it away.
  // (The text view and the buttons still take their own taps.)
  kit::hideKeyboardOnOutsideTap(*this, sharedAs<MyGreetingCardDetailModifyView>(),
                                &MyGreetingCardDetailModifyView::hiddenKeyBoard)
      ->setCancelsTouchesInView(false);
}

void MyGreetingCardDetailModifyView::hiddenKeyBoard() {
  textView_->resignFirstResponder();
}

void MyGreetingCardDetailModifyView::initWithControls() {
  layer().setBorderColor(platform::ui::Color::clearColor());
  layer().setBorderWidth(1);
  layer().setCornerRadius(10);
  // Without clipping, the subviews could draw over the rounded corners.
  setClipsToBounds(true);
  overlayView_ = std::make_shared<platform::ui::Control>(platform::ui::Screen::main().bounds());
  overlayView_->setBackgroundColor({0.16, 0.17, 0.21, 0.5});
  overlayView_->addTarget(sharedAs<MyGreetingCardDetailModifyView>(),
                          &MyGreetingCardDetailModifyView::dismiss,
                          platform::ui::kControlEventTouchUpInside);
  // messageStr_ itself stays unchanged from here on, as the text holdsUnsentWork compares with.
  textView_->setText(messageStr_);
  textView_->setDelegate(
      std::weak_ptr<platform::ui::TextViewDelegate>(sharedAs<MyGreetingCardDetailModifyView>()));
  // As after a change: a card's text makes "完成" orange at once (the grey
  // face with a white title could not be read).
  updateDoneButton();
}

void MyGreetingCardDetailModifyView::show() {
  auto window = platform::ui::Application::shared().keyWindow();
  if (!window) return;
  // The dimming layer goes in first so that the editor lies above it; the other way round it would
  // cover the editor and take its taps.
  if (overlayView_) window->addSubview(overlayView_);
  window->addSubview(sharedAs<View>());
  const Rect bounds = window->bounds();
  // The frame from make gives the size alone; the place is set here, in the window's coordinates.
  setCenter({bounds.midX(), bounds.midY()});
  fadeIn();
}

void MyGreetingCardDetailModifyView::fadeIn() {
  // The starting state is set outside the animation, so the editor shrinks from 1.3 to its own
  // size while it appears.
  setTransform(platform::ui::Transform::scale(kOpeningScale, kOpeningScale));
  setAlpha(0);
  View::animate(kFadeDuration, [this] {
    setAlpha(1);
    setTransform(platform::ui::Transform::scale(1, 1));
  });
}

void MyGreetingCardDetailModifyView::fadeOut() {
  // The completion holds the editor weakly, so waiting for the fade to end does not keep it alive.
  std::weak_ptr<MyGreetingCardDetailModifyView> weak = sharedAs<MyGreetingCardDetailModifyView>();
  View::animate(
      kFadeDuration,
      [this] {
        setTransform(platform::ui::Transform::scale(kOpeningScale, kOpeningScale));
        setAlpha(0);
      },
      [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        // The dimming layer is a sibling in the window, not a subview of the editor, so it has to
        // be removed on its own.
        if (self->overlayView_) self->overlayView_->removeFromSuperview();
        self->removeFromSuperview();
      });
}

void MyGreetingCardDetailModifyView::dismiss() {
  fadeOut();
}

bool MyGreetingCardDetailModifyView::accessibilityPerformEscape() {
  // One key: the typing ends (the keyboard goes, the stand-in text comes
  // back for an empty text) and the editor closes.
  if (textView_ && textView_->isFirstResponder()) hiddenKeyBoard();
  OnclickCloseButObj();
  // True reports the escape as handled, so it is not passed on to the views behind.
  return true;
}

bool MyGreetingCardDetailModifyView::holdsUnsentWork() const {
  if (!textView_) return false;
  const std::string& text = textView_->text();
  // The stand-in text of an emptied editor is no text of the person's.
  const bool emptied = text == kPlaceholder && !textView_->isFirstResponder();
  return (emptied ? std::string() : text) != messageStr_;
}

void MyGreetingCardDetailModifyView::OnclickCloseButObj() {
  dismiss();
}

void MyGreetingCardDetailModifyView::onDoneBtn() {
  // Typing ends before the request goes out, which also brings the editor back to the middle.
  textView_->resignFirstResponder();
  netWork();
}

void MyGreetingCardDetailModifyView::netWork() {
  // The text is read from the text view at this moment. The callback uses the editor through a
  // plain this and relies on requests_ being destroyed before the other members.
  requests_.send(service::codes::kSaveCardText,
                 {{"cardId", cardId_}, {"cardContent", textView_->text()}},
                 {.overlayText = kSavingText, .fallbackText = "获取失败!"},
                 [this](const nlohmann::json& answer) { saved(answer); });
}

void MyGreetingCardDetailModifyView::saved(const nlohmann::json& answer) {
  // This just starts the fade, so the text view can still be read below. If the delegate is gone,
  // the editor closes all the same.
  dismiss();
  if (auto delegate = delegate_.lock())
    delegate->onDoneButtonWithModifyId(service::textValue(service::member(answer, "id")),
                                       textView_->text());
}

bool MyGreetingCardDetailModifyView::textViewShouldBeginEditing(platform::ui::TextView& view) {
  if (view.text() == kPlaceholder) view.setText("");
  // Centred, "完成" lay under the keyboard; risen, the editor's top stays
  // under the status bar.
  auto window = platform::ui::Application::shared().keyWindow();
  if (window && superview()) {
    // The top is worked out for the resting place, not the present one, so asking again while
    // raised gives the same lift. In a window 568 high it is 284 - 120 = 164, and the lower edge
    // of "完成" lies at 164 + 226 = 390. The size comes from bounds, which the opening scale does
    // not alter.
    const double centredTop = window->bounds().midY() - bounds().height() / 2;
    moveUp(kit::liftAboveKeyboard(centredTop + doneBtn_->frame().maxY(), kKeyboardGap,
                                  centredTop - platform::ui::Screen::kStatusBarHeight));
  }
  return true;
}

bool MyGreetingCardDetailModifyView::textViewShouldEndEditing(platform::ui::TextView& view) {
  if (view.text().empty()) view.setText(kPlaceholder);
  // A lift of 0 is the resting place in the middle of the window.
  moveUp(0);
  return true;
}

void MyGreetingCardDetailModifyView::moveUp(double lift) {
  auto window = platform::ui::Application::shared().keyWindow();
  if (!window || !superview()) return;
  // The target is measured from the window's middle, not from the present centre, so lifts do not
  // add up: moveUp(60) called twice still raises the editor by 60.
  const platform::ui::Point centre{window->bounds().midX(), window->bounds().midY() - lift};
  if (center() == centre) return;
  View::animate(platform::ui::Keyboard::kAnimationDuration, [this, centre] { setCenter(centre); });
}

void MyGreetingCardDetailModifyView::textViewDidChange(platform::ui::TextView&) {
  updateDoneButton();
}

void MyGreetingCardDetailModifyView::updateDoneButton() {
  // Either state can follow the other, so both branches set the picture, the title colour and the
  // touches; one left out would carry over from the state before.
  if (SharedInstance::isEmptyOrNull(textView_->text())) {
    setButtonPicture(*doneBtn_, "homePage_yigouProductUnselect.png", 9, 15);
    doneBtn_->setTitleColor(Color_Process::colorWithHexString("b7b7b7"));
    doneBtn_->setUserInteractionEnabled(false);
  } else {
    setButtonPicture(*doneBtn_, "log_out_btn.png", 10, 10);
    doneBtn_->setTitleColor(platform::ui::Color::whiteColor());
    doneBtn_->setUserInteractionEnabled(true);
  }
}
