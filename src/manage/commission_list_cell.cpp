/*
 * Lays out a payout card once and refills it for each record. The constructor puts captions,
 * separator lines and five empty value labels at fixed heights, with horizontal places partly
 * worked out from the screen's width. fillInfo then replaces only the texts of those five labels,
 * so the layout is never touched again after construction. The two local helpers keep the look of
 * lines and labels in one place.
 */
#include "manage/commission_list_cell.h"

#include "kit/color_process.h"
#include "kit/uiimage_image.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen.h"

namespace {

using platform::ui::Label;
using platform::ui::Rect;

// The frame places the line, while the picture is drawn separately at width by 5. The two need not
// agree: the inset lines pass the full screen width for a frame that is 35 points narrower.
std::shared_ptr<platform::ui::ImageView> rule(const Rect& frame, const char* colour, double width) {
  auto view = std::make_shared<platform::ui::ImageView>(frame);
  view->setImage(drawLineBgSize({width, 5}, Color_Process::colorWithHexString(colour)));
  return view;
}

std::shared_ptr<Label> label(
    const Rect& frame, const std::string& text, double size, const char* colour,
    platform::ui::TextAlignment alignment = platform::ui::TextAlignment::Left) {
  auto l = std::make_shared<Label>(frame);
  l->setText(text);
  l->setFont(platform::ui::Font::systemFont(size));
  l->setTextColor(Color_Process::colorWithHexString(colour));
  l->setBackgroundColor(platform::ui::Color::clearColor());
  l->setTextAlignment(alignment);
  return l;
}

}  // namespace

CommissionListCell::CommissionListCell(platform::ui::TableViewCellStyle style,
                                       std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
  const double w = platform::ui::Screen::main().bounds().width();
  const auto centred = platform::ui::TextAlignment::Center;
  addSubview(rule(Rect(0, 0, w, 2), "#bababa", w));

  // The month starts out empty like the other value labels; only its badge look is fixed here,
  // replacing the clear background that label() sets.
  monthL_ = label(Rect(10, 7.5, 20, 20), "", 15, "#ffffff", centred);
  monthL_->setBackgroundColor(Color_Process::colorWithHexString("#d46d19"));
  monthL_->layer().setCornerRadius(5);
  monthL_->layer().setBorderWidth(0.5);
  monthL_->layer().setBorderColor(Color_Process::colorWithHexString("#d46d19"));
  // Without the clipping the filled background would show square corners outside the rounded
  // border.
  monthL_->layer().setMasksToBounds(true);
  addSubview(monthL_);
  addSubview(label(Rect(35, 5, 50, 25), "月", 15, "#d46d19"));
  addSubview(rule(Rect(0, 32.5, w, 2), "#d46d19", w));
  auto arrow = std::make_shared<platform::ui::ImageView>(Rect(w - 20, 7.5, 10, 13));
  // setCenter has the last word on the place, so only the 10 by 13 size of the frame counts: the
  // arrow ends up from w - 20 to w - 10 and from 10.25 to 23.25.
  arrow->setImage(platform::ui::Image::named("homePage_rightArrow.png"));
  arrow->setCenter({w - 15, 16.75});
  addSubview(arrow);

  // Two columns of half the width each: on a 320-point screen they run from 0 to 160 and from 160
  // to 320, with the divider at 162.
  addSubview(label(Rect(0, 42.5, w / 2, 30), "应发佣金(元)", 15, "#878b80", centred));
  shouldCommL_ = label(Rect(0, 67.5, w / 2, 50), "", 20, "#666666", centred);
  addSubview(shouldCommL_);
  addSubview(label(Rect(w / 2, 42.5, w / 2, 30), "实发佣金(元)", 15, "#878b80", centred));
  actualCommL_ = label(Rect(w / 2, 67.5, w / 2, 50), "", 20, "df2222", centred);
  addSubview(actualCommL_);
  auto divider = std::make_shared<platform::ui::ImageView>(Rect(w / 2 + 2, 47.5, 1, 60));
  divider->setImage(drawVerticalLineBgSize({2, 80}, Color_Process::colorWithHexString("#bababa")));
  addSubview(divider);

  addSubview(rule(Rect(35, 122.5, w - 35, 2), "#bababa", w));
  addSubview(label(Rect(35, 129.5, 100, 30), "发薪时间", 15, "#878b80"));
  payTimeL_ = label(Rect(145, 129.5, 300, 30), "", 15, "#666666");
  addSubview(payTimeL_);
  addSubview(rule(Rect(35, 164.5, w - 35, 2), "#bababa", w));
  addSubview(label(Rect(35, 171.5, 100, 30), "发薪账户", 15, "#878b80"));
  payAccountL_ = label(Rect(145, 174.5, 300, 30), "", 15, "#666666");
  addSubview(payAccountL_);
  // This line ends at 211, so a table row must be at least that high to show the whole card.
  addSubview(rule(Rect(0, 209, w, 2), "#bababa", w));
}

void CommissionListCell::fillInfo(const CommissionListModel* record) {
  if (!record) return;
  // Each label is set even for a member without a value; otherwise a reused cell would go on
  // showing the previous record's text.
  monthL_->setText(record->moth.value_or(""));
  shouldCommL_->setText(record->planSal.value_or(""));
  actualCommL_->setText(record->actualSal.value_or(""));
  payTimeL_->setText(record->salaryDate.value_or(""));
  payAccountL_->setText(record->salaryAcc.value_or(""));
}
