#pragma once

#include <memory>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

// One application of the management list, 170 points high: name and state,
// the premium, the product (as many lines as it needs) and the due date;
// moneyL and productL are the captions, image and lineImage decoration.
class InsuranceCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kHeight = 170;
  static constexpr const char* kIdentifier = "cell";

  using TableViewCell::TableViewCell;
  // The cell of the interface file, as wide as the list.
  static std::shared_ptr<InsuranceCell> fromInterfaceFile(double width);
  // The cell's height in a list `width` wide: kHeight, and more for a product
  // name longer than two lines.
  static double heightFor(const std::string& productName, double width);

  const std::shared_ptr<platform::ui::Label>& state() const { return state_; }
  const std::shared_ptr<platform::ui::Label>& realName() const { return realName_; }
  const std::shared_ptr<platform::ui::Label>& moneyL() const { return moneyL_; }
  const std::shared_ptr<platform::ui::Label>& premSum() const { return premSum_; }
  const std::shared_ptr<platform::ui::Label>& productL() const { return productL_; }
  const std::shared_ptr<platform::ui::Label>& productName() const { return productName_; }
  const std::shared_ptr<platform::ui::Label>& dueTime() const { return dueTime_; }
  // Places the product name's first line beside its caption, taking as many
  // lines as its text needs (up to the room above the due date).
  void fitProductName();

 private:
  std::shared_ptr<platform::ui::Label> state_, realName_, moneyL_, premSum_, productL_,
      productName_, dueTime_;
  std::shared_ptr<platform::ui::ImageView> image_, lineImage_;
};
