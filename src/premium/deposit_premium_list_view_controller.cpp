/*
 * Runs two list screens: one offers products to choose from, the other shows applications already
 * taken. Both fetch through loadList, store the result in resouceArr_ and reload their table,
 * whose callbacks read that array. An entry is a section with a single row, so path.section is the
 * index into the array and the section headers make the gaps between cards. Each viewDidLoad
 * builds its table before it calls netWork, because the answer handler uses the table. A tap on a
 * product copies its fields into a CbsProductVO and pushes the detail form with it.
 */
#include "premium/deposit_premium_list_view_controller.h"

#include "kit/alerts.h"
#include "kit/bar_button_item_create.h"
#include "kit/color_process.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "premium/deposit_premium_detail_view_controller.h"
#include "premium/deposit_premium_policy_list_table_view_cell.h"
#include "premium/deposit_premiun_list_table_view_cell.h"
#include "premium/premium_support.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

using platform::ui::Rect;

namespace {

constexpr const char* kOverlay = "正在获取请稍候";

// Asks for one list member of an answer on the screen's requests; done gets
// the list (empty when missing or refused) and whether the server answered.
// The list is the screen: a failure or a refusal says why in its failure
// state, which asks again.
void loadList(kit::Requests& requests, const std::string& code, const std::string& member,
              std::function<void(const nlohmann::json&, bool)> done) {
  // The flag is shared because the handlers outlive this function and must see the same value:
  // success and refusal set it, and ending reads it to tell whether done has already run.
  auto answered = std::make_shared<bool>(false);
  kit::RequestOptions options{.overlayText = kOverlay, .definesScreen = true};
  requests.send(code, nlohmann::json::object(), options,
                {.success =
                     [answered, member, done](const nlohmann::json& result) {
                       *answered = true;
                       // Whatever is not an array, a missing member included, becomes an empty
                       // array, so the screens can count and index the result without checking its
                       // type.
                       const auto& list = service::member(result, member);
                       done(list.is_array() ? list : nlohmann::json::array(), true);
                     },
                 .refusal =
                     [answered, done](const nlohmann::json&) {
                       // A refusal is an answer: an empty list.
                       *answered = true;
                       done(nlohmann::json::array(), true);
                     },
                 .ending =
                     [answered, done] {
                       // Keeps done from running twice: after a success or refusal the flag is
                       // true and nothing more happens. A request that ends without either leaves
                       // it false, and done gets an empty list with false.
                       if (*answered) return;
                       done(nlohmann::json::array(), false);
                     }});
}

std::shared_ptr<platform::ui::View> clearHeader() {
  auto header = std::make_shared<platform::ui::View>(Rect(0, 0, 10, 10));
  header->setBackgroundColor(platform::ui::Color::clearColor());
  return header;
}

}  // namespace

void DepositPremiumListViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("闪购");
  const auto screen = platform::ui::Screen::main().bounds();
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  auto picture = platform::ui::Image::named("homePage_list.png");
  // The button ends up held by this controller's navigation item, so its handler keeps only a weak
  // pointer; a shared one would form a cycle and the screen would not be freed.
  std::weak_ptr<DepositPremiumListViewController> weak =
      sharedAs<DepositPremiumListViewController>();
  navigationItem()->setRightBarButtonItem(UIBarButtonItemCreate::BarButtonItemWithImage(
      picture, nullptr, picture ? picture->size() : platform::ui::Size{22, 22}, 3,
      [weak](platform::ui::Control&) {
        if (auto me = weak.lock()) me->onListBtn();
      }));
  tableView_ = std::make_shared<platform::ui::TableView>(
      Rect(0, 0, screen.width(), screen.height() - 64), platform::ui::TableViewStyle::Grouped);
  // The table gets weak pointers because this controller owns it. sharedAs needs the controller to
  // be held by a shared_ptr already, so this cannot move into a constructor.
  tableView_->setDelegate(
      std::weak_ptr<platform::ui::TableViewDelegate>(sharedAs<DepositPremiumListViewController>()));
  tableView_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(
      sharedAs<DepositPremiumListViewController>()));
  tableView_->setBackgroundView(nullptr);
  tableView_->setBackgroundColor(platform::ui::Color::clearColor());
  tableView_->setBounces(true);
  tableView_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  view()->addSubview(tableView_);
  netWork();
}

void DepositPremiumListViewController::netWork() {
  loadList(requests_, service::codes::kPrecollectProducts, "listCbsProduct",
           [this](const nlohmann::json& list, bool) {
             // The array is replaced before the reload, as reloadData makes the table ask for
             // section counts and cells again from it.
             resouceArr_ = list;
             tableView_->reloadData();
             // The flag for an answer is not used here: a request without one also brings an empty
             // list and so shows the no-data state, unlike the policy list below.
             showNoData(list.empty());
           });
}

