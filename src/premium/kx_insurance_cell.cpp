/*
 * Draws one product line of the list: a background piece with the product id and name on it. The
 * constructor makes the views once, and each update rewrites both texts and lays the labels out
 * again from the measured id.
 */
#include "premium/kx_insurance_cell.h"

#include "kit/color_process.h"
#include "platform/ui/font.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"

using platform::ui::Rect;

KXInsuranceCell::KXInsuranceCell(platform::ui::TableViewCellStyle style,
                                 std::string reuseIdentifier)
    : PublicTableViewCell(style, std::move(reuseIdentifier)) {
  const double screenWidth = platform::ui::Screen::main().bounds().width();
  // Added before the labels so that it lies behind them.
  groupbackgroundView_ =
      std::make_shared<platform::ui::ImageView>(Rect(0, 0, screenWidth - 20, kHeight));
  contentView()->addSubview(groupbackgroundView_);
  codelabel_ = std::make_shared<platform::ui::Label>(Rect(20, 0, 40, kHeight));
  codeNamelabel_ = std::make_shared<platform::ui::Label>(Rect(70, 0, screenWidth - 90, kHeight));
  for (const auto& label : {codelabel_, codeNamelabel_}) {
    label->setTextAlignment(platform::ui::TextAlignment::Left);
    label->setTextColor(Color_Process::colorWithHexString("#b6b6b6"));
    label->setFont(platform::ui::Font::systemFont(14));
    label->setBackgroundColor(platform::ui::Color::clearColor());
    contentView()->addSubview(label);
  }
}

// An id measuring 40 on a screen 320 wide spans 20 to 60, and the name starts at 70 with 320 - 70
// - 20 = 230 left, the same frames the constructor sets. An absent name shows as empty text.
void KXInsuranceCell::updateCbsProductVO(const CbsProductVO& product) {
  const double screenWidth = platform::ui::Screen::main().bounds().width();
  codelabel_->setText(std::to_string(product.productId));
  const double w =
      platform::ui::measureText(codelabel_->text(), codelabel_->font(), screenWidth, 1).width;
  codelabel_->setFrame(Rect(20, 0, w, kHeight));
  codeNamelabel_->setText(product.productName.value_or(""));
  codeNamelabel_->setFrame(Rect(w + 30, 0, screenWidth - (w + 30) - 20, kHeight));
}
