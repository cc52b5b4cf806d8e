/*
 * Builds a menu card in code: a picture on the left and two labels beside it, sized to the main
 * screen's width. Only fromInterfaceFile creates the three subviews; a cell made with the
 * constructor alone returns null from their accessors.
 */
#include "kit/home_cell.h"

#include "kit/color_process.h"
#include "platform/ui/font.h"
#include "platform/ui/screen.h"

HomeCell::HomeCell(std::string reuseIdentifier)
    : PublicTableViewCell(platform::ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {}

std::shared_ptr<HomeCell> HomeCell::fromInterfaceFile(std::string reuseIdentifier) {
  using platform::ui::Rect;
  auto cell = std::make_shared<HomeCell>(std::move(reuseIdentifier));
  // Read once, when the cell is made; the label widths below are fixed from it. On a 320-point
  // screen the labels are 220 wide and run from 80 to 300.
  const double width = platform::ui::Screen::main().bounds().width();
  cell->setFrame(Rect(0, 0, width, kHeight));
  auto content = cell->contentView();

  cell->image_ = std::make_shared<platform::ui::ImageView>(Rect(10, 10, 60, 60));
  cell->image_->setOutletName("image");
  cell->titelLable_ = std::make_shared<platform::ui::Label>(Rect(80, 12, width - 100, 22));
  cell->titelLable_->setFont(platform::ui::Font::systemFont(16));
  cell->titelLable_->setTextColor(Color_Process::colorWithHexString("#282f24"));
  cell->titelLable_->setOutletName("titelLable");
  cell->contentLable_ = std::make_shared<platform::ui::Label>(Rect(80, 38, width - 100, 34));
  cell->contentLable_->setFont(platform::ui::Font::systemFont(13));
  cell->contentLable_->setTextColor(Color_Process::colorWithHexString("#878b80"));
  cell->contentLable_->setNumberOfLines(2);
  cell->contentLable_->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
  cell->contentLable_->setOutletName("contentLable");
  content->addSubview(cell->image_);
  content->addSubview(cell->titelLable_);
  content->addSubview(cell->contentLable_);
  // Comes last, so that whatever runs on awakening finds the subviews in place.
  cell->awakeFromNib();
  return cell;
}
