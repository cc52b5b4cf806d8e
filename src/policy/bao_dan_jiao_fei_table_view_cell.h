#pragma once

#include <memory>

#include "platform/ui/table_view_cell.h"

// One past payment of a policy, 45 points high, in four columns under the
// history's headings.
class BaoDanJiaoFeiTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kHeight = 45;
  static constexpr double kWidth = 298;
  static constexpr const char* kIdentifier = "BaoDanJiaoFeiTableViewCell";

  using TableViewCell::TableViewCell;
  static std::shared_ptr<BaoDanJiaoFeiTableViewCell> fromInterfaceFile();
};
