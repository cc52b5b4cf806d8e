/*
 * A table row that carries its own separator, an image view in the content view. The setters for
 * row, width and inset merely store their numbers; setting the sum notifies the observer made in
 * the constructor, which places the line from the stored values, so the sum has to come last.
 * Until then the line is hidden.
 */
#include "kit/public_draw_line_cell.h"

#include "platform/foundation/log.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"

using platform::ui::Rect;

PUblicDrawLineCell::PUblicDrawLineCell(platform::ui::TableViewCellStyle style,
                                       std::string reuseIdentifier)
    : PublicTableViewCell(style, std::move(reuseIdentifier)) {
  auto picture = platform::ui::Image::named(kLineImageName);
  imagelineObj_ =
      std::make_shared<platform::ui::ImageView>(picture ? picture->stretchable(1, 1) : nullptr);
  const double screenWidth = platform::ui::Screen::main().bounds().width();
  imagelineObj_->setFrame({static_cast<double>(startX_), kLineY, screenWidth - 50, 1});
  contentView()->addSubview(imagelineObj_);
  contentView()->setClipsToBounds(true);
  setClipsToBounds(true);
  imagelineObj_->setHidden(true);
  sumObserver_ = sum_.addObserver([this](int64_t, int64_t) { layoutLine(); });
}

PUblicDrawLineCell::~PUblicDrawLineCell() {
  sum_.removeObserver(sumObserver_);
}

// With framewidth 320 and startX 10 the line runs from 10 to 310. Row 4 of 5 is the last (4 + 1 ==
// 5), so its line is hidden.
void PUblicDrawLineCell::layoutLine() {
  imagelineObj_->setFrame(
      {static_cast<double>(startX_), kLineY, static_cast<double>(framewidth_ - 2 * startX_), 1});
  imagelineObj_->setHidden(row_ + 1 == sum_.get());
  platform::log("PUblicDrawLineCell",
                "row " + std::to_string(row_) + " sum " + std::to_string(sum_.get()) + " startX " +
                    std::to_string(startX_) + " framewidth " + std::to_string(framewidth_));
}
