/*
 * Shows a new-version panel over the application window and carries the user's choice to the
 * shared session and the delegate. loadView creates the controls, viewDidLoad styles and wires
 * them, and showTip hangs the panel on a dimming control whose action owns this object. The ways
 * of closing the panel end in hiddenTip, which stores the switch state and breaks that hold;
 * Escape and Return get there by sending the matching button's own event.
 */
#include "kit/load_new_app_tip_controller.h"

#include "kit/color_process.h"
#include "platform/ui/application.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "service/session/shared_instance.h"

namespace {

using platform::ui::Rect;

std::shared_ptr<platform::ui::Label> makeLabel(const Rect& frame, const std::string& text,
                                               double size, int lines) {
  auto label = std::make_shared<platform::ui::Label>(frame);
  label->setText(text);
  label->setFont(platform::ui::Font::systemFont(size));
  label->setTextAlignment(platform::ui::TextAlignment::Center);
  label->setNumberOfLines(lines);
  label->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
  return label;
}

std::shared_ptr<platform::ui::Button> makeTipButton(const Rect& frame, const std::string& title,
                                                    const char* background) {
  auto button = std::make_shared<platform::ui::Button>(frame);
  button->setTitle(title);
  button->setTitleColor(platform::ui::Color::whiteColor());
  // A missing picture leaves the button without a background but still usable.
  if (auto picture = platform::ui::Image::named(background))
    button->setBackgroundImage(picture->stretchable(8, 8));
  return button;
}

}  // namespace

// The panel's layout: its texts, the switch and the two buttons.
void LoadNewAppTipController::loadView() {
  auto panel = std::make_shared<platform::ui::View>(Rect(0, 0, kWidth, kHeight));
  panel->setBackgroundColor(platform::ui::Color::whiteColor());
  titlelabel_ = makeLabel(Rect(15, 14, kWidth - 30, 26), "发现新版本", 18, 1);
  contextlabel_ =
      makeLabel(Rect(20, 46, kWidth - 40, 44), "商店里有新的版本,升级后可使用更多功能。", 14, 2);
  switchButton_ = std::make_shared<platform::ui::Button>(Rect(70, 96, 130, 30));
  // The two pictures belong to control states, so setSelected alone changes the one shown.
  switchButton_->setImage(platform::ui::Image::named("tipSwitchOff"),
                          platform::ui::kControlStateNormal);
  switchButton_->setImage(platform::ui::Image::named("tipSwitchOn"),
                          platform::ui::kControlStateSelected);
  switchButton_->setTitle(" 不再提醒");
  switchButton_->setTitleColor(Color_Process::colorWithHexString("#878b80"));
  switchButton_->titleLabel()->setFont(platform::ui::Font::systemFont(13));
  cancelButton_ = makeTipButton(Rect(15, 138, 112, 38), "以后再说", "tipButtonGrey");
  // In the 270-point panel the buttons span 15 to 127 and 143 to 255, which leaves equal 15-point
  // side margins and a 16-point gap.
  upgradeBut_ = makeTipButton(Rect(kWidth - 127, 138, 112, 38), "立即升级", "tipButtonOrange");
  // The element type is spelled out because labels and buttons share only the base view pointer,
  // and a braced list needs one type.
  for (const platform::ui::ViewPtr& view : std::initializer_list<platform::ui::ViewPtr>{
           titlelabel_, contextlabel_, switchButton_, cancelButton_, upgradeBut_})
    panel->addSubview(view);
  setView(panel);
}

void LoadNewAppTipController::viewDidLoad() {
  platform::ui::ViewController::viewDidLoad();
  auto& layer = view()->layer();
  layer.setCornerRadius(7);
  layer.setBorderWidth(0.02);
  layer.setShadowRadius(5);
  layer.setShadowColor(platform::ui::Color::grayColor());
  const auto accent = Color_Process::colorWithHexString("#d46d19");
  titlelabel_->setTextColor(accent);
  contextlabel_->setTextColor(accent);
  upgradeBut_->titleLabel()->setFont(platform::ui::Font::named("Arial", 15));
  cancelButton_->titleLabel()->setFont(platform::ui::Font::named("Arial", 15));
  // Read when the view loads, so the switch starts with the choice held in the session.
  switchButton_->setSelected(SharedInstance::sharedInstance().needGradeAppTip());

  auto self = sharedAs<LoadNewAppTipController>();
  const auto touchUp = platform::ui::kControlEventTouchUpInside;
  upgradeBut_->addTarget(self, &LoadNewAppTipController::upgradeButPressed, touchUp);
  cancelButton_->addTarget(self, &LoadNewAppTipController::cancleButPressed, touchUp);
  switchButton_->addTarget(self, &LoadNewAppTipController::switchButPressed, touchUp);
}

