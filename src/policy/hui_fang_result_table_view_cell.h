#pragma once

#include <memory>

#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

// One return-visit result, 100 points high: its values are labels named
// after the members they show, a rule tagged 101 under them, and the
// booking link yuYueL ("预约回访").
class HuiFangResultTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kHeight = 100;
  static constexpr const char* kIdentifier = "HuiFangResultTableViewCell";

  using TableViewCell::TableViewCell;
  static std::shared_ptr<HuiFangResultTableViewCell> fromInterfaceFile();

  const std::shared_ptr<platform::ui::Label>& yuYueL() const { return yuYueL_; }

 private:
  std::shared_ptr<platform::ui::Label> yuYueL_;
};
