#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/public_table_view_cell.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "products/coloured_runs_label.h"

class CouponVO;
class CouponViewController;

// A coupon row of the wallet: the name, the counts on their strip, the
// mark "已选" with an orange edge while the row's coupon is the one being
// handed out, and a button over the whole row that acts as a row tap. Made by the factories
// of the three looks ("CouponCell", "ArriveCell", "CardCell"); colorType 1
// is the gifted-insurance look, any other the voucher and card look.
class CouponCell : public PublicTableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "WLProductTableViewCell";

  // The cell of that interface name, laid out and awoken.
  static std::shared_ptr<CouponCell> fromInterface(const std::string& name);
  // "还剩%@张 已赠送%@张", each part only when its integer is 0 or more; the
  // two numbers as runs of their own (marked by a colour) for the voucher
  // and card look.
  static std::vector<ColouredRunsLabel::Run> countsRuns(const std::string& count,
                                                        const std::string& sentCount,
                                                        bool colourNumbers);

  void awakeFromNib() override;
  void setColorType(int64_t type);
  int64_t colorType() const { return colorType_; }
  void updateObj(const CouponVO& coupon);
  // Marks the card as the coupon chosen for a hand-out, or unmarks it.
  void setChosen(bool chosen);
  bool chosen() const { return !chosenMark->isHidden(); }
  // bgButton's action: the row tap, told to the screen.
  void onclickObj();

  // The table the cell sits in and the screen; neither is owned.
  void setDelegate(std::weak_ptr<platform::ui::TableView> table) { table_ = std::move(table); }
  void setViewController(std::weak_ptr<CouponViewController> screen) {
    screen_ = std::move(screen);
  }

  std::shared_ptr<platform::ui::Label> couponNamelabel;
  std::shared_ptr<platform::ui::ImageView> sentAndCountlabelBack;
  std::shared_ptr<ColouredRunsLabel> sentAndCountlabel;
  std::shared_ptr<platform::ui::Button> bgButton;
  std::shared_ptr<platform::ui::View> card;
  std::shared_ptr<platform::ui::Label> chosenMark;

  CouponCell() : PublicTableViewCell(platform::ui::TableViewCellStyle::Default, kReuseIdentifier) {}

 private:
  int64_t colorType_ = 0;
  std::weak_ptr<platform::ui::TableView> table_;
  std::weak_ptr<CouponViewController> screen_;
};
