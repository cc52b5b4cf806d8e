/*
 * Builds a list cell in two steps and fills it from a video record. The constructor creates and
 * places the labels; awakeFromNib then colours them and sets the background, so it needs the
 * labels to exist. loadFromNib runs both in that order, while a cell made by the constructor alone
 * stays without those colours and that background.
 */
#include "manage/video_list_table_view_cell.h"

#include "kit/color_process.h"
#include "kit/date_util.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"

namespace {

std::string trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  // Text of nothing but blanks and tabs has no first character to cut from, so it ends here as
  // empty.
  if (first == std::string::npos) return "";
  // For "  ab " first is 2 and the last match 3, so the length is 3 - 2 + 1 = 2.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::shared_ptr<VideoListTableViewCell> VideoListTableViewCell::loadFromNib() {
  auto cell = std::make_shared<VideoListTableViewCell>();
  cell->awakeFromNib();
  return cell;
}

VideoListTableViewCell::VideoListTableViewCell()
    : PublicTableViewCell(platform::ui::TableViewCellStyle::Default, kReuseIdentifier) {
  title_ = std::make_shared<platform::ui::Label>(platform::ui::Rect(15, 12, 270, 36));
  title_->setFont(platform::ui::Font::systemFont(16));
  title_->setRestorationIdentifier("title");
  time_ = std::make_shared<platform::ui::Label>(platform::ui::Rect(15, 50, 270, 20));
  time_->setFont(platform::ui::Font::systemFont(13));
  time_->setRestorationIdentifier("time");
  contentView()->addSubview(title_);
  contentView()->addSubview(time_);
}

void VideoListTableViewCell::awakeFromNib() {
  PublicTableViewCell::awakeFromNib();
  title_->setTextColor(Color_Process::colorWithHexString("#222a1d"));
  time_->setTextColor(Color_Process::colorWithHexString("#878b80"));
  auto background = std::make_shared<platform::ui::ImageView>(bounds());
  if (auto picture = platform::ui::Image::named("VideoBack"))
    background->setImage(picture->stretchable(10, 10));
  setBackgroundView(background);
}

void VideoListTableViewCell::updateVideoObj(const VideoDetailVO& video) {
  // A missing title is written as empty text, so a reused cell doesn't keep the previous one.
  title_->setText(trimmed(video.videoTitle.value_or("")));
  time_->setText(DateUtil::GetYYYYMMDDFromString(video.videoTime));
}
