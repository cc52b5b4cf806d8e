#pragma once

#include <memory>

#include "kit/public_table_view_cell.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "service/records/premium_records.h"

// A row of the calculable product list: the product id sized to its text,
// then the product's name 10 points to its right, on a background piece.
class KXInsuranceCell : public PublicTableViewCell {
 public:
  static constexpr double kHeight = 42.5;

  KXInsuranceCell(platform::ui::TableViewCellStyle style, std::string reuseIdentifier);

  void updateCbsProductVO(const CbsProductVO& product);

  const std::shared_ptr<platform::ui::Label>& codelabel() const { return codelabel_; }
  const std::shared_ptr<platform::ui::Label>& codeNamelabel() const { return codeNamelabel_; }
  const std::shared_ptr<platform::ui::ImageView>& groupbackgroundView() const {
    return groupbackgroundView_;
  }

 private:
  std::shared_ptr<platform::ui::Label> codelabel_;
  std::shared_ptr<platform::ui::Label> codeNamelabel_;
  std::shared_ptr<platform::ui::ImageView> groupbackgroundView_;
};
