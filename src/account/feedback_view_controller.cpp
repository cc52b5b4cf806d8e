#include "account/feedback_view_controller.h"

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

// The resting centre, shared by every feedback screen.
platform::ui::Point restingCentre;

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

  feedContentView_ = std::make_shared<platform::ui::TextView>(Rect(10, 45, width - 20, 160));
  feedContentView_->setText(kPrompt);
  feedContentView_->setFont(platform::ui::Font::systemFont(15));
  feedContentView_->setBackgroundColor(Color::whiteColor());
  feedContentView_->setOutletName("feedContentView");
  root->addSubview(feedContentView_);

  commitBut_ = kit::makePrimaryButton(Rect(10, 220, width - 20, 40), "提 交", "commitBut");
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
  tap->setCancelsTouchesInView(false);
  root->addGestureRecognizer(tap);
  if (auto nav = navigationController(); nav && nav->navigationBar()) {
    auto barTap = std::make_shared<platform::ui::TapGestureRecognizer>();
    barTap->addTarget(self, &FeedbackViewController::outsideTap);
    nav->navigationBar()->addGestureRecognizer(barTap);
  }
}

void FeedbackViewController::outsideTap(platform::ui::GestureRecognizer& tap) {
  // A tap into the text itself starts editing; it does not end it.
  if (feedContentView_->bounds().contains(tap.locationInView(feedContentView_.get()))) return;
  hiddenKeyBoard();
}

void FeedbackViewController::viewDidAppear(bool animated) {
  UINavigationExtends::viewDidAppear(animated);
  restingCentre = view()->center();
}

platform::ui::Point FeedbackViewController::raisedCentre() {
  // Raised for the keyboard only as far as "提 交" needs (a fixed 55 put the
  // first line typed under the navigation bar), and never so far that the
  // text's top goes under the bar.
  auto root = view();
  const double restingTop = restingCentre.y - root->bounds().height() / 2;
  double barBottom = 0;
  if (auto nav = navigationController(); nav && nav->navigationBar())
    barBottom = nav->navigationBar()->convertRect(nav->navigationBar()->bounds(), nullptr).maxY();
  const double lift =
      kit::liftAboveKeyboard(restingTop + commitBut_->frame().maxY(), kKeyboardGap,
                             restingTop + feedContentView_->frame().y() - barBottom);
  return {restingCentre.x, restingCentre.y - lift};
}

void FeedbackViewController::moveTo(platform::ui::Point centre) {
  auto root = view();
  platform::ui::View::animate(kMoveSeconds, [root, centre] { root->setCenter(centre); });
}

bool FeedbackViewController::textViewShouldBeginEditing(platform::ui::TextView& textView) {
  if (textView.text() == kPrompt) textView.setText("");
  textView.setTextColor(kit::look::caption());
  moveTo(raisedCentre());
  return true;
}

void FeedbackViewController::hiddenKeyBoard() {
  feedContentView_->resignFirstResponder();
  moveTo(restingCentre);
}

void FeedbackViewController::commitContent(platform::ui::Control&) {
  if (feedContentView_->isEditable()) hiddenKeyBoard();
  const std::string content = feedContentView_->text();
  if (content.empty() || content == kPrompt) return kit::showAlert("内容不能为空");
  requests_.send(service::codes::kFeedback, {{"content", content}},
                 {.overlayText = "反馈中,请稍候",
                  .fallbackText = "反馈失败,请重新发送!",
                  .serverTextOnRefusal = false},
                 [this](const nlohmann::json& answer) { sent(answer); });
}

void FeedbackViewController::sent(const nlohmann::json&) {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
  kit::showToast("反馈成功");
}
