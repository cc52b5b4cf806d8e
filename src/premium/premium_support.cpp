#include "premium/premium_support.h"

#include "platform/ui/alert_view.h"
#include "platform/ui/application.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/server_address.h"
#include "service/session/net_activity.h"
#include "service/session/shared_instance.h"

namespace premium {

void showAlert(const std::string& message) {
  auto alert = std::make_shared<platform::ui::AlertView>(
      "", message, std::weak_ptr<platform::ui::AlertViewDelegate>(), "确定");
  alert->show();
}

void send(const std::string& serviceCode, nlohmann::json body, const std::string& overlayText,
          std::function<void(const nlohmann::json&, bool)> answer, std::function<void()> ended) {
  auto overlay = overlayText.empty() ? nullptr : NetActivity::initWithText(overlayText);
  if (overlay) SharedInstance::sharedInstance().setNetTip(overlay);
  auto finish = [overlay, ended] {
    if (overlay) overlay->hide(true);
    if (ended) ended();
  };
  NetWorkSharedInstance::sharedInstance().networkWithRequestUrlStr(
      mainRequestUrl(), serviceCode, true, true, std::move(body),
      [answer](const nlohmann::json& result, bool ok) {
        if (answer) answer(result, ok);
      },
      [](const std::string&, bool) {}, finish);
}

void messagePrompt(const platform::ui::ViewPtr& view, const std::string& text) {
  if (!view) return;
  auto hud = platform::ui::ProgressOverlay::showOn(view, true);
  hud->setMode(platform::ui::ProgressOverlayMode::Text);
  hud->setLabelText(text);
  hud->setOffset({0, 50});
  hud->setRemoveFromSuperviewOnHide(true);
  hud->hide(true, 1.5);
}

std::shared_ptr<platform::ui::Control> makeDimming() {
  auto dimming = std::make_shared<platform::ui::Control>(platform::ui::Screen::main().bounds());
  dimming->setBackgroundColor(platform::ui::Color{0.16, 0.17, 0.21, 0.5});
  return dimming;
}

namespace {
constexpr double kFadeDuration = 0.35;
constexpr double kFadeScale = 1.3;
}  // namespace

void showPopup(const platform::ui::ViewPtr& popup, const platform::ui::ViewPtr& dimming) {
  auto window = platform::ui::Application::shared().keyWindow();
  if (!window || !popup) return;
  if (dimming) window->addSubview(dimming);
  window->addSubview(popup);
  popup->setCenter(window->bounds().center());
  popup->setTransform(platform::ui::Transform::scale(kFadeScale, kFadeScale));
  popup->setAlpha(0);
  platform::ui::View::animate(kFadeDuration, [popup] {
    popup->setAlpha(1);
    popup->setTransform(platform::ui::Transform::identity());
  });
}

void dismissPopup(const platform::ui::ViewPtr& popup, const platform::ui::ViewPtr& dimming) {
  if (!popup) return;
  std::weak_ptr<platform::ui::View> weakPopup = popup;
  std::weak_ptr<platform::ui::View> weakDimming = dimming;
  platform::ui::View::animate(
      kFadeDuration,
      [weakPopup] {
        if (auto p = weakPopup.lock()) {
          p->setTransform(platform::ui::Transform::scale(kFadeScale, kFadeScale));
          p->setAlpha(0);
        }
      },
      [weakPopup, weakDimming](bool) {
        if (auto d = weakDimming.lock()) d->removeFromSuperview();
        if (auto p = weakPopup.lock()) p->removeFromSuperview();
      });
}

}  // namespace premium
