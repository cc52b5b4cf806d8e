/*
 * Loads a team list page by page, draws it and opens the next screen for a tapped row. viewDidLoad
 * builds two tables over one data source, then getTeamList sends the request; its answer goes
 * through answered to transInfoToModel, which appends to dataArr_ and reloads the main table. A
 * pull-up reaches refresh, which raises currentPageNo_ and asks again. Searching filters the
 * loaded rows into searchedDataArr_ and swaps which table is hidden. Team rows push another
 * controller of this class, so each level keeps its own page number and rows.
 */
#include "manage/my_team_controller.h"

#include "kit/alerts.h"
#include "kit/bar_button_item_create.h"
#include "kit/color_process.h"
#include "kit/weak_action.h"
#include "manage/my_performance_controller.h"
#include "manage/my_team_cell.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

namespace {

using platform::ui::Rect;

constexpr int kBarButtonType = 3;
// Subtracted from the y of the bar's centre, so the search field sits that much higher than the
// centre.
constexpr double kSearchFieldRaise = 23;

// An empty string counts as absent, just like an unset optional.
bool present(const std::optional<std::string>& text) {
  return text && !text->empty();
}

}  // namespace

// The field is a subview of the navigation bar, not of this screen's view, so it would stay in the
// bar after the screen has gone unless it is taken out here.
MyTeamController::~MyTeamController() {
  if (searchField_) searchField_->removeFromSuperview();
}

void MyTeamController::viewDidLoad() {
  DragRefreshListController::viewDidLoad();
  if (platform::ui::Device::current().hasFlatBars())
    setEdgesForExtendedLayout(platform::ui::kRectEdgeNone);
  setTitle("我的团队");
  const auto screen = platform::ui::Screen::main().bounds();
  const double w = screen.width(), h = screen.height();
  auto root = view();
  root->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  auto self = sharedAs<MyTeamController>();

  auto back = platform::ui::Image::named(platform::ui::Device::current().hasFlatBars()
                                             ? "custom_title_back_ios7"
                                             : "custom_title_back");
  navigationItem()->setLeftBarButtonItem(UIBarButtonItemCreate::BarButtonItemWithImage(
      back, nullptr, back ? back->size() : platform::ui::Size{}, kBarButtonType,
      weakAction(self, &MyTeamController::backController)));
  auto search = platform::ui::Image::named("search_img.png");
  std::weak_ptr<MyTeamController> weak = self;
  // The action holds the screen weakly: the button belongs to the screen's own navigation item,
  // and a strong reference would keep both alive for ever.
  navigationItem()->setRightBarButtonItem(UIBarButtonItemCreate::BarButtonItemWithImage(
      search, nullptr, search ? search->size() : platform::ui::Size{}, kBarButtonType,
      [weak](platform::ui::Control&) {
        if (auto s = weak.lock()) s->showSearchField();
      }));

  searchField_ = std::make_shared<platform::ui::TextField>(Rect(0, 0, 150, 30));
  searchField_->setPlaceholder("请输入搜索关键字");
  searchField_->setReturnKeyType(platform::ui::ReturnKeyType::Search);
  searchField_->setTextAlignment(platform::ui::TextAlignment::Center);
  if (auto picture = platform::ui::Image::named("search_bt_unpress.png"))
    searchField_->setBackground(picture->stretchable(15, 30));
  searchField_->setFont(platform::ui::Font::systemFont(14));
  searchField_->setTextColor(Color_Process::colorWithHexString("#878b80"));
  searchField_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));
  searchField_->setRestorationIdentifier("searchField");
  searchField_->setHidden(true);
  // The magnifier only shows the field: typing begins with a tap on it.
  searchField_->setEditsWhenOpened(false);
  // Without a navigation controller the field is still created but sits in no bar; later code
  // therefore checks its superview before using it.
  if (auto stack = navigationController()) {
    auto bar = stack->navigationBar();
    const auto c = bar->center();
    searchField_->setCenter({c.x, c.y - kSearchFieldRaise});
    bar->addSubview(searchField_);
  }

  // Both tables get the same frame, data source and delegate, so the callbacks have to tell them
  // apart, which rowsOf does by address. The search table starts hidden, and showFullList and
  // findOutSpecifiedCustomer keep just one of the two visible.
  auto makeTable = [&] {
    auto table = std::make_shared<platform::ui::TableView>(Rect(0, 0, w, h - 64));
    table->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    table->setBackgroundColor(platform::ui::Color::clearColor());
    table->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
    table->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
    root->addSubview(table);
    return table;
  };
  searchTable_ = makeTable();
  searchTable_->setHidden(true);
  setMyTable(makeTable());

  // Reset before the request, because getTeamList reads the page number and the empty list to
  // decide whether this is the first page. The tables must exist by now too, since the answer
  // reloads the main one.
  currentPageNo_ = 1;
  dataArr_.clear();
  searchedDataArr_.clear();
  getTeamList();
}

