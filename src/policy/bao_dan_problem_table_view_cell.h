#pragma once

#include <memory>

#include "platform/ui/table_view_cell.h"

// One problem item of an application, 149.5 points high; its values are
// labels named after the answer members they show.
class BaoDanProblemTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kHeight = 149.5;
  static constexpr const char* kIdentifier = "BaoDanProblemTableViewCell";

  using TableViewCell::TableViewCell;
  static std::shared_ptr<BaoDanProblemTableViewCell> fromInterfaceFile();
};