void LoadNewAppTipController::cancleButPressed(platform::ui::Control&) {
  hiddenTip();
}

void LoadNewAppTipController::upgradeButPressed(platform::ui::Control&) {
  // The delegate is locked before hiddenTip, which drops the dimming control's hold on this
  // object; after that call only the local pointer is used, so nothing here depends on the tip's
  // fields.
  auto delegate = delegate_.lock();
  hiddenTip();
  if (delegate) delegate->toUpgradeNewApp();
}

void LoadNewAppTipController::switchButPressed(platform::ui::Control& sender) {
  // The flip comes first, since both session flags derive from the new state: turning the switch
  // on stores true for needGradeAppTip and false for needGrade.
  sender.setSelected(!sender.isSelected());
  auto& session = SharedInstance::sharedInstance();
  session.setNeedGradeAppTip(sender.isSelected());
  session.setNeedGrade(!sender.isSelected());
}

void LoadNewAppTipController::showTip() {
  auto window = platform::ui::Application::shared().delegate()
                    ? platform::ui::Application::shared().delegate()->window()
                    : nullptr;
  // Without an application delegate or a window there is nothing to cover, and the call does
  // nothing.
  if (!window) return;
  auto dimming = std::make_shared<platform::ui::Control>(platform::ui::Screen::main().bounds());
  dimming->setBackgroundColor({0.16, 0.17, 0.21, 0.5});
  dimming->setAlpha(1);
  auto panel = view();
  // Centres by midpoint: in a 400 by 800 window the centre is (200, 400), so the 270 by 190 panel
  // starts at (65, 305).
  panel->setCenter({window->frame().width() / 2, window->frame().height() / 2});
  dimming->addSubview(panel);
  window->addSubview(dimming);
  window->bringSubviewToFront(dimming);
  // The control keeps the tip alive while it is on the window.
  auto self = sharedAs<LoadNewAppTipController>();
  dimming->addAction(platform::ui::kControlEventTouchUpInside,
                     [self](platform::ui::Control&) { self->hiddenTip(); });
  // Kept as a weak pointer: the control's action already holds this object, and a strong pointer
  // back would form a cycle.
  dimming_ = dimming;
}

void LoadNewAppTipController::hiddenTip() {
  // The switch is null until the view has loaded; the session value is then left as it is. The
  // state is stored even if the tip is no longer on the window.
  if (switchButton_)
    SharedInstance::sharedInstance().setNeedGradeAppTip(switchButton_->isSelected());
  auto dimming = dimming_.lock();
  // Checks that the panel still sits on this control, so a repeated call skips the removal.
  if (dimming && isViewLoaded() && viewIfLoaded()->superviewPtr() == dimming.get()) {
    dimming->removeFromSuperview();
    // Drops the action that holds this object. The locked local pointer keeps the control itself
    // alive through both calls, even after the window has released it.
    dimming->removeTarget(nullptr);
  }
}

bool LoadNewAppTipController::accessibilityPerformEscape() {
  // False tells the caller that the key was not used, as before the view has loaded.
  if (!cancelButton_) return false;
  cancelButton_->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  return true;
}

// Sends the button's event instead of calling the handler, so the key takes the same path as a
// tap, including any other target added to the button.
bool LoadNewAppTipController::performReturnKey() {
  if (!upgradeBut_) return false;
  upgradeBut_->sendActionsForControlEvents(platform::ui::kControlEventTouchUpInside);
  return true;
}

void LoadNewAppTipController::touchesBegan(const platform::ui::TouchList&,
                                           const platform::ui::Event&) {
  // Closes as soon as the touch begins, whereas the dimmed area waits for touch-up inside.
  hiddenTip();
}
