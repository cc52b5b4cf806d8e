#pragma once

#include <memory>
#include <string>

#include "kit/public_table_view_cell.h"
#include "platform/ui/label.h"
#include "service/records/message_records.h"

// A learning video's card: its title and its date. This project's own
// layout, 83 points high.
class VideoListTableViewCell : public PublicTableViewCell {
 public:
  static inline const std::string kReuseIdentifier = "VideoListTableViewCell";
  static constexpr double kHeight = 83;

  static std::shared_ptr<VideoListTableViewCell> loadFromNib();
  VideoListTableViewCell();

  void awakeFromNib() override;
  // The title without blanks and tabs at its ends; the day as "yyyy-MM-dd ".
  void updateVideoObj(const VideoDetailVO& video);

  const std::shared_ptr<platform::ui::Label>& title() const { return title_; }
  const std::shared_ptr<platform::ui::Label>& time() const { return time_; }

 private:
  std::shared_ptr<platform::ui::Label> title_;
  std::shared_ptr<platform::ui::Label> time_;
};
