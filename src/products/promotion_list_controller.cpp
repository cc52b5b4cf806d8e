/*
 * Fetches the promotions and shows them as a table of cards, one section for each. The container
 * view holds the records and is found again by its tag, so the controller keeps no copy or pointer
 * of its own. A request ends in new records and a reload if the answer can be read, and the table
 * callbacks then take their counts and contents from the container. A tap passes the promotion's
 * id to a detail screen.
 */
#include "products/promotion_list_controller.h"

#include <any>

#include "kit/bar_button_item_create.h"
#include "kit/weak_action.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "products/promotion_cell.h"
#include "products/promotiondetails_view_controller.h"
#include "service/records/product_records.h"
#include "service/request/service_codes.h"

using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;

// The container needs its tag and its place in the view before the request goes out, because the
// answer finds it through list().
void PromotionListController::viewDidLoad() {
  ParentClassViewController::viewDidLoad();
  setTitle("活动公告");
  auto refresh = platform::ui::Image::named("refresh_image_ios7");
  // Without the image, the button falls back to a size of 30 by 30, as there is no picture to take
  // one from.
  navigationItem()->setRightBarButtonItem(UIBarButtonItemCreate::BarButtonItemWithImage(
      refresh, nullptr, refresh ? refresh->size() : platform::ui::Size(30, 30), 3,
      weakAction(sharedAs<PromotionListController>(), &PromotionListController::rightButton)));

  const auto screen = platform::ui::Screen::main().bounds();
  const double height = screen.height() - 108;
  auto container = UIViewClass::make(Rect(0, 0, screen.width(), height));
  auto holder = container->addTableClass(Rect(10, 0, screen.width() - 20, height),
                                         platform::ui::TableViewStyle::Grouped);
  holder->tableObj()->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  container->setTag(kListTag);
  container->addObjAlertobjView(AlertObject::showlabelContext("没有此类活动公告"));
  // The delegate is held weakly: the controller owns the view that holds the container, and a
  // strong pointer back would keep both alive.
  container->setDelegate(std::weak_ptr<TableObjDelegate>(sharedAs<PromotionListController>()));
  view()->addSubview(container);
  HttpRequest(*container);
}

// Gives null before the view is loaded, and also when the tagged view is not a UIViewClass.
// Callers have to check for that.
std::shared_ptr<UIViewClass> PromotionListController::list() {
  return isViewLoaded() ? std::dynamic_pointer_cast<UIViewClass>(view()->viewWithTag(kListTag))
                        : nullptr;
}

void PromotionListController::rightButton(platform::ui::Control&) {
  auto container = list();
  if (!container) return;
  // Must be set before the request, since HttpRequest reads this flag to choose between the
  // overlay text and an empty one.
  container->setOneRequest(true);
  HttpRequest(*container);
}

void PromotionListController::HttpRequest(UIViewClass& container) {
  // The promotions are the screen: without any, the failure state says why;
  // a refresh that fails over the cards says why in the layer's alert.
  const bool definesScreen = container.ObjectArray().empty();
  requests_.send(service::codes::kPromotions, nlohmann::json::object(),
                 {.overlayText = container.oneRequest() ? "获取中,请稍候" : "",
                  .withCompletion = true,
                  .definesScreen = definesScreen},
                 {.success = [this](const nlohmann::json& result) { promotionsArrived(result); },
                  .ending = [this] { answered(); }});
}

// An answer that cannot be read leaves the present cards alone, whereas a readable one without a
// list empties the table.
void PromotionListController::promotionsArrived(const nlohmann::json& result) {
  auto answer = PromotionsResponseVO::initWithDictionary(result);
  auto container = list();
  if (!answer || !container) return;
  std::vector<std::any> promotions;
  if (answer->promotionsList)
    for (const auto& promotion : *answer->promotionsList) promotions.emplace_back(promotion);
  // The records are replaced before the reload, because the section count and the cells are read
  // from them.
  container->setObjectArray(std::move(promotions));
  container->removeloadMoreViewcancelDelegate();
  container->tableClass()->tableObj()->reloadData();
}

void PromotionListController::answered() {
  if (auto container = list()) container->setIsShow(false);
}

// Turns a section number into its record and gives null for a section out of range. The pointer
// form of any_cast also gives null, instead of throwing, if an entry does not hold exactly a
// shared_ptr to PromotionsVO.
std::shared_ptr<PromotionsVO> PromotionListController::promotionAt(int section) {
  auto container = list();
  if (!container || section < 0) return nullptr;
  const auto& all = container->ObjectArray();
  if (section >= static_cast<int>(all.size())) return nullptr;
  auto* promotion = std::any_cast<std::shared_ptr<PromotionsVO>>(&all[section]);
  return promotion ? *promotion : nullptr;
}

int PromotionListController::numberOfSectionsInTableView(TableView&) {
  auto container = list();
  return container ? static_cast<int>(container->ObjectArray().size()) : 0;
}

int PromotionListController::numberOfRowsInSection(TableView&, int) {
  return 1;
}

std::optional<double> PromotionListController::heightForRowAtIndexPath(TableView&,
                                                                       const IndexPath&) {
  return promotionCell::kHeight;
}

// The first card stands 10 points from the top; later ones have a header of 6 between them and the
// card before.
std::optional<double> PromotionListController::heightForHeaderInSection(TableView&, int section) {
  return section == 0 ? 10 : 6;
}

platform::ui::TableViewCellPtr PromotionListController::cellForRowAtIndexPath(
    TableView& table, const IndexPath& path) {
  // A new cell is made on each call rather than reused, so a card can carry nothing over from
  // another promotion.
  auto cell = promotionCell::make(table.bounds().width());
  if (auto promotion = promotionAt(path.section)) cell->UpdateOrderObject(*promotion);
  return cell;
}

void PromotionListController::didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
  auto promotion = promotionAt(path.section);
  auto nav = navigationController();
  if (!promotion || !nav) return;
  auto detail = std::make_shared<PromotiondetailsViewController>();
  // The id is set before the push because the detail screen puts it into its request in
  // viewDidLoad. A promotion without an id sends "0".
  detail->setPromotionsId(
      std::to_string(promotion->promotionsId ? promotion->promotionsId->int64Value() : 0));
  detail->setTitle("活动详情");
  nav->pushViewController(detail, true);
}
