#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "kit/dp_label.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"

// A news row, 85 points high: the news picture on the left, the title, the
// summary (cut to the screen's width) and the release date beside it, the
// separator picture at the foot. The first row adds a line across its top;
// the last hides the separator for a line across the whole width. A cell
// serving another row shows that row's lines only.
class MyInformationListTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "Cell";
  static constexpr double kRowHeight = 85;

  MyInformationListTableViewCell();

  // Fills the cell with a news item at a row of a list of `count` rows.
  void fill(const nlohmann::json& item, int row, int count);

  const std::shared_ptr<platform::ui::ImageView>& imageV() const { return imageV_; }
  const std::shared_ptr<platform::ui::Label>& titleL() const { return titleL_; }
  const std::shared_ptr<DPLabel>& messageL() const { return messageL_; }
  const std::shared_ptr<platform::ui::Label>& dateL() const { return dateL_; }
  const std::shared_ptr<platform::ui::ImageView>& lineImageV() const { return lineImageV_; }
  const std::shared_ptr<platform::ui::View>& topLine() const { return topLine_; }
  const std::shared_ptr<platform::ui::View>& bottomLine() const { return bottomLine_; }

 private:
  std::shared_ptr<platform::ui::ImageView> imageV_;
  std::shared_ptr<platform::ui::Label> titleL_;
  std::shared_ptr<DPLabel> messageL_;
  std::shared_ptr<platform::ui::Label> dateL_;
  std::shared_ptr<platform::ui::ImageView> lineImageV_;
  std::shared_ptr<platform::ui::View> topLine_;
  std::shared_ptr<platform::ui::View> bottomLine_;
};
