#pragma once

#include <memory>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/table_view_cell.h"

// A cell with a bottom line of its own ("#b1b1b1", a hairline from 20
// points in to beyond the right edge) that its screen switches on and off
// row by row.
class FatherCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kLineColor = "#b1b1b1";

  explicit FatherCell(
      platform::ui::TableViewCellStyle style = platform::ui::TableViewCellStyle::Default,
      std::string reuseIdentifier = {});

  // With show: the line at (20, cellH - 1, screen width, 1) on the cell
  // itself (a second call moves it); without: the line taken off.
  void addLineImg(bool show, float cellH);
  virtual void awakeFromNib() {}

  const std::shared_ptr<platform::ui::ImageView>& lineImgV() const { return lineImgV_; }
  void setLineImgV(std::shared_ptr<platform::ui::ImageView> view) { lineImgV_ = std::move(view); }

 private:
  std::shared_ptr<platform::ui::ImageView> lineImgV_;
};
