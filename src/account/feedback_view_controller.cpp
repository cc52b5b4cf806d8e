/*
 * Takes a free text from the user and sends it. The prompt is ordinary content of the text view,
 * so code that reads the text has to compare it with kPrompt. Starting to edit clears the prompt
 * and shortens the text for the keyboard; an outside tap or the button goes through
 * hiddenKeyBoard, which restores the height. A successful send leaves the screen.
 */
#include "account/feedback_view_controller.h"

#include <algorithm>

#include "kit/alerts.h"
#include "kit/form_parts.h"
#include "kit/keyboard_room.h"
#include "kit/look.h"
#include "kit/weak_action.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

namespace {

using platform::ui::Color;
using platform::ui::Rect;

// At rest the text spans 45 to 205 and the button 220 to 260, counted from the top of the root
// view.
constexpr double kTextTop = 45;
constexpr double kTextHeight = 160;
constexpr double kButtonGap = 15;
constexpr double kButtonHeight = 40;

}  // namespace

void FeedbackViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  auto root = view();
  const double width = platform::ui::Screen::main().bounds().width();
  root->setBackgroundColor(kit::look::background());

  topDesLabel_ = std::make_shared<platform::ui::Label>(Rect(10, 10, width - 20, 30));
  topDesLabel_->setText("您的意见和建议是我们前进的动力");
  topDesLabel_->setFont(platform::ui::Font::systemFont(14));
  topDesLabel_->setTextColor(kit::look::caption());
  topDesLabel_->setOutletName("topDesLabel");
  root->addSubview(topDesLabel_);

  feedContentView_ =
      std::make_shared<platform::ui::TextView>(Rect(10, kTextTop, width - 20, kTextHeight));
  feedContentView_->setText(kPrompt);
  feedContentView_->setFont(platform::ui::Font::systemFont(15));
  feedContentView_->setBackgroundColor(Color::whiteColor());
  feedContentView_->setOutletName("feedContentView");
  root->addSubview(feedContentView_);

  commitBut_ = kit::makePrimaryButton(
      Rect(10, kTextTop + kTextHeight + kButtonGap, width - 20, kButtonHeight), "提 交",
      "commitBut");
  auto self = sharedAs<FeedbackViewController>();
  commitBut_->addAction(platform::ui::kControlEventTouchUpInside,
                        weakAction(self, &FeedbackViewController::commitContent));
  root->addSubview(commitBut_);

  feedContentView_->setDelegate(std::weak_ptr<platform::ui::TextViewDelegate>(self));
  // The prompt in the hints' grey: the light rules' grey stands 1.3:1 on
  // white and does not read.
  feedContentView_->setTextColor(kit::look::caption());

  auto tap = std::make_shared<platform::ui::TapGestureRecognizer>();
  tap->addTarget(self, &FeedbackViewController::outsideTap);
  // The touch still goes on to the view under the finger, so this recognizer on the root does not
  // take taps away from the button.
  tap->setCancelsTouchesInView(false);
  root->addGestureRecognizer(tap);
  // The navigation bar is not inside the root view, so it needs a recognizer of its own.
  if (auto nav = navigationController(); nav && nav->navigationBar()) {
    auto barTap = std::make_shared<platform::ui::TapGestureRecognizer>();
    barTap->addTarget(self, &FeedbackViewController::outsideTap);
    nav->navigationBar()->addGestureRecognizer(barTap);
  }
}

// Serves both recognizers. The location is taken in the text view's own coordinates, so a tap on
// the bar falls outside its bounds too.
void FeedbackViewController::outsideTap(platform::ui::GestureRecognizer& tap) {
  // A tap into the text itself starts editing; it does not end it.
  if (feedContentView_->bounds().contains(tap.locationInView(feedContentView_.get()))) return;
  hiddenKeyBoard();
}

double FeedbackViewController::textHeightWhileEdited() {
  // The form stays where it is, under the bar; the text gives up height so
  // that "提 交" stands above the keys (on a 480-point screen the keys leave
  // too little room for the whole form otherwise).
  const double keys = kit::keyboardHeight();
  if (keys <= 0) return kTextHeight;
  auto root = view();
  const double formTop = root->convertRect(root->bounds(), nullptr).minY();
  const double keysTop = platform::ui::Screen::main().bounds().height() - keys;
  // Takes from the keyboard's top everything that is not text. On a 480-point screen with keys of
  // 216 and a form top of 64, that is 264 - 8 - 40 - 15 - 45 - 64 = 92, which is used as it is. At
  // 568 points the room is 180 and the text keeps its full 160.
  const double room = keysTop - kKeyboardGap - kButtonHeight - kButtonGap - kTextTop - formTop;
  // The lower limit wins over the gap to the keys: a room of 48 still gives a text of 60, with the
  // button 12 points lower.
  return std::clamp(room, kShortestText, kTextHeight);
}

void FeedbackViewController::fitText(double height) {
  const double width = feedContentView_->frame().width();
  auto text = feedContentView_;
  auto button = commitBut_;
  platform::ui::View::animate(kMoveSeconds, [text, button, width, height] {
    text->setFrame(Rect(10, kTextTop, width, height));
    button->setFrame(Rect(10, kTextTop + height + kButtonGap, width, kButtonHeight));
  });
}

bool FeedbackViewController::textViewShouldBeginEditing(platform::ui::TextView& textView) {
  // Only the exact prompt is cleared, so text typed earlier survives a second round of editing.
  if (textView.text() == kPrompt) textView.setText("");
  textView.setTextColor(kit::look::caption());
  fitText(textHeightWhileEdited());
  return true;
}

void FeedbackViewController::hiddenKeyBoard() {
  feedContentView_->resignFirstResponder();
  // The height is restored here and not in a delegate callback, so code that ends the editing
  // should call this method rather than only resign the text view.
  fitText(kTextHeight);
}

void FeedbackViewController::commitContent(platform::ui::Control&) {
  if (feedContentView_->isEditable()) hiddenKeyBoard();
  const std::string content = feedContentView_->text();
  // The prompt is still in the view when the user never began editing, so it is refused like an
  // empty text.
  if (content.empty() || content == kPrompt) return kit::showAlert("内容不能为空");
  requests_.send(service::codes::kFeedback, {{"content", content}},
                 {.overlayText = "反馈中,请稍候",
                  .fallbackText = "反馈失败,请重新发送!",
                  .serverTextOnRefusal = false},
                 [this](const nlohmann::json& answer) { sent(answer); });
}

// The answer's content is not read; arriving here is enough to leave and show the toast.
void FeedbackViewController::sent(const nlohmann::json&) {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
  kit::showToast("反馈成功");
}
