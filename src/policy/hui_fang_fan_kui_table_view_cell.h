#pragma once

#include <memory>

#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

// One appointment's feedback, 85 points high: policy, holder, booked time
// and the call centre's note as labels named after their members, the
// handling status resultL, a caption tagged 101 and a rule tagged 201.
class HuiFangFanKuiTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kHeight = 85;
  static constexpr const char* kIdentifier = "HuiFangFanKuiTableViewCell";

  using TableViewCell::TableViewCell;
  static std::shared_ptr<HuiFangFanKuiTableViewCell> fromInterfaceFile();

  const std::shared_ptr<platform::ui::Label>& resultL() const { return resultL_; }

 private:
  std::shared_ptr<platform::ui::Label> resultL_;
};
