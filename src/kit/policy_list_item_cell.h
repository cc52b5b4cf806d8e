#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/public_table_view_cell.h"
#include "platform/ui/label.h"
#include "service/records/policy_records.h"

// The row that shows one policy of a customer: its state, number, product
// and the dates it runs from and to. The customer book takes it either from
// its interface file (the five labels as outlets) or makes it in code and
// calls adaptationControls() every time it hands the cell out.
class PolicyListItemCell : public PublicTableViewCell {
 public:
  static constexpr double kRowHeight = 120;

  explicit PolicyListItemCell(
      platform::ui::TableViewCellStyle style = platform::ui::TableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  // The cell as its interface file lays it out, with the five labels
  // connected as outlets in its content view.
  static std::shared_ptr<PolicyListItemCell> fromInterfaceFile(
      std::string reuseIdentifier = "PolicyListItemCell");

  // Builds, for the row height h, the background view anew and each label
  // that is still unset, all on the cell itself.
  void adaptationControls(double h);
  // Fills the labels from a policy.
  void updatePolicyItemVo(const PolicyListItemVO& vo);

  const std::shared_ptr<platform::ui::Label>& statelabel() const { return statelabel_; }
  const std::shared_ptr<platform::ui::Label>& policyCodelabel() const { return policyCodelabel_; }
  const std::shared_ptr<platform::ui::Label>& productNamelabel() const { return productNamelabel_; }
  const std::shared_ptr<platform::ui::Label>& validateDatelabel() const {
    return validateDatelabel_;
  }
  const std::shared_ptr<platform::ui::Label>& endDatelabel() const { return endDatelabel_; }

 private:
  static constexpr double kStateWidth = 50;
  // The state label as wide as its text (50 points at least), the number
  // starting past it.
  void fitState();
  // The product name in the largest print (15 points down to 12) at which
  // its lines fit its label.
  void fitProductName();

  std::optional<platform::ui::Rect> codeFrame_;  // the number's frame beside a 50-point state
  std::shared_ptr<platform::ui::Label> statelabel_;
  std::shared_ptr<platform::ui::Label> policyCodelabel_;
  std::shared_ptr<platform::ui::Label> productNamelabel_;
  std::shared_ptr<platform::ui::Label> validateDatelabel_;
  std::shared_ptr<platform::ui::Label> endDatelabel_;
};
