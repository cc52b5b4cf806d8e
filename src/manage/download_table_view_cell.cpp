/*
 * Builds a downloading row that leaves 40 points at the right for one button, whose normal image
 * pauses and whose selected image resumes; the button's action is left to whoever makes the cell.
 */
#include "manage/download_table_view_cell.h"

#include "platform/ui/image.h"
#include "platform/ui/screen.h"

std::shared_ptr<DownloadTableViewCell> DownloadTableViewCell::fromInterfaceFile(
    std::string reuseIdentifier) {
  constexpr double kSide = 30;
  auto cell = std::make_shared<DownloadTableViewCell>(std::move(reuseIdentifier));
  cell->layOut(kSide + 10);
  const double width = platform::ui::Screen::main().bounds().width();
  // On a screen 320 wide the button spans 280 to 310.
  cell->button_ = std::make_shared<platform::ui::Button>(
      platform::ui::Rect(width - kSide - 10, 4, kSide, kSide));
  cell->button_->setImage(platform::ui::Image::named("download_pause"));
  cell->button_->setImage(platform::ui::Image::named("download_resume"),
                          platform::ui::kControlStateSelected);
  cell->button_->setOutletName("button");
  cell->contentView()->addSubview(cell->button_);
  return cell;
}
