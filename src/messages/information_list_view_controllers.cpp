/*
 * Loads a category of news or greeting cards page by page into one JSON array and shows its items
 * as table rows. InformationListScreen does the paging and asks its subclass for the type, the
 * title and the name of the item member; the two subclasses supply these along with cells and row
 * heights, and open a detail page on a tap. A request leads to takeAnswer, refused or failed, and
 * its ending callback then releases the refresh control. The rows, the page cursor and the control
 * are shared by all these steps.
 */
#include "messages/information_list_view_controllers.h"

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "messages/my_greeting_card_detail_view_controller.h"
#include "messages/my_greeting_card_list_table_view_cell.h"
#include "messages/my_information_list_detail_view_controller.h"
#include "messages/my_information_list_table_view_cell.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

using platform::ui::Rect;
using service::member;
using service::textValue;

// The category must be set before the view loads, because both the title and the first request
// read it here. The request comes last: takeAnswer uses the table and the refresh control without
// checking that they exist.
void InformationListScreen::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle(categoryTitle());
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  const Rect screen = platform::ui::Screen::main().bounds();
  tableV_ = std::make_shared<platform::ui::TableView>(
      Rect(0, 10, screen.width(), screen.height() - 74), platform::ui::TableViewStyle::Plain);
  tableV_->setBackgroundColor(platform::ui::Color::clearColor());
  tableV_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  tableV_->setDataSource(sharedAs<InformationListScreen>());
  tableV_->setDelegate(sharedAs<InformationListScreen>());
  view()->addSubview(tableV_);
  refreshControl_ = RefreshControl::make(tableV_, sharedAs<InformationListScreen>());
  pages_.setPage(list_pages::Cursor::kFirstPage);
  resouceArr_ = nlohmann::json::array();
  netWork();
}

void InformationListScreen::netWork() {
  // The first page makes the screen: without it, the failure state says why
  // and asks for it again. A later page's failure says why in an alert; the
  // rows stay and the next pull asks for the same page.
  const bool firstPage = resouceArr_.empty();
  // The callbacks hold a plain this. It stays valid for them because requests_, the last member,
  // is destroyed before the rows, table and control they touch.
  requests_.send(service::codes::kInformationList,
                 {{"type", typeText()}, {"pageNo", std::to_string(pages_.page())}},
                 {.overlayText = kLoadingText,
                  .definesScreen = firstPage,
                  .retry =
                      [this] {
                        pages_.setPage(list_pages::Cursor::kFirstPage);
                        netWork();
                      }},
                 {.success = [this](const nlohmann::json& result) { takeAnswer(result); },
                  .refusal = [this](const nlohmann::json& message) { refused(message); },
                  .failure = [this] { failed(); },
                  // However the request ends (also unsent or unanswered),
                  // the pull-up state ends.
                  .ending = [this] { returnControl(); }});
}

void InformationListScreen::refused(const nlohmann::json& message) {
  // With no rows yet the failure state already gives the reason, so an alert would say it twice.
  if (!resouceArr_.empty()) kit::showAlertOr(textValue(message), "获取失败!");
  failed();
}

void InformationListScreen::failed() {
  // Goes by the page number, not the rows. The number leaves the first page only after an answer
  // that brought rows and did not end the list.
  if (pages_.page() == list_pages::Cursor::kFirstPage) showNoData(true);
}

void InformationListScreen::takeAnswer(const nlohmann::json& result) {
  // An answer whose item member is missing or is not an array counts as a page of 0 rows.
  const auto& items = member(result, itemMember());
  const int64_t pageRows = items.is_array() ? static_cast<int64_t>(items.size()) : 0;
  if (items.is_array())
    for (const auto& item : items) resouceArr_.push_back(item);
  tableV_->reloadData();
  // Nothing held after the first answer means an empty category: the no-data picture is shown, and
  // the page and the pull-up switch stay as they were.
  if (resouceArr_.empty()) {
    showNoData(true);
    return;
  }
  const int64_t total = service::integerValue(member(result, "totalCount"));
  // The total reached, or a page with nothing on it, ends the list.
  if (list_pages::pageEnds(list_pages::EndRule::PastTotal, static_cast<int64_t>(resouceArr_.size()),
                           pageRows, total)) {
    refreshControl_->setBottomEnabled(false);
  } else {
    // Moved only when more is expected, so the next pull asks for the following page. After a
    // failure the number is unchanged and the same page is asked for again.
    pages_.advance();
    refreshControl_->setBottomEnabled(true);
  }
}

