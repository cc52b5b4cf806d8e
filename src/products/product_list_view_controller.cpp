/*
 * Loads the products of one type and shows them as cards with spacers between. viewDidLoad builds
 * the list container, makes this controller its delegate and sends the request; productsArrived
 * stores the products in the container's object array and reloads the table. That array is the
 * only store: the row count reads its size, while heights, cells and taps find their product
 * through productOfRow. The product type has to be set before the view loads, because the request
 * is sent from there.
 */
#include "products/product_list_view_controller.h"

#include <any>

#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "products/product_detail_view_controller.h"
#include "products/product_list_cell.h"
#include "products/product_rows.h"
#include "service/records/product_records.h"
#include "service/request/service_codes.h"

using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;

void ProductListViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("产品列表");
  const auto screen = platform::ui::Screen::main().bounds();
  const double height = screen.height() - 64;
  classObj_ = UIViewClass::make(Rect(0, 0, screen.width(), height));
  classObj_->setBackgroundColor(platform::ui::Color::clearColor());
  auto holder = classObj_->addTableClass(Rect(10, 0, screen.width() - 20, height),
                                         platform::ui::TableViewStyle::Grouped);
  const auto& table = holder->tableObj();
  product_rows::styleCardTable(*table);
  holder->setBackgroundColor(platform::ui::Color::whiteColor());
  classObj_->setTag(kListTag);
  classObj_->addObjAlertobjView(AlertObject::showlabelContext("没有此类产品"));
  classObj_->setDelegate(std::weak_ptr<TableObjDelegate>(sharedAs<ProductListViewController>()));
  view()->addSubview(classObj_);
  // Comes last: the request reads the container's state, and its answer is written into classObj_.
  HttpRequest(*classObj_);
}

void ProductListViewController::HttpRequest(UIViewClass& container) {
  // The callbacks hold a bare this, which relies on requests_ being destroyed before the other
  // members.
  requests_.send(service::codes::kProductList, {{"productTypeId", productType_}},
                 {.overlayText = container.oneRequest() ? "获取中,请稍候" : "",
                  .withCompletion = true,
                  // The list is the screen: a failure says why and offers to ask again.
                  .definesScreen = true},
                 {.success = [this](const nlohmann::json& result) { productsArrived(result); },
                  .ending = [this] { answered(); }});
}

void ProductListViewController::productsArrived(const nlohmann::json& result) {
  auto answer = ProductListResponseVO::initWithDictionary(result);
  // A result that yields no record leaves the rows as they were.
  if (!answer || !classObj_) return;
  // A record without a productList still replaces the old rows, with an empty array.
  std::vector<std::any> products;
  if (answer->productList)
    for (const auto& product : *answer->productList) products.emplace_back(product);
  // The array is set before reloadData, since the row count and the cells are taken from it.
  classObj_->setObjectArray(std::move(products));
  classObj_->removeloadMoreViewcancelDelegate();
  classObj_->tableClass()->tableObj()->reloadData();
}

void ProductListViewController::answered() {
  if (classObj_) classObj_->setIsShow(false);
}

// Halves an even row to get the index: with three products, row 4 gives index 2, row 5 is a spacer
// and row 6 gives index 3, past the end; the last two return null.
std::shared_ptr<ProductVO> ProductListViewController::productOfRow(int row) const {
  if (!classObj_ || row < 0 || row % 2 != 0) return nullptr;
  const size_t index = static_cast<size_t>(row / 2);
  const auto& all = classObj_->ObjectArray();
  if (index >= all.size()) return nullptr;
  // The pointer form of any_cast gives null instead of throwing when the element holds another
  // type, so the array must hold exactly shared_ptr<ProductVO>.
  auto* product = std::any_cast<std::shared_ptr<ProductVO>>(&all[index]);
  return product ? *product : nullptr;
}

int ProductListViewController::numberOfSectionsInTableView(TableView&) {
  return 1;
}

int ProductListViewController::numberOfRowsInSection(TableView&, int) {
  // Three products make six rows, 0 to 5, so the last card has a spacer below it as well.
  return classObj_ ? static_cast<int>(classObj_->ObjectArray().size() * 2) : 0;
}

std::optional<double> ProductListViewController::heightForRowAtIndexPath(TableView&,
                                                                         const IndexPath& path) {
  if (path.row % 2 != 0) return kSpacerHeight;
  auto product = productOfRow(path.row);
  // Uses the same slogan, empty when missing, that the cell lays out; otherwise row and label
  // would differ in height.
  return ProductListCell::rowHeight(product ? product->slogan.value_or("") : "");
}

platform::ui::TableViewCellPtr ProductListViewController::cellForRowAtIndexPath(
    TableView&, const IndexPath& path) {
  // A new cell is made for each call and none is dequeued, so makeSpacer can strip one without
  // spoiling a later product row.
  auto cell = ProductListCell::make();
  if (path.row % 2 == 0) {
    if (auto product = productOfRow(path.row)) cell->initlizeControlWithModel(*product);
    auto background = std::make_shared<platform::ui::ImageView>(Rect());
    background->setImage(platform::ui::Image::named("ProductsListBackGround.png"));
    cell->setBackgroundView(background);
  } else {
    product_rows::makeSpacer(*cell);
  }
  PublicTableViewCell::getCornerRadiusView(*cell);
  return cell;
}

void ProductListViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
  auto product = productOfRow(path.row);
  // Ignores spacers, and products without an id, for which no detail could be asked.
  if (!product || !product->id) return;
  auto detail = std::make_shared<ProductDetailViewController>();
  detail->setProductId(product->id->decimalText());
  if (auto nav = navigationController()) nav->pushViewController(detail, true);
}
