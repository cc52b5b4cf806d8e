/*
 * Builds the news row's views once and refills them for the item and position the list passes. The
 * constructor places everything from the main screen's width, and fill sets the texts, the picture
 * and the visibility of three lines. The summary is shortened to that same width before it reaches
 * its label.
 */
#include "messages/my_information_list_table_view_cell.h"

#include "kit/color_process.h"
#include "kit/picture_loading.h"
#include "kit/uiimage_image.h"
#include "messages/information_addresses.h"
#include "messages/news_summary.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/request/net_work_shared_instance.h"

using platform::ui::Rect;
using service::member;
using service::textValue;

namespace {

// Lines start hidden; fill decides which of them the row shows.
std::shared_ptr<platform::ui::View> ruleLine(const Rect& frame) {
  auto line = std::make_shared<platform::ui::View>(frame);
  line->setBackgroundColor(Color_Process::colorWithHexString("cccccc"));
  line->setHidden(true);
  return line;
}

std::shared_ptr<platform::ui::Label> rowLabel(const Rect& frame, double size, const char* colour) {
  auto label = std::make_shared<platform::ui::Label>(frame);
  label->setFont(platform::ui::Font::systemFont(size));
  label->setTextColor(Color_Process::colorWithHexString(colour));
  label->setBackgroundColor(platform::ui::Color::clearColor());
  return label;
}

}  // namespace

MyInformationListTableViewCell::MyInformationListTableViewCell()
    : TableViewCell(platform::ui::TableViewCellStyle::Default, kReuseIdentifier) {
  const double w = platform::ui::Screen::main().bounds().width();
  setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  auto& content = *contentView();
  imageV_ = std::make_shared<platform::ui::ImageView>(Rect(10, 10, 86, 64));
  content.addSubview(imageV_);
  // The texts start 10 points right of the picture, which ends at 96, and stop 10 short of the
  // screen's edge: at 320 points they run from 106 to 310.
  titleL_ = rowLabel(Rect(106, 8, w - 116, 20), 15, "3c2e1b");
  content.addSubview(titleL_);
  messageL_ = std::make_shared<DPLabel>(Rect(106, 30, w - 116, 32));
  messageL_->setFont(platform::ui::Font::systemFont(12));
  messageL_->setTextColor(Color_Process::colorWithHexString("897e72"));
  messageL_->setBackgroundColor(platform::ui::Color::clearColor());
  messageL_->setNumberOfLines(2);
  messageL_->setVerticalAlignment(0);
  content.addSubview(messageL_);
  dateL_ = rowLabel(Rect(106, 62, w - 116, 16), 11, "878b80");
  content.addSubview(dateL_);
  // The separator is inset 10 points on the left and runs to the right edge, on the last point of
  // the 85-point row. bottomLine_ lies at the same height, so fill shows one of the two.
  lineImageV_ = std::make_shared<platform::ui::ImageView>(Rect(10, 84, w - 10, 1));
  lineImageV_->setImage(drawLineBgSize({w - 10, 1}, Color_Process::colorWithHexString("e1e1e1")));
  content.addSubview(lineImageV_);
  topLine_ = ruleLine(Rect(0, 0, w, 1));
  content.addSubview(topLine_);
  bottomLine_ = ruleLine(Rect(0, 84, w, 1));
  content.addSubview(bottomLine_);
}

void MyInformationListTableViewCell::fill(const nlohmann::json& item, int row, int count) {
  const double w = platform::ui::Screen::main().bounds().width();
  kit::fetchPictureAtUrl(imageV_, platform::ui::Image::named("homePage_zixunmoren.png"),
                         information_addresses::newsPicture(textValue(member(item, "newsId"))));
  titleL_->setText(textValue(member(item, "title")));
  dateL_->setText(textValue(member(item, "releaseTime")));
  messageL_->setText(newsSummaryForWidth(textValue(member(item, "summary")), w));
  // The flags are set both ways on each fill, as a reused cell keeps those of its earlier row. In
  // a list of three, row 0 shows the top line and the separator, row 2 the bottom line alone; a
  // single row shows top and bottom lines without the separator.
  topLine_->setHidden(row != 0);
  const bool last = row == count - 1;
  lineImageV_->setHidden(last);
  bottomLine_->setHidden(!last);
}
