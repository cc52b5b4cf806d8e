#pragma once

#include <memory>

#include "kit/common_field.h"
#include "kit/common_item.h"
#include "kit/father_cell.h"
#include "platform/ui/label.h"

// One row of a data-entry form: a caption at the left and an entry field
// from its end to 10 points short of the right edge, both 45 points high,
// built from a CommonItem. Three kinds:
//   text   - "请输入", typed into (numbers-and-punctuation keyboard when the
//            caption contains "电话" or is exactly "证件号码");
//   choice - codes in itemParamList: "请选择", not typed into, the
//            indicator "OpenCell.png", the field 30 points narrower;
//   date   - key "birthday": "xxxx-xx-xx", not typed into, the calendar
//            picture "rili.png", the field 30 points narrower.
// Every build makes a new label and field (read rightField() again); the
// screen writes the value and opens the pickers itself.
class CommonCell : public FatherCell {
 public:
  static constexpr double kRowHeight = 45;
  // Between a caption and the value beside it.
  static constexpr double kCaptionGap = 10;
  static constexpr const char* kTextPlaceholder = "请输入";
  static constexpr const char* kChoicePlaceholder = "请选择";
  static constexpr const char* kDatePlaceholder = "xxxx-xx-xx";

  using FatherCell::FatherCell;

  // Builds or rebuilds the row; nothing for no item, and an item without a
  // caption is only remembered.
  void initializeCell(const std::shared_ptr<CommonItem>& item);

  const std::shared_ptr<CommonItem>& cellInfoItem() const { return cellInfoItem_; }
  void setCellInfoItem(std::shared_ptr<CommonItem> item) { cellInfoItem_ = std::move(item); }
  const std::shared_ptr<CommonField>& rightField() const { return rightField_; }
  const std::shared_ptr<platform::ui::Label>& descL() const { return descL_; }
  bool canInput() const { return canInput_; }
  void setCanInput(bool on) { canInput_ = on; }
  bool needNumKeyBoard() const { return needNumKeyBoard_; }
  void setNeedNumKeyBoard(bool on) { needNumKeyBoard_ = on; }

 private:
  std::shared_ptr<platform::ui::Label> descL_;
  std::shared_ptr<CommonField> rightField_;
  bool canInput_ = false;
  bool needNumKeyBoard_ = false;
  std::shared_ptr<CommonItem> cellInfoItem_;
};
