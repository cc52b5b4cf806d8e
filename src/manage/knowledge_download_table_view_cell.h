#pragma once

#include <memory>
#include <string>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/progress_view.h"
#include "platform/ui/table_view_cell.h"

// A download's row (70 points): the file name, under it the size, the
// percentage and the speed, the progress bar, and a thin line at the foot.
class KnowledgeDownloadTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr double kHeight = 70;

  // The row as its interface file lays it out.
  static std::shared_ptr<KnowledgeDownloadTableViewCell> fromInterfaceFile(
      std::string reuseIdentifier = "KnowledgeDownloadTableViewCell");
  explicit KnowledgeDownloadTableViewCell(std::string reuseIdentifier);

  const std::shared_ptr<platform::ui::Label>& titleL() const { return titleL_; }
  const std::shared_ptr<platform::ui::Label>& numberL() const { return numberL_; }
  const std::shared_ptr<platform::ui::Label>& percentageL() const { return percentageL_; }
  const std::shared_ptr<platform::ui::Label>& speedL() const { return speedL_; }
  const std::shared_ptr<platform::ui::ProgressView>& progressV() const { return progressV_; }
  const std::shared_ptr<platform::ui::ImageView>& lineImageV() const { return lineImageV_; }
  // A stopped download's row: the speed label, widened over the
  // percentage's place, holds the text, and the percentage is hidden; an
  // empty text puts the running row's labels back.
  void showStopped(const std::string& text);

 protected:
  // Lays the outlets out, the title `titleRoom` points narrower than the row.
  void layOut(double titleRoom);

 private:
  std::shared_ptr<platform::ui::Label> titleL_;
  std::shared_ptr<platform::ui::Label> numberL_;
  std::shared_ptr<platform::ui::Label> percentageL_;
  std::shared_ptr<platform::ui::Label> speedL_;
  std::shared_ptr<platform::ui::ProgressView> progressV_;
  std::shared_ptr<platform::ui::ImageView> lineImageV_;
};
