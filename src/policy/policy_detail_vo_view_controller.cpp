/*
 * Shows the detail of one policy. Loading the view creates the scroll view and sends the request,
 * whose service code depends on the policy's source. An answer with groups becomes a column of
 * PolicyUnitViews; a refusal, a failure, an empty answer or an unknown source leads to the no-data
 * state.
 */
#include "policy/policy_detail_vo_view_controller.h"

#include "kit/color_process.h"
#include "platform/ui/screen.h"
#include "policy/identifier_binding.h"
#include "policy/inquiry_support.h"
#include "policy/policy_unit_view.h"
#include "service/request/service_codes.h"

using platform::ui::Rect;

// An absent sourceId equals neither text, so it ends in the empty string, which
// RequestPolicyDetail takes as nothing to ask.
std::string PolicyDetailVOViewController::serviceCodeFor(
    const std::optional<std::string>& sourceId) {
  if (sourceId == "10000") return service::codes::kPolicyDetail10000;
  if (sourceId == "10001") return service::codes::kPolicyDetail10001;
  return {};
}

void PolicyDetailVOViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("保单详情");
  const auto screen = platform::ui::Screen::main().bounds();
  scrObj_ = std::make_shared<platform::ui::ScrollView>(Rect(0, 0, screen.width(), screen.height()));
  scrObj_->setOutletName("scrObj");
  view()->addSubview(scrObj_);
  const auto background = Color_Process::colorWithHexString("#faf9f7");
  view()->setBackgroundColor(background);
  scrObj_->setBackgroundColor(background);
  scrObj_->setShowsVerticalScrollIndicator(false);
  // Sent last, because setSubviews uses scrObj_ without checking it.
  RequestPolicyDetail();
}

void PolicyDetailVOViewController::RequestPolicyDetail() {
  // Another source has no service code: nothing is asked, and the page says
  // there is nothing to show rather than staying blank.
  const std::string code = serviceCodeFor(paramVO_ ? paramVO_->sourceId : std::nullopt);
  if (code.empty()) return showNoData();
  // The page is this answer: when it fails, the failure state says why and
  // asks again.
  kit::RequestOptions options = inquiry::screenOptions(true, true);
  options.definesScreen = !code.empty();
  requests_.send(code, {{"policyCode", policyCode_}}, options,
                 {.success =
                      [this](const nlohmann::json& result) {
                        // An answer with no group says there is nothing.
                        const auto groups = policy_binding::memberOf(result, "rowGroup");
                        if (!groups.is_array() || groups.empty()) return showNoData();
                        // Has to run before setSubviews: it takes off the units of an earlier
                        // answer, which would otherwise lie under the new ones after a retry.
                        showDetail();
                        setSubviews(groups);
                      },
                  .refusal = [this](const nlohmann::json&) { showNoData(); },
                  .failure = [this] { showNoData(); }});
}

void PolicyDetailVOViewController::setSubviews(const nlohmann::json& groups) {
  const double w = platform::ui::Screen::main().bounds().width();
  std::optional<std::string> code = paramVO_ ? paramVO_->policyCode : std::nullopt;
  std::optional<std::string> state = paramVO_ ? paramVO_->stateDesc : std::nullopt;
  double y = 0;
  if (groups.is_array()) {
    // The policy code and state go to the first unit; later units get nullopt.
    bool first = true;
    for (const auto& group : groups) {
      auto unit = PolicyUnitView::initDrawUnitView(group, first ? code : std::nullopt,
                                                   first ? state : std::nullopt);
      first = false;
      // y is the running top. Units 120 and 80 high lie at 0 and 120, y ends at 200, and the
      // content height becomes 300 with the extra 100 at the foot.
      unit->setFrame(Rect(0, y, w, unit->viewHeigh()));
      scrObj_->addSubview(unit);
      y += unit->viewHeigh();
    }
  }
  scrObj_->setContentSize({w, y + 100});
}

void PolicyDetailVOViewController::showNoData() {
  if (scrObj_) scrObj_->setHidden(true);
  showNoData(true);
}

void PolicyDetailVOViewController::showDetail() {
  showNoData(false);
  if (!scrObj_) return;
  scrObj_->setHidden(false);
  // A copy of the list, so removing views does not disturb the loop.
  const auto shown = scrObj_->subviews();
  for (const auto& view : shown)
    if (std::dynamic_pointer_cast<PolicyUnitView>(view)) view->removeFromSuperview();
}
