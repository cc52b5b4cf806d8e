#pragma once

#include <memory>

#include "kit/public_table_view_cell.h"
#include "platform/ui/label.h"
#include "service/records/product_records.h"

// A favourite product of the account detail: "收藏日期" with the date, the
// product's name and "￥%.2f" of its new premium.
class UserViewRecordCell : public PublicTableViewCell {
 public:
  explicit UserViewRecordCell(std::string reuseIdentifier);

  void updateUserViewRecordCell(const std::shared_ptr<ProductVO>& product);

  const std::shared_ptr<platform::ui::Label>& title() const { return title_; }
  const std::shared_ptr<platform::ui::Label>& time() const { return time_; }
  const std::shared_ptr<platform::ui::Label>& details() const { return details_; }
  const std::shared_ptr<platform::ui::Label>& money() const { return money_; }

 private:
  std::shared_ptr<platform::ui::Label> title_;
  std::shared_ptr<platform::ui::Label> time_;
  std::shared_ptr<platform::ui::Label> details_;
  std::shared_ptr<platform::ui::Label> money_;
};
