#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/ui/image_view.h"
#include "platform/ui/table_view_cell.h"
#include "premium/run_label.h"

// A pre-collection product card: the name, the badge and, with "premDesc",
// the premium on the badge; the slogan under them. The labels and badge are
// the card's own, made once: a reused card shows only its new product's.
class DepositPremiunListTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kHeight = 96;
  static constexpr const char* kIdentifier = "DepositPremiunListTableViewCell";

  DepositPremiunListTableViewCell();
  // Fills the card from a product dictionary for a screen W wide.
  void update(const nlohmann::json& product, double W);

  const std::shared_ptr<platform::ui::Label>& titleL() const { return titleL_; }
  const std::shared_ptr<platform::ui::ImageView>& imageV() const { return imageV_; }
  const std::shared_ptr<RunLabel>& moneyL() const { return moneyL_; }
  const std::shared_ptr<platform::ui::Label>& messageL() const { return messageL_; }
  const std::shared_ptr<platform::ui::ImageView>& backgroundImageV() const {
    return backgroundImageV_;
  }

 private:
  std::shared_ptr<platform::ui::Label> titleL_;
  std::shared_ptr<platform::ui::ImageView> imageV_;
  std::shared_ptr<RunLabel> moneyL_;
  std::shared_ptr<platform::ui::Label> messageL_;
  std::shared_ptr<platform::ui::ImageView> backgroundImageV_;
};
