/*
 * Loads one promotion and then builds one of two views, depending on whether the answer carries a
 * product array. The stored detail feeds both the plain text view and the table, so it has to be
 * in place before either is built. In the table, section 0 is the description and section 1
 * alternates products with spacers. The open flag is shared by the description's height, its cell
 * and the tap that flips it; row heights and cells must go on reading the same state.
 */
#include "products/promotiondetails_view_controller.h"

#include <algorithm>

#include "kit/lable_cell.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"
#include "products/product_detail_view_controller.h"
#include "products/product_rows.h"
#include "products/promotion_detail_cell.h"
#include "service/records/product_records.h"
#include "service/request/service_codes.h"

using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;

namespace {

// Built on first use and then shared by the text view and the description row, so both show the
// same colour.
const platform::ui::Color& descriptionColour() {
  static const auto colour = platform::ui::Color::rgb(119, 125, 111);
  return colour;
}

// Empty text counts as 0 and is not measured, so an open row without a description is as high as a
// closed one.
double textHeight(const std::string& text, double size, double width) {
  if (text.empty()) return 0;
  return platform::ui::measureText(text, platform::ui::Font::systemFont(size), width).height;
}

}  // namespace

// With a text measured at 60 points, the row is 80 closed and 80 + 60 = 140 open. The cell's frame
// and arrow use this result too, so they follow any change made here.
double PromotiondetailsViewController::descriptionHeight(const std::string& description,
                                                         bool open) {
  return open ? kClosedHeight + textHeight(description, 12, 300) : kClosedHeight;
}

void PromotiondetailsViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  // The id is read here, once, so setPromotionsId has to be called before the view loads.
  requests_.send(service::codes::kPromotionDetail, {{"promotionsId", promotionsId_}},
                 // The promotion is the screen: without it, the failure state says why.
                 {.overlayText = "获取中,请稍候", .withCompletion = true, .definesScreen = true},
                 [this](const nlohmann::json& result) { detailArrived(result); });
}

void PromotiondetailsViewController::detailArrived(const nlohmann::json& result) {
  // The detail is stored first because both views read from it while being built, and the table
  // reloads at once. If the answer gives no detail, neither view is added.
  detailObj_ = PromotionsDetailVO::initWithKeys(result);
  if (!detailObj_) return;
  if (detailObj_->productList && detailObj_->productList->is_array())
    addTableView();
  else
    addTextView();
}

std::string PromotiondetailsViewController::description() const {
  return detailObj_ ? detailObj_->itemDescription.value_or("") : "";
}

// The array check matches the one in detailArrived. It also matters for the count: size() on a
// JSON object would give its number of members, not of products.
size_t PromotiondetailsViewController::productCount() const {
  if (!detailObj_ || !detailObj_->productList || !detailObj_->productList->is_array()) return 0;
  return detailObj_->productList->size();
}

void PromotiondetailsViewController::addTextView() {
  const auto screen = platform::ui::Screen::main().bounds();
  textObj_ =
      std::make_shared<platform::ui::TextView>(Rect(0, 0, screen.width(), screen.height() - 64));
  textObj_->setEditable(false);
  textObj_->setDataDetectorTypes(platform::ui::kDataDetectorTypeAll);
  textObj_->setBackgroundColor(platform::ui::Color::whiteColor());
  textObj_->setTextColor(descriptionColour());
  textObj_->setText(description());
  view()->addSubview(textObj_);
}

void PromotiondetailsViewController::addTableView() {
  const auto screen = platform::ui::Screen::main().bounds();
  productView_ = std::make_shared<TableView>(Rect(10, 0, 300, screen.height() - 64),
                                             platform::ui::TableViewStyle::Grouped);
  // The table gets weak pointers, since this controller owns it and strong ones would form a
  // cycle. Both are set before reloadData, which needs them to fill the table.
  auto self = sharedAs<PromotiondetailsViewController>();
  productView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  productView_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  product_rows::styleCardTable(*productView_);
  view()->addSubview(productView_);
  productView_->reloadData();
}

int PromotiondetailsViewController::numberOfSectionsInTableView(TableView&) {
  return 2;
}

// Each product takes two rows, itself and a spacer. Three products give six rows: 0, 2 and 4 are
// products 0, 1 and 2, while 1, 3 and 5 are spacers. The other callbacks rely on this parity.
int PromotiondetailsViewController::numberOfRowsInSection(TableView&, int section) {
  return section == 0 ? 1 : static_cast<int>(productCount() * 2);
}

std::optional<double> PromotiondetailsViewController::heightForRowAtIndexPath(
    TableView&, const IndexPath& path) {
  if (path.section == 0) return descriptionHeight(description(), isOpen_);
  if (path.row % 2 != 0) return kSpacerHeight;
  // Product rows exist only if productCount found a detail, so detailObj_ is used without a check.
  // A product that cannot be had is measured as one without a slogan, which gives 120.
  auto product = detailObj_->productAt(static_cast<size_t>(path.row / 2));
  return PromotionDetailCell::rowHeight(product ? product->slogan.value_or("") : "");
}

