#pragma once

#include <memory>
#include <string>

#include "kit/public_table_view_cell.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"

// Told when a commission row's check button is tapped.
class ConcessionCellButtonDelegate {
 public:
  virtual ~ConcessionCellButtonDelegate() = default;
  virtual void onclickConcessionCheckButton(const platform::ui::IndexPath& path) = 0;
};

// One commission row under an open product group: three panels, the
// labels of the payout (tags 1 to 10) and a check button. This project's
// own layout, 132 points high.
class MyConcessionCell : public PublicTableViewCell {
 public:
  static inline const std::string kReuseIdentifier = "MyConcessionCell";
  static constexpr double kHeight = 132;

  static std::shared_ptr<MyConcessionCell> loadFromNib();
  MyConcessionCell();

  void onclickConcessionCellCheck();

  void setDelegate(std::weak_ptr<ConcessionCellButtonDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  int section() const { return section_; }
  void setSection(int section) { section_ = section; }
  int row() const { return row_; }
  void setRow(int row) { row_ = row; }

  std::shared_ptr<platform::ui::ImageView> panel1, panel2, panel3;
  std::shared_ptr<platform::ui::Label> State, OnLineMoney, NextLineMoney, Copetotal, ComDate,
      Accountstotal;
  std::shared_ptr<platform::ui::Button> checkButton;

 private:
  void awakeFromNib() override;

  std::weak_ptr<ConcessionCellButtonDelegate> delegate_;
  int section_ = 0;
  int row_ = 0;
};
