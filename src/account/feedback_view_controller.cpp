#include "account/feedback_view_controller.h"

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "kit/screen_request.h"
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

// The resting and raised centres, shared by every feedback screen.
platform::ui::Point restingCentre;
platform::ui::Point raisedCentre;

}  // namespace

void FeedbackViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  auto root = view();
  const double width = platform::ui::Screen::main().bounds().width();
  root->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));

  topDesLabel_ = std::make_shared<platform::ui::Label>(Rect(10, 10, width - 20, 30));
  topDesLabel_->setText("您的意见和建议是我们前进的动力");
  topDesLabel_->setFont(platform::ui::Font::systemFont(14));
  topDesLabel_->setTextColor(Color_Process::colorWithHexString("#9a9f92"));
  topDesLabel_->setOutletName("topDesLabel");
  root->addSubview(topDesLabel_);

  feedContentView_ = std::make_shared<platform::ui::TextView>(Rect(10, 45, width - 20, 160));
  feedContentView_->setText(kPrompt);
  feedContentView_->setFont(platform::ui::Font::systemFont(15));
  feedContentView_->setBackgroundColor(Color::whiteColor());
  feedContentView_->setOutletName("feedContentView");
  root->addSubview(feedContentView_);

  commitBut_ = std::make_shared<platform::ui::Button>(Rect(10, 220, width - 20, 40));
  if (auto picture = platform::ui::Image::named("Button_N")) {
    commitBut_->setBackgroundImage(picture->stretchable(15, 15));
  } else {
    commitBut_->setBackgroundColor(Color_Process::colorWithHexString("#f37c12"));
    commitBut_->layer().setCornerRadius(5);
  }
  commitBut_->setTitle("提 交");
  commitBut_->setTitleColor(Color::whiteColor());
  commitBut_->setOutletName("commitBut");
  auto self = sharedAs<FeedbackViewController>();
  commitBut_->addAction(platform::ui::kControlEventTouchUpInside,
                        weakAction(self, &FeedbackViewController::commitContent));
  root->addSubview(commitBut_);

  feedContentView_->setDelegate(std::weak_ptr<platform::ui::TextViewDelegate>(self));
  feedContentView_->setTextColor(Color_Process::colorWithHexString("#e1e1e1"));

  std::weak_ptr<FeedbackViewController> weak = self;
  auto hide = [weak](platform::ui::GestureRecognizer& tap) {
    auto me = weak.lock();
    if (!me) return;
    // A tap into the text itself starts editing; it does not end it.
    const auto text = me->feedContentView_;
    if (text->bounds().contains(tap.locationInView(text.get()))) return;
    me->hiddenKeyBoard();
  };
  auto tap = std::make_shared<platform::ui::TapGestureRecognizer>(hide);
  tap->setCancelsTouchesInView(false);
  root->addGestureRecognizer(tap);
  if (auto nav = navigationController(); nav && nav->navigationBar())
    nav->navigationBar()->addGestureRecognizer(
        std::make_shared<platform::ui::TapGestureRecognizer>(hide));
}

void FeedbackViewController::viewDidAppear(bool animated) {
  UINavigationExtends::viewDidAppear(animated);
  restingCentre = view()->center();
  raisedCentre = {restingCentre.x, restingCentre.y - kRaise};
}

void FeedbackViewController::moveTo(platform::ui::Point centre) {
  auto root = view();
  platform::ui::View::animate(kMoveSeconds, [root, centre] { root->setCenter(centre); });
}

bool FeedbackViewController::textViewShouldBeginEditing(platform::ui::TextView& textView) {
  if (textView.text() == kPrompt) textView.setText("");
  textView.setTextColor(Color_Process::colorWithHexString("#9a9f92"));
  moveTo(raisedCentre);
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
  kit::sendScreenRequest(sharedAs<FeedbackViewController>(), service::codes::kFeedback,
                         {{"content", content}},
                         {.overlayText = "反馈中,请稍候",
                          .fallbackText = "反馈失败,请重新发送!",
                          .serverTextOnRefusal = false},
                         &FeedbackViewController::sent);
}

void FeedbackViewController::sent(const nlohmann::json&) {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
  kit::showToast("反馈成功");
}
