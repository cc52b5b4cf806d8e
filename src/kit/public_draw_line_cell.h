#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "kit/public_table_view_cell.h"
#include "platform/foundation/observable.h"
#include "platform/ui/image_view.h"

// A 44-point row that draws its own separator along its bottom point,
// inset by startX on both sides across framewidth, and none under the last
// row. Its caller sets, in this order: setRow (the row index), setFramewidth
// (the list's width), setStartX, then setSum (rows in the list), which lays
// the separator out. A reused cell keeps its separator until setSum comes
// again.
class PUblicDrawLineCell : public PublicTableViewCell {
 public:
  static constexpr const char* kLineImageName = "VerticalLine";
  static constexpr double kLineY = 43;

  explicit PUblicDrawLineCell(
      platform::ui::TableViewCellStyle style = platform::ui::TableViewCellStyle::Default,
      std::string reuseIdentifier = {});
  ~PUblicDrawLineCell() override;

  int64_t startX() const { return startX_; }
  void setStartX(int64_t x) { startX_ = x; }
  int64_t sum() const { return sum_.get(); }
  // Every setting, the same number included, lays the separator out.
  void setSum(int64_t sum) { sum_.set(sum); }
  int64_t row() const { return row_; }
  void setRow(int64_t row) { row_ = row; }
  int64_t framewidth() const { return framewidth_; }
  void setFramewidth(int64_t width) { framewidth_ = width; }

  // The separator.
  const std::shared_ptr<platform::ui::ImageView>& lineView() const { return imagelineObj_; }

 private:
  void layoutLine();

  std::shared_ptr<platform::ui::ImageView> imagelineObj_;
  int64_t startX_ = 0;
  platform::Observable<int64_t> sum_;
  platform::Observable<int64_t>::ObserverId sumObserver_ = 0;
  int64_t row_ = 0;
  int64_t framewidth_ = 0;
};
