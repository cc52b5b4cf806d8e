/*
 * Shows a fixed set of product type cards and opens the product list of the one tapped. The array
 * in cards() drives it: building a cell and handling a tap both halve an even row to get the
 * card's index, and the tapped card's typeCode goes to fetchProductList. viewDidLoad makes this
 * controller the table's data source and delegate and puts the table inside a scroll view. No
 * request is sent from here; the pushed list sends its own.
 */
#include "products/product_type_controller.h"

#include "kit/home_cell.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "products/product_list_view_controller.h"

using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;

const std::array<ProductTypeController::Card, 5>& ProductTypeController::cards() {
  // The codes don't follow the display order: the second card has "03" and the third "02", so take
  // the code from the card and never from its position. A new card also needs a larger array size,
  // kRows at twice the cards less one, and a picture with the next number.
  static const std::array<Card, 5> kCards = {{
      {"安心出行", "安心出行，让保障相随！", "01"},
      {"快乐理财", "每天一点零花钱，美好愿望都实现！", "03"},
      {"爱心宝贝", "宝贝，让这份爱，这份保障伴随你的成长！", "02"},
      {"温馨保障", "给亲人更全面的保障，守护幸福生活！", "04"},
      {"关爱女性", "女性专题，最好的保障，最贴心的关爱！", "05"},
  }};
  return kCards;
}

void ProductTypeController::viewDidLoad() {
  ParentClassViewController::viewDidLoad();
  setTitle("产品中心");
  const auto screen = platform::ui::Screen::main().bounds();
  listOfProductsView_ = std::make_shared<TableView>(Rect(10, 0, 300, kTableHeight),
                                                    platform::ui::TableViewStyle::Grouped);
  listOfProductsView_->setDataSource(
      std::weak_ptr<platform::ui::TableViewDataSource>(sharedAs<ProductTypeController>()));
  listOfProductsView_->setDelegate(
      std::weak_ptr<platform::ui::TableViewDelegate>(sharedAs<ProductTypeController>()));
  listOfProductsView_->setBackgroundColor(platform::ui::Color::clearColor());
  listOfProductsView_->setBackgroundView(nullptr);
  listOfProductsView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);

  scrollView_ =
      std::make_shared<platform::ui::ScrollView>(Rect(0, 0, screen.width(), screen.height() - 108));
  scrollView_->setScrollEnabled(true);
  // A content width of 0 leaves nothing to scroll sideways. The height is the table's 420 points:
  // on a screen 480 points high the scroll view has 372, so it can move by 48.
  scrollView_->setContentSize({0, listOfProductsView_->frame().height()});
  scrollView_->addSubview(listOfProductsView_);
  view()->addSubview(scrollView_);
  listOfProductsView_->reloadData();
}

int ProductTypeController::numberOfSectionsInTableView(TableView& table) {
  table.setSectionFooterHeight(0);
  return 1;
}

int ProductTypeController::numberOfRowsInSection(TableView& table, int) {
  table.setScrollEnabled(false);
  return kRows;
}

std::optional<double> ProductTypeController::heightForRowAtIndexPath(TableView&,
                                                                     const IndexPath& path) {
  // Five cards, four spacers and the 10-point header take 350 + 24 + 10 = 384 points, which fits
  // kTableHeight; check this sum when a height or kRows changes, as the table itself doesn't
  // scroll.
  return path.row % 2 == 0 ? kCardHeight : kSpacerHeight;
}

std::optional<double> ProductTypeController::heightForHeaderInSection(TableView&, int) {
  return 10;
}

platform::ui::TableViewCellPtr ProductTypeController::cellForRowAtIndexPath(TableView& table,
                                                                            const IndexPath& path) {
  auto background = std::make_shared<platform::ui::ImageView>(Rect());
  if (auto image = platform::ui::Image::named("Cell_Bg_Normal.png"))
    background->setImage(image->stretchable(10, 10));
  const int card = path.row / 2;
  // Row 4 is card 2 and shows "product_bg_3"; row 5 is a spacer. The size test keeps cards()[card]
  // in range should kRows outgrow the array.
  const bool isCard = path.row % 2 == 0 && card < static_cast<int>(cards().size());
  // Spacers keep cells of their own: they lose their labels.
  const char* identifier = isCard ? "Cell" : "Spacer";
  auto cell = std::dynamic_pointer_cast<HomeCell>(table.dequeueReusableCell(identifier));
  // The identifier used for dequeuing is also the one the new cell is made with, which keeps the
  // two kinds of cell apart on reuse.
  if (!cell) cell = HomeCell::fromInterfaceFile(identifier);
  if (isCard) {
    cell->image()->setImage(platform::ui::Image::named("product_bg_" + std::to_string(card + 1)));
    cell->titelLable()->setText(cards()[card].title);
    cell->contentLable()->setText(cards()[card].text);
    cell->setBackgroundView(background);
    cell->setUserInteractionEnabled(true);
  } else {
    cell->image()->removeFromSuperview();
    cell->titelLable()->removeFromSuperview();
    cell->contentLable()->removeFromSuperview();
    auto empty = std::make_shared<platform::ui::View>(Rect());
    empty->setBackgroundColor(platform::ui::Color::clearColor());
    cell->setBackgroundView(empty);
    cell->setUserInteractionEnabled(false);
  }
  cell->setBackgroundColor(platform::ui::Color::clearColor());
  cell->layer().setBorderColor(platform::ui::Color::clearColor());
  cell->layer().setBorderWidth(1);
  cell->layer().setCornerRadius(2);
  cell->layer().setMasksToBounds(true);
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  return cell;
}

void ProductTypeController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path) {
  table.deselectRowAtIndexPath(path, true);
  // With nine rows the halved row is at most 4, so the second test matters only if kRows grows
  // beyond the cards.
  if (path.row % 2 != 0 || path.row / 2 >= static_cast<int>(cards().size())) return;
  fetchProductList(cards()[path.row / 2].typeCode);
}

void ProductTypeController::fetchProductList(const std::string& typeCode) {
  auto list = std::make_shared<ProductListViewController>();
  // Set before the push, because the list sends its request with this type as soon as its view
  // loads.
  list->setProductType(typeCode);
  if (auto nav = navigationController()) nav->pushViewController(list, true);
}
