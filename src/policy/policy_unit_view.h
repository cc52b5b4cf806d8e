#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/ui/color.h"
#include "platform/ui/image.h"
#include "platform/ui/view.h"

// One group of a policy's detail: a title bar and a column of name and
// value rows, every 25 points (the 45-point labels of neighbouring rows
// overlap). A row without a name makes no labels but keeps its step.
class PolicyUnitView : public platform::ui::View {
 public:
  static constexpr double kRowStep = 25;
  static constexpr double kLabelHeight = 45;
  static constexpr double kTitleHeight = 42;

  PolicyUnitView() = default;

  // The group view filled from a group dictionary ("groupTitle", "rows");
  // the policy number and the state go into its title bar when given.
  static std::shared_ptr<PolicyUnitView> initDrawUnitView(
      const nlohmann::json& group, const std::optional<std::string>& policyCode,
      const std::optional<std::string>& state);
  // The title bar, or none for a missing or empty title.
  static std::shared_ptr<platform::ui::View> drawTitleView(
      const std::optional<std::string>& title, const std::optional<std::string>& policyCode,
      const std::optional<std::string>& state);
  // A bitmap of that size in the colour with a 1-point rule in "#897e72"
  // one point above its bottom.
  static std::shared_ptr<platform::ui::Image> customerBgSize(platform::ui::Size size,
                                                             const platform::ui::Color& fill);

  // The bottom edge of the last value label, 0 when the group made none.
  double viewHeigh() const { return viewHeigh_; }
  void setViewHeigh(double height) { viewHeigh_ = height; }

 private:
  double viewHeigh_ = 0;
};