// Runs on each return to the screen as well, so coming back from a pushed screen drops the search
// results and shows the full list again.
void MyTeamController::viewDidAppear(bool animated) {
  DragRefreshListController::viewDidAppear(animated);
  showFullList();
}

// The bar is shared with the next screen on the stack, so the field is hidden here or it would
// show over that screen's bar. Clearing the title view undoes the blank one set by showSearchField
// and lets the title show again.
void MyTeamController::viewWillDisappear(bool animated) {
  DragRefreshListController::viewWillDisappear(animated);
  hiddenKeyBoard();
  if (searchField_) searchField_->setHidden(true);
  navigationItem()->setTitleView(nullptr);
}

void MyTeamController::backController(platform::ui::Control&) {
  if (auto stack = navigationController()) stack->popViewControllerAnimated(true);
}

// Asks for page currentPageNo_. The sub-team service is used only when both the tag and the agent
// id are present; with either one missing or empty the request falls back to the agent's own team,
// whose body carries null month and agentName instead.
void MyTeamController::getTeamList() {
  nlohmann::json body = {{"pageNo", std::to_string(currentPageNo_)}};
  std::string code = service::codes::kMyTeam;
  if (present(requestTeamTag_) && present(requestAgentId_)) {
    code = service::codes::kSubTeam;
    body["agentId"] = *requestAgentId_;
    body["teamTag"] = *requestTeamTag_;
  } else {
    body["month"] = nullptr;
    body["agentName"] = nullptr;
  }
  // The first page makes the screen: without it, the failure state says why.
  const bool first = currentPageNo_ == 1 && dataArr_.empty();
  requests_.send(code, std::move(body),
                 {.overlayText = "获取中,请稍候",
                  .definesScreen = first,
                  .retry =
                      [this] {
                        // Back to page 1 before asking, since this retry stands in for a screen
                        // that has no rows yet.
                        currentPageNo_ = 1;
                        getTeamList();
                      }},
                 {.success = [this](const nlohmann::json& result) { answered(result); },
                  .refusal = [this](const nlohmann::json& message) { pageRefused(message); },
                  .failure = [this] { pageFailed(); }});
}

void MyTeamController::pageRefused(const nlohmann::json& message) {
  pageFailed();
  kit::showAlertOr(service::textValue(message), "获取失败!");
}

// Undoes the step made by refresh: if page 3 fails the number returns to 2, and the next pull-up
// raises it to 3 again. Page 1 is the floor.
void MyTeamController::pageFailed() {
  stopLoading();
  // The page is asked for again by the next pull-up.
  if (currentPageNo_ > 1) --currentPageNo_;
}

// Stores the total before the rows are handled, because transInfoToModel compares the loaded count
// with it. An answer without rows ends the paging, and the no-data state appears only if no
// earlier page brought any.
void MyTeamController::answered(const nlohmann::json& result) {
  totalNumber_ = service::integerValue(service::member(result, "totalCount"));
  stopLoading();
  const auto& rows = service::member(result, "abl");
  if (rows.is_array() && !rows.empty()) return transInfoToModel(rows);
  setHasMore(false);
  stopLoading();
  if (dataArr_.empty()) {
    showNoData(true);
  }
}

// Appends a page to the rows already loaded. With a total of 25 and pages of 20, the first leaves
// 20 < 25 and paging goes on; the second makes 25 and ends it. One team row is enough to remove
// the search button, and later pages do not bring it back.
void MyTeamController::transInfoToModel(const nlohmann::json& rows) {
  for (const auto& row : rows) {
    TeamModel model = TeamModel::fromJson(row);
    // Search is offered only while every loaded row is a member.
    if (!model.isMember()) navigationItem()->setRightBarButtonItem(nullptr);
    dataArr_.push_back(std::move(model));
  }
  myTable()->reloadData();
  if (static_cast<int64_t>(dataArr_.size()) >= totalNumber_) {
    setHasMore(false);
    stopLoading();
  }
  addPullToRefreshFooterCellNumber(tableViewBottomLocation(*myTable()), kRowHeight);
}

// Gives the footer's position as a number of rows. A short list is counted as one row more than
// fit, which puts the footer below the visible part: with a height of 480 and the table at y 0,
// 416 / 75 gives 5, so 3 rows answer 6, while 20 rows answer 20.
int64_t MyTeamController::tableViewBottomLocation(const platform::ui::TableView& table) const {
  const double h = platform::ui::Screen::main().bounds().height();
  const auto needed = static_cast<int64_t>((h - 64 - table.frame().y()) / kRowHeight);
  const auto count = static_cast<int64_t>(dataArr_.size());
  return count < needed ? needed + 1 : count;
}

void MyTeamController::refresh() {
  if (!searchTable_->isHidden()) {
    // Search results show: nothing to page, so the pull-up ends at once.
    stopLoading();
    return;
  }
  ++currentPageNo_;
  getTeamList();
}