std::optional<double> PromotiondetailsViewController::heightForHeaderInSection(TableView&, int) {
  return 1;
}

std::optional<double> PromotiondetailsViewController::heightForFooterInSection(TableView&, int) {
  return 5;
}

// An empty, clear view, so that the 5-point footer shows as a plain gap.
platform::ui::ViewPtr PromotiondetailsViewController::viewForFooterInSection(TableView&, int) {
  auto footer = std::make_shared<platform::ui::View>(Rect());
  footer->setBackgroundColor(platform::ui::Color::clearColor());
  return footer;
}

platform::ui::TableViewCellPtr PromotiondetailsViewController::cellForRowAtIndexPath(
    TableView& table, const IndexPath& path) {
  auto background = std::make_shared<platform::ui::ImageView>(Rect());
  if (auto picture = platform::ui::Image::named("cell_detail_back"))
    background->setImage(picture->stretchable(10, 10));
  if (path.section == 0) {
    // The description cell is made anew each time, so a reload after a tap picks up the text frame
    // and arrow for the new state.
    auto cell = LableCell::make();
    const std::string text = description();
    const double width = table.bounds().width();
    cell->setFrame(Rect(0, 0, width, descriptionHeight(text, isOpen_)));
    // Sized to the text: open, all of it; closed, what the 80-point row
    // leaves room for.
    auto label = cell->contentLable();
    label->setAutoresizingMask(0);
    label->setText(text);
    label->setFont(platform::ui::Font::systemFont(12));
    label->setTextColor(descriptionColour());
    label->setNumberOfLines(0);
    label->setLineBreakMode(platform::ui::LineBreakMode::WordWrap);
    // The 45 is 15 on the left and 30 on the right. The text thus ends 5 points before the arrow,
    // which starts at width - 25.
    const double labelWidth = width - 45;
    const double full = textHeight(text, 12, labelWidth);
    // Closed, the text gets at most 80 - 25 = 55 points, from 15 down to 70. A text 40 high keeps
    // its 40, and one 120 high is cut to 55.
    label->setFrame(Rect(15, 15, labelWidth, isOpen_ ? full : std::min(full, kClosedHeight - 25)));
    cell->Labelimage()->setImage(
        platform::ui::Image::named(isOpen_ ? "CloseCell.png" : "OpenCell.png"));
    // The arrow keeps to the row's lower right corner as the row opens and
    // closes: it lies in the description row, never on the card below.
    const double rowHeight = descriptionHeight(text, isOpen_);
    // With no autoresizing the arrow stays where the next line puts it. In a closed row that is y
    // = 80 - 20 = 60, which leaves 8 points under its height of 12.
    cell->Labelimage()->setAutoresizingMask(0);
    cell->Labelimage()->setFrame(Rect(width - 25, rowHeight - 20, 15, 12));
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
    return cell;
  }
  // The identifier contains the row, so a dequeued cell comes back to the same position and is of
  // the right kind: "1-4" is a product cell and "1-5" a spacer. A shared identifier would mix the
  // two, and the cast below would then give null.
  const std::string identifier = std::to_string(path.section) + "-" + std::to_string(path.row);
  auto cell = table.dequeueReusableCell(identifier);
  if (!cell) {
    if (path.row % 2 == 0)
      cell = PromotionDetailCell::make(identifier);
    else
      cell = std::make_shared<PublicTableViewCell>(platform::ui::TableViewCellStyle::Default,
                                                   identifier);
  }
  if (path.row % 2 == 0) {
    auto row = std::dynamic_pointer_cast<PromotionDetailCell>(cell);
    auto product = detailObj_->productAt(static_cast<size_t>(path.row / 2));
    if (row && product) row->updateProductVO(*product);
    cell->setBackgroundColor(platform::ui::Color::clearColor());
    cell->layer().setBorderColor(platform::ui::Color::clearColor());
    cell->layer().setBorderWidth(4);
    cell->layer().setCornerRadius(5);
    // Masking makes the corner radius cut the cell's contents as well as its own background.
    cell->layer().setMasksToBounds(true);
    cell->setBackgroundView(background);
  } else {
    product_rows::makeSpacer(*cell);
  }
  return cell;
}

void PromotiondetailsViewController::didSelectRowAtIndexPath(TableView& table,
                                                             const IndexPath& path) {
  if (path.section == 0) {
    // The flag is flipped before the reload because the row's new height and its new cell are both
    // read from it.
    isOpen_ = !isOpen_;
    table.reloadRowsAtIndexPaths({path}, platform::ui::TableViewRowAnimation::Fade);
    return;
  }
  if (path.row % 2 != 0) return;
  auto product = detailObj_ ? detailObj_->productAt(static_cast<size_t>(path.row / 2)) : nullptr;
  auto nav = navigationController();
  // A product without an id opens nothing. The id is handed over before the push, so the detail
  // screen has it when it loads.
  if (!product || !product->id || !nav) return;
  auto detail = std::make_shared<ProductDetailViewController>();
  detail->setProductId(product->id->decimalText());
  nav->pushViewController(detail, true);
}
