#pragma once

#include <memory>

#include "kit/public_table_view_cell.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

class PromotionsVO;

// A promotion card of the promotion list: its title and, under it,
// "截止日期:" with its end date (13 points).
class promotionCell : public PublicTableViewCell {
 public:
  static constexpr double kHeight = 110;

  // The cell as its interface file lays it out, awoken.
  static std::shared_ptr<promotionCell> make(double width);
  void awakeFromNib() override;
  void UpdateOrderObject(const PromotionsVO& promotion);

  const std::shared_ptr<platform::ui::Label>& title() const { return title_; }
  const std::shared_ptr<platform::ui::Label>& context() const { return context_; }
  const std::shared_ptr<platform::ui::ImageView>& contextBack() const { return contextBack_; }

 private:
  std::shared_ptr<platform::ui::Label> title_;
  std::shared_ptr<platform::ui::Label> context_;
  std::shared_ptr<platform::ui::ImageView> contextBack_;
};