void InformationListScreen::returnControl() {
  if (!refreshControl_) return;
  // The control numbers its loading state one higher than the direction that finishes it: state 1
  // is ended with 0 and state 2 with 1. In any other state there is nothing to end.
  if (refreshControl_->refreshingDirection() == 1)
    refreshControl_->finishRefreshingDirection(0);
  else if (refreshControl_->refreshingDirection() == 2)
    refreshControl_->finishRefreshingDirection(1);
}

void InformationListScreen::refreshControlDidEngageRefreshDirection(RefreshControl&, int) {
  // The direction makes no difference: the page the cursor stands on is requested and its rows are
  // added below those already held, never in place of them.
  netWork();
}

int InformationListScreen::numberOfRowsInSection(platform::ui::TableView&, int) {
  return static_cast<int>(resouceArr_.size());
}

// ---- News

std::string MyInformationListViewController::titleOfCategory(int64_t type) {
  switch (type) {
    case 50:
      return "开门红资讯";
    case 51:
      return "主题开拓资讯";
    case 52:
      return "健康";
    case 53:
      return "理财";
    case 54:
      return "养老/子女教育";
    case 55:
      return "产品资讯";
    default:
      return "";
  }
}

std::optional<double> MyInformationListViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return MyInformationListTableViewCell::kRowHeight;
}

platform::ui::TableViewCellPtr MyInformationListViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<MyInformationListTableViewCell>(
      table.dequeueReusableCell(MyInformationListTableViewCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<MyInformationListTableViewCell>();
  // at() throws for a row beyond the array, so the table must be reloaded whenever the array
  // changes, as takeAnswer does. The cell also gets its index and the row count.
  cell->fill(resouceArr().at(static_cast<size_t>(path.row)), path.row,
             static_cast<int>(resouceArr().size()));
  return cell;
}

void MyInformationListViewController::didSelectRowAtIndexPath(platform::ui::TableView&,
                                                              const platform::ui::IndexPath& path) {
  // Checked first because operator[] on a constant JSON array does not check its range.
  if (path.row < 0 || path.row >= static_cast<int>(resouceArr().size())) return;
  auto detail = std::make_shared<MyInformationListDetailViewController>();
  detail->setResouceDic(resouceArr()[static_cast<size_t>(path.row)]);
  detail->setTitleStr(title());
  if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

// ---- Greeting cards

std::string MyGreetingCardListViewController::titleOfCategory(const std::string& type) {
  // The codes are compared as text, leading zero included: "01" has a title, "1" gives "".
  if (type == "01") return "生日贺卡";
  if (type == "02") return "节日贺卡";
  if (type == "03") return "问候贺卡";
  return "";
}

std::optional<double> MyGreetingCardListViewController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return MyGreetingCardListTableViewCell::kRowHeight;
}

std::optional<double> MyGreetingCardListViewController::heightForHeaderInSection(
    platform::ui::TableView&, int) {
  return 0.0;
}

platform::ui::TableViewCellPtr MyGreetingCardListViewController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<MyGreetingCardListTableViewCell>(
      table.dequeueReusableCell(MyGreetingCardListTableViewCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<MyGreetingCardListTableViewCell>();
  // Filled on each call, since a reused cell still shows the card of its former row.
  cell->fill(resouceArr().at(static_cast<size_t>(path.row)));
  return cell;
}

void MyGreetingCardListViewController::didSelectRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& path) {
  if (path.row < 0 || path.row >= static_cast<int>(resouceArr().size())) return;
  auto detail = std::make_shared<MyGreetingCardDetailViewController>();
  // The item and title are handed over before the push, so the page has them by the time its view
  // loads.
  detail->setResouceDic(resouceArr()[static_cast<size_t>(path.row)]);
  detail->setTitleStr(title());
  if (auto nav = navigationController()) nav->pushViewController(detail, true);
}
