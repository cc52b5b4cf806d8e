#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/ui/control.h"
#include "platform/ui/view.h"

// The return-visit result pop-up: one result's policy, holder, product,
// visit date, state and reason on a rounded card over a dimming layer on
// the key window. The opener's order: loadViewFormNib("HuiFangResultView"),
// initlizeControls(result), show. The window holds it until it has faded
// out.
class HuiFangResultView : public platform::ui::View {
 public:
  static constexpr double kWidth = 280;
  static constexpr double kHeight = 250;

  explicit HuiFangResultView(const platform::ui::Rect& frame) : View(frame) {}

  // The card of that interface file, or null for any other name.
  static std::shared_ptr<HuiFangResultView> loadViewFormNib(const std::string& name);

  void initlizeControls(const nlohmann::json& result);
  void show();
  void onDismiss(platform::ui::Control& sender);
  // Escape: as "关 闭".
  bool accessibilityPerformEscape() override;

  const std::shared_ptr<platform::ui::Control>& overlayView() const { return overlayView_; }

 private:
  void buildCard();

  std::shared_ptr<platform::ui::Control> overlayView_;
};