// Compares addresses, not contents: any table other than the search table reads the full list.
const std::vector<TeamModel>& MyTeamController::rowsOf(const platform::ui::TableView& table) const {
  return &table == searchTable_.get() ? searchedDataArr_ : dataArr_;
}

int MyTeamController::numberOfRowsInSection(platform::ui::TableView& table, int) {
  return static_cast<int>(rowsOf(table).size());
}

platform::ui::TableViewCellPtr MyTeamController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<MyTeamCell>(
      table.dequeueReusableCell(MyTeamCell::kReuseIdentifier));
  if (!cell) cell = MyTeamCell::loadSelfFromNib();
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  const auto& rows = rowsOf(table);
  // The cast turns a negative row into a huge number, so this one comparison covers both ends of
  // the range. A row outside it gets a cell without new content.
  if (static_cast<size_t>(path.row) < rows.size())
    cell->initlizeControlsWithContent(rows[path.row]);
  return cell;
}

std::optional<double> MyTeamController::heightForRowAtIndexPath(platform::ui::TableView&,
                                                                const platform::ui::IndexPath&) {
  return kRowHeight;
}

void MyTeamController::didSelectRowAtIndexPath(platform::ui::TableView& table,
                                               const platform::ui::IndexPath& path) {
  // The visible table decides the list: the main one is hidden only while search results show, so
  // the row index then refers to the filtered copy.
  const auto& rows = myTable()->isHidden() ? searchedDataArr_ : dataArr_;
  (void)table;
  if (static_cast<size_t>(path.row) >= rows.size()) return;
  const TeamModel record = rows[path.row];
  auto stack = navigationController();
  if (!stack) return;
  if (!record.isMember()) {
    // Every team row opens its level; one without its leader's id or tag
    // asks for the agent's own team again.
    auto level = std::make_shared<MyTeamController>();
    level->setRequestTeamTag(record.teamTag);
    level->setRequestAgentId(record.teamAgentId);
    stack->pushViewController(level, true);
    return;
  }
  // A member without an id has no commission to ask for, so the tap does nothing.
  if (record.teamAgentId.empty()) return;
  auto commission = std::make_shared<MyPerformanceController>();
  commission->setIsTeam(true);
  commission->setTeamM_UserId(record.teamAgentId);
  stack->pushViewController(commission, true);
}

// The magnifier has two roles: with the field hidden a tap only reveals it, and with the field
// showing a tap runs the search on its text.
void MyTeamController::showSearchField() {
  if (searchField_->isHidden()) {
    // The field takes the title's place in the bar while it shows.
    navigationItem()->setTitleView(std::make_shared<platform::ui::View>());
    searchField_->setHidden(false);
    if (auto bar = searchField_->superview()) bar->bringSubviewToFront(searchField_);
    return;
  }
  searchBegin();
}

void MyTeamController::searchBegin() {
  hiddenKeyBoard();
  findOutSpecifiedCustomer(searchField_->text());
}

void MyTeamController::hiddenKeyBoard() {
  if (searchField_ && searchField_->isEditing()) searchField_->resignFirstResponder();
}

bool MyTeamController::textFieldShouldReturn(platform::ui::TextField& field) {
  if (field.isEditing()) searchBegin();
  return true;
}

// Searches with the text as it will be after the edit, since the field still holds the old one.
// Deleting the only character first brings back the full list; the empty keyword then returns
// early from the search and leaves that list in place.
bool MyTeamController::shouldChangeCharactersInRange(platform::ui::TextField& field,
                                                     platform::ui::TextRange range,
                                                     const std::string& replacement) {
  if (platform::ui::utf16Length(field.text()) == 1) showFullList();
  findOutSpecifiedCustomer(platform::ui::replacingRange(field.text(), range, replacement));
  return true;
}

void MyTeamController::showFullList() {
  if (!myTable()) return;
  myTable()->reloadData();
  myTable()->setHidden(false);
  searchTable_->setHidden(true);
}

// Looks only through rows already loaded, by exact, case-sensitive substring: among "ab", "bc" and
// "ac" the keyword "b" finds the first two. An empty keyword changes nothing on screen, and one
// without a match shows the full list, not an empty table.
void MyTeamController::findOutSpecifiedCustomer(const std::string& keyword) {
  if (keyword.empty()) return;
  searchedDataArr_.clear();
  for (const auto& record : dataArr_)
    if (!record.teamAgentName.empty() && record.teamAgentName.find(keyword) != std::string::npos)
      searchedDataArr_.push_back(record);
  if (searchedDataArr_.empty()) {
    searchTable_->setHidden(true);
    myTable()->setHidden(false);
    return;
  }
  searchTable_->reloadData();
  searchTable_->setHidden(false);
  myTable()->setHidden(true);
}
