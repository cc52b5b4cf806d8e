/*
 * Builds a coupon row in code and fills it from a coupon record. fromInterface creates the views
 * and wires the covering button, then awakeFromNib sizes that button. setColorType belongs before
 * updateObj, which reads colorType_ to decide whether the numbers get their own colour. A tap on
 * the button is turned back into a row selection through weak links to the table and the screen.
 */
#include "products/coupon_cell.h"

#include "kit/color_process.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"
#include "products/coupon_view_controller.h"
#include "service/records/coupon_records.h"
#include "service/records/value_conversion.h"

using platform::ui::Color;
using platform::ui::Font;
using platform::ui::Rect;

namespace {

const Color kNumberColour = Color_Process::colorWithHexString("#d46d19");

}  // namespace

// Cells have to come from here: the constructor alone leaves the view pointers null, and the other
// methods use them unchecked.
std::shared_ptr<CouponCell> CouponCell::fromInterface(const std::string& name) {
  const double W = platform::ui::Screen::main().bounds().width();
  auto cell = std::make_shared<CouponCell>();
  auto card = std::make_shared<platform::ui::View>(Rect(0, 0, W - 32, 78));
  card->setBackgroundColor(Color::whiteColor());
  card->layer().setCornerRadius(4);
  card->layer().setBorderColor(kNumberColour);
  cell->card = card;
  cell->contentView()->addSubview(card);

  // The name ends short of the mark at the card's top right.
  cell->couponNamelabel = std::make_shared<platform::ui::Label>(Rect(15, 8, W - 105, 30));
  cell->couponNamelabel->setOutletName("couponNamelabel");
  cell->sentAndCountlabelBack = std::make_shared<platform::ui::ImageView>(Rect(15, 44, 200, 26));
  cell->sentAndCountlabelBack->setOutletName("sentAndCountlabelBack");
  // The voucher and card looks draw their counts on a light strip.
  if (name != "CouponCell")
    cell->sentAndCountlabelBack->setBackgroundColor(Color_Process::colorWithHexString("#fdf1e6"));
  cell->sentAndCountlabel = std::make_shared<ColouredRunsLabel>(Rect(15, 44, 200, 26));
  cell->sentAndCountlabel->setOutletName("sentAndCountlabel");
  cell->sentAndCountlabel->setTextAlignment(platform::ui::TextAlignment::Center);
  cell->chosenMark = std::make_shared<platform::ui::Label>(Rect(W - 84, 13, 40, 20));
  cell->chosenMark->setOutletName("chosenMark");
  cell->chosenMark->setText("已选");
  cell->chosenMark->setFont(Font::systemFont(12));
  cell->chosenMark->setTextColor(Color::whiteColor());
  cell->chosenMark->setBackgroundColor(kNumberColour);
  cell->chosenMark->setTextAlignment(platform::ui::TextAlignment::Center);
  cell->chosenMark->layer().setCornerRadius(3);
  cell->chosenMark->setHidden(true);
  // Added last, so it lies above the other views and takes the row's touches. It has no frame
  // until awakeFromNib gives it one.
  cell->bgButton = std::make_shared<platform::ui::Button>();
  cell->bgButton->setOutletName("bgButton");
  for (const auto& view : std::vector<platform::ui::ViewPtr>{
           cell->couponNamelabel, cell->sentAndCountlabelBack, cell->sentAndCountlabel,
           cell->chosenMark, cell->bgButton})
    cell->contentView()->addSubview(view);
  cell->bgButton->addTarget(cell, &CouponCell::onclickObj,
                            platform::ui::kControlEventTouchUpInside);
  // Called by hand at the end, because it sets bgButton's frame and so needs the button to exist.
  cell->awakeFromNib();
  return cell;
}

void CouponCell::awakeFromNib() {
  PublicTableViewCell::awakeFromNib();
  setBackgroundColor(Color::clearColor());
  bgButton->setFrame(Rect(0, 0, platform::ui::Screen::main().bounds().width() - 25, 81));
}

void CouponCell::setColorType(int64_t type) {
  colorType_ = type;
  couponNamelabel->setTextColor(kNumberColour);
  sentAndCountlabel->setFont(Font::systemFont(14));
  sentAndCountlabel->setBackgroundColor(Color::clearColor());
  if (type == 1) {
    couponNamelabel->setFont(Font::systemFont(12));
    Rect strip = sentAndCountlabelBack->frame();
    // The strip moves to the left edge and grows to 240, keeping its height. The counts label gets
    // the same frame, so its white text lies on the strip's picture.
    strip = Rect(0, strip.y(), 240, strip.height());
    sentAndCountlabelBack->setFrame(strip);
    auto image = platform::ui::Image::named("coupous_send_bottom_bg");
    sentAndCountlabelBack->setImage(image ? image->stretchable(10, 10) : nullptr);
    sentAndCountlabel->setFrame(strip);
    sentAndCountlabel->setTextColor(Color::whiteColor());
  } else {
    couponNamelabel->setFont(Font::systemFont(15));
    sentAndCountlabel->setTextColor(Color::rgb(128, 132, 118));
  }
}

// Counts "5" and "2" give "还剩5张 已赠送2张". With "-1" and "2" the first part drops out and the second
// loses its leading space; with both negative the list is empty.
std::vector<ColouredRunsLabel::Run> CouponCell::countsRuns(const std::string& count,
                                                           const std::string& sentCount,
                                                           bool colourNumbers) {
  std::vector<ColouredRunsLabel::Run> runs;
  // Without a colour the numbers follow the label's text colour, which keeps them white on the
  // gifted-insurance strip.
  const std::optional<Color> number =
      colourNumbers ? std::optional<Color>(kNumberColour) : std::nullopt;
  const bool showCount = record_values::leadingInteger(count) >= 0;
  if (showCount) runs.insert(runs.end(), {{"还剩", {}, {}}, {count, number, {}}, {"张", {}, {}}});
  if (record_values::leadingInteger(sentCount) >= 0)
    runs.insert(
        runs.end(),
        {{showCount ? " 已赠送" : "已赠送", {}, {}}, {sentCount, number, {}}, {"张", {}, {}}});
  return runs;
}

// A missing name or count is passed on as empty text, so a reused cell does not keep the previous
// coupon's values.
void CouponCell::updateObj(const CouponVO& coupon) {
  couponNamelabel->setText(coupon.couponName.value_or(""));
  sentAndCountlabel->setRuns(
      countsRuns(coupon.count.value_or(""), coupon.sentCount.value_or(""), colorType_ != 1));
}

void CouponCell::setChosen(bool chosen) {
  chosenMark->setHidden(!chosen);
  // The edge colour was set when the card was built, so switching the width is enough to show or
  // remove it. The chosen state itself lives in the mark's visibility, which chosen() reads.
  card->layer().setBorderWidth(chosen ? 1.5 : 0);
}

void CouponCell::onclickObj() {
  auto table = table_.lock();
  auto screen = screen_.lock();
  if (!table || !screen) return;
  // The path is looked up at the moment of the tap, since a reused cell may stand for another row
  // by then. If the table, the screen or the path is gone, the tap does nothing.
  if (auto path = table->indexPathForCell(*this)) screen->didSelectRowAtIndexPath(*table, *path);
}
