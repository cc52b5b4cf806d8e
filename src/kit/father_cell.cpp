/*
 * Makes one line view per cell, attached to nothing at first; addLineImg then places or detaches
 * it, and that state lasts until the next call.
 */
#include "kit/father_cell.h"

#include "kit/color_process.h"
#include "kit/uiimage_image.h"
#include "platform/ui/screen.h"

FatherCell::FatherCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
  const double screenWidth = platform::ui::Screen::main().bounds().width();
  lineImgV_ = std::make_shared<platform::ui::ImageView>(
      drawLineBgSize({screenWidth, 4}, Color_Process::colorWithHexString(kLineColor)));
}

void FatherCell::addLineImg(bool show, float cellH) {
  // Null once setLineImgV has been given null.
  if (!lineImgV_) return;
  if (!show) {
    lineImgV_->removeFromSuperview();
    return;
  }
  const double screenWidth = platform::ui::Screen::main().bounds().width();
  // A cellH of 44 puts the line at y 43, the cell's last point.
  lineImgV_->setFrame({20, static_cast<double>(cellH) - 1, screenWidth, 1});
  addSubview(lineImgV_);
}
