#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

// A pre-collected application card: at its head the holder and the state as
// one right-aligned column (as wide as the longer text in 14 points, the
// name on a tie), each captioned at the left of its line, and a line under
// them; then the insured, the time, the premium and the application number.
class DepositPremiumPolicyListTableViewCell : public platform::ui::TableViewCell {
 public:
  DepositPremiumPolicyListTableViewCell();
  void update(const nlohmann::json& policy, double W);
  // The column's width for the two texts.
  static double columnWidth(const std::string& name, const std::string& state, double W);

  const std::shared_ptr<platform::ui::Label>& nameL() const { return nameL_; }
  const std::shared_ptr<platform::ui::Label>& statusL() const { return statusL_; }
  const std::shared_ptr<platform::ui::Label>& time() const { return time_; }
  const std::shared_ptr<platform::ui::Label>& AllMoney() const { return AllMoney_; }
  const std::shared_ptr<platform::ui::Label>& productType() const { return productType_; }
  // The insured person ("insuredName").
  const std::shared_ptr<platform::ui::Label>& insuredL() const { return insuredL_; }

  const std::shared_ptr<platform::ui::Label>& nameCaption() const { return nameCaption_; }
  const std::shared_ptr<platform::ui::Label>& statusCaption() const { return statusCaption_; }

 private:
  std::shared_ptr<platform::ui::Label> nameL_, statusL_, time_, AllMoney_, productType_, insuredL_;
  std::shared_ptr<platform::ui::Label> nameCaption_, statusCaption_;
  platform::ui::ViewPtr lineImage_;
};