void DepositPremiumListViewController::onListBtn() {
  if (auto stack = navigationController())
    stack->pushViewController(std::make_shared<DepositPremiumPolicyListViewController>(), true);
}

int DepositPremiumListViewController::numberOfSectionsInTableView(platform::ui::TableView&) {
  return static_cast<int>(resouceArr_.size());
}

int DepositPremiumListViewController::numberOfRowsInSection(platform::ui::TableView&, int) {
  return 1;
}

platform::ui::TableViewCellPtr DepositPremiumListViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<DepositPremiunListTableViewCell>(
      table.dequeueReusableCell(DepositPremiunListTableViewCell::kIdentifier));
  if (!cell) cell = std::make_shared<DepositPremiunListTableViewCell>();
  cell->update(resouceArr_.at(path.section), platform::ui::Screen::main().bounds().width());
  return cell;
}

std::optional<double> DepositPremiumListViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return DepositPremiunListTableViewCell::kHeight;
}

std::optional<double> DepositPremiumListViewController::heightForHeaderInSection(
    platform::ui::TableView&, int) {
  return 10;
}

std::optional<double> DepositPremiumListViewController::heightForFooterInSection(
    platform::ui::TableView&, int) {
  // With the 96 point card and the 10 point header, a section takes 106.1 points in all.
  return 0.1;
}

platform::ui::ViewPtr DepositPremiumListViewController::viewForHeaderInSection(
    platform::ui::TableView&, int) {
  return clearHeader();
}

void DepositPremiumListViewController::didSelectRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& path) {
  // The cast also turns a negative section into a huge number and rejects it. The check matters
  // since operator[] on a non-const JSON array would add null entries up to a missing index
  // instead of failing.
  if (static_cast<size_t>(path.section) >= resouceArr_.size()) return;
  const auto& chosen = resouceArr_[path.section];
  auto product = std::make_shared<CbsProductVO>();
  product->isPremToIns = service::textValue(service::member(chosen, "isPremToIns"));
  product->productId = service::integerValue(service::member(chosen, "productId"));
  product->productName = service::textValue(service::member(chosen, "productName"));
  auto form = std::make_shared<DepositPremiumDetailViewController>();
  // The product is set before the push so that the form has it when its view loads.
  form->setProVOObj(product);
  if (auto stack = navigationController()) stack->pushViewController(form, true);
}

// ---- The pre-collected applications

void DepositPremiumPolicyListViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("预收列表");
  const auto screen = platform::ui::Screen::main().bounds();
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  // The side margins come from the table here, not from the cells: on a 320 point screen it is 300
  // wide and starts at 10. The card's update takes the same 20 points off the full width it is
  // given.
  tableV_ = std::make_shared<platform::ui::TableView>(
      Rect(10, 0, screen.width() - 20, screen.height() - 64), platform::ui::TableViewStyle::Plain);
  tableV_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(
      sharedAs<DepositPremiumPolicyListViewController>()));
  tableV_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(
      sharedAs<DepositPremiumPolicyListViewController>()));
  tableV_->setBackgroundView(nullptr);
  tableV_->setBackgroundColor(platform::ui::Color::clearColor());
  tableV_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  view()->addSubview(tableV_);
  netWork();
}

void DepositPremiumPolicyListViewController::netWork() {
  // An unanswered request comes with an empty list, so it clears old cards but leaves the no-data
  // state as it was.
  loadList(requests_, service::codes::kPrecollectPolicies, "policyList",
           [this](const nlohmann::json& list, bool answered) {
             resouceArr_ = list;
             tableV_->reloadData();
             // After a failure only the alert: the empty state is for answers.
             if (answered || !list.empty()) showNoData(list.empty());
           });
}

int DepositPremiumPolicyListViewController::numberOfSectionsInTableView(platform::ui::TableView&) {
  return static_cast<int>(resouceArr_.size());
}

int DepositPremiumPolicyListViewController::numberOfRowsInSection(platform::ui::TableView&, int) {
  return 1;
}

platform::ui::TableViewCellPtr DepositPremiumPolicyListViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  // This name has to match the identifier the cell passes to its base constructor; otherwise no
  // card would be found for reuse.
  auto cell = std::dynamic_pointer_cast<DepositPremiumPolicyListTableViewCell>(
      table.dequeueReusableCell("Cell"));
  if (!cell) cell = std::make_shared<DepositPremiumPolicyListTableViewCell>();
  cell->update(resouceArr_.at(path.section), platform::ui::Screen::main().bounds().width());
  return cell;
}

std::optional<double> DepositPremiumPolicyListViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return kCardHeight;
}

std::optional<double> DepositPremiumPolicyListViewController::heightForHeaderInSection(
    platform::ui::TableView&, int) {
  return 10;
}

platform::ui::ViewPtr DepositPremiumPolicyListViewController::viewForHeaderInSection(
    platform::ui::TableView&, int) {
  return clearHeader();
}
