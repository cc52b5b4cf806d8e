#pragma once

#include <memory>
#include <string>

#include "platform/ui/table_view_cell.h"

// One application of the underwriting progress list, 194 points high: its
// values are labels named after the answer members they show.
class ChengBaoStatusTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kHeight = 194;
  static constexpr const char* kIdentifier = "ChengBaoStatusTableViewCell";

  using TableViewCell::TableViewCell;
  static std::shared_ptr<ChengBaoStatusTableViewCell> fromInterfaceFile();
};
