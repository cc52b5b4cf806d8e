/*
 * Assembles the card, fills it from one result and puts it on and off the key window. Later steps
 * find the views by what buildCard gave them: tags 31 and 41 pick out the orange rule and title,
 * identifiers the result member to show. initlizeControls also makes the overlay, which show needs
 * and both ways of closing fade out with the card.
 */
#include "policy/hui_fang_result_view.h"

#include "kit/color_process.h"
#include "platform/ui/application.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "policy/identifier_binding.h"
#include "policy/inquiry_views.h"
#include "policy/visit_popup.h"

using platform::ui::Rect;

std::shared_ptr<HuiFangResultView> HuiFangResultView::loadViewFormNib(const std::string& name) {
  if (name != "HuiFangResultView") return nullptr;
  auto card = std::make_shared<HuiFangResultView>(Rect(0, 0, kWidth, kHeight));
  // Runs after make_shared is done, because the close button's target is a shared handle to the
  // card.
  card->buildCard();
  return card;
}

// The interface file: the orange title and rule, one captioned line per
// member, and the close button.
void HuiFangResultView::buildCard() {
  using inquiry::addLabel;
  setBackgroundColor(platform::ui::Color::whiteColor());
  addLabel(*this, Rect(0, 0, kWidth, 40),
           {"回访结果", 41, "", "", 17, platform::ui::TextAlignment::Center});
  inquiry::addRule(*this, Rect(0, 40, kWidth, 1), 31);
  static const struct {
    const char* caption;
    const char* member;
  } kLines[] = {{"保单号:", "policyCode"},  {"投保人:", "holderName"}, {"险种名称:", "productName"},
                {"回访日期:", "visitDate"}, {"回访状态:", "state"},    {"未成功原因:", "reason"}};
  // Six lines at a 26-point pitch: the last starts at 180 and ends at 204, just above the button
  // at 206. A seventh would run into the button.
  double y = 50;
  for (const auto& line : kLines) {
    addLabel(*this, Rect(15, y, 85, 24), {.text = line.caption});
    addLabel(*this, Rect(100, y, kWidth - 115, 24), {.identifier = line.member});
    y += 26;
  }
  auto close =
      inquiry::addButton(*this, Rect(15, kHeight - 44, kWidth - 30, 34), 0, "关 闭", "dismissBtn");
  close->setTitleColor(Color_Process::colorWithHexString("d46d19"));
  close->addTarget(sharedAs<HuiFangResultView>(), &HuiFangResultView::onDismiss,
                   platform::ui::kControlEventTouchUpInside);
}

void HuiFangResultView::initlizeControls(const nlohmann::json& result) {
  visit_popup::roundCard(*this);
  overlayView_ = visit_popup::makeOverlay();
  // The title is a direct label too, so its own colour, set through tag 41, has to come after this
  // one.
  inquiry::tintDirectLabels(*this, "777d6f");
  policy_binding::bindLabels(*this, result);
  inquiry::paintViews(*this, 31, 31, "d46d19");
  inquiry::tintLabels(*this, 41, 41, "d46d19");
}

void HuiFangResultView::show() {
  auto self = sharedAs<HuiFangResultView>();
  // Before initlizeControls there is no overlay, and the call then shows nothing.
  if (!overlayView_ || !visit_popup::layOnKeyWindow(overlayView_, self)) return;
  // The card was built at the origin; on a 320 by 480 window this moves it to x 20 and y 115.
  setCenter(platform::ui::Application::shared().keyWindow()->bounds().center());
  visit_popup::fadeIn(self);
}

void HuiFangResultView::onDismiss(platform::ui::Control&) {
  visit_popup::fadeOut(sharedAs<HuiFangResultView>(), overlayView_);
}

bool HuiFangResultView::accessibilityPerformEscape() {
  visit_popup::fadeOut(sharedAs<HuiFangResultView>(), overlayView_);
  return true;
}
