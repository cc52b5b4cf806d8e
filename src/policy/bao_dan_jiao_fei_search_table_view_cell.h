#pragma once

#include <memory>

#include "platform/ui/table_view_cell.h"

// One policy of the premium payment list, 83 points high with the
// disclosure indicator; its values are labels named after the answer
// members they show.
class BaoDanJiaoFeiSearchTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kHeight = 83;
  static constexpr const char* kIdentifier = "BaoDanJiaoFeiSearchTableViewCell";

  using TableViewCell::TableViewCell;
  static std::shared_ptr<BaoDanJiaoFeiSearchTableViewCell> fromInterfaceFile();
};
