#pragma once

#include <memory>
#include <string>

#include "manage/commission_list_model.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

// The card of one monthly payout: the month in an orange badge, payable
// and paid commission side by side, then pay date and pay account. Laid out
// against the screen's width when made.
class CommissionListCell : public platform::ui::TableViewCell {
 public:
  static inline const std::string kReuseIdentifier = "pj5z6nkdprta";
  CommissionListCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

  // The payout's texts as the record holds them; nothing changes for none,
  // and a member without a value empties its label.
  void fillInfo(const CommissionListModel* record);

  const std::shared_ptr<platform::ui::Label>& monthL() const { return monthL_; }
  const std::shared_ptr<platform::ui::Label>& shouldCommL() const { return shouldCommL_; }
  const std::shared_ptr<platform::ui::Label>& actualCommL() const { return actualCommL_; }
  const std::shared_ptr<platform::ui::Label>& payTimeL() const { return payTimeL_; }
  const std::shared_ptr<platform::ui::Label>& payAccountL() const { return payAccountL_; }

 private:
  std::shared_ptr<platform::ui::Label> monthL_;
  std::shared_ptr<platform::ui::Label> shouldCommL_;
  std::shared_ptr<platform::ui::Label> actualCommL_;
  std::shared_ptr<platform::ui::Label> payTimeL_;
  std::shared_ptr<platform::ui::Label> payAccountL_;
};
