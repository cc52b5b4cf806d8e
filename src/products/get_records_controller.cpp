/*
 * Shows hand-out records in one table that serves two tabs, activated and not activated, filtered
 * by a category from a drop-down in the navigation bar. Each tab keeps its own rows, page number
 * and flags in a Tab, and shownTab() picks the one the table reads. getGetInformation asks for the
 * current page, pageArrived appends it to the tab that asked, and refresh moves to the next page.
 * Changing the category empties both tabs; changing the tab first ends the work of the one being
 * left.
 */
#include "products/get_records_controller.h"

#include <cmath>

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"
#include "products/products_bar_buttons.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

using platform::ui::Color;
using platform::ui::Rect;

namespace {

constexpr const char* kGetCellId = "getCellId";

// The interface file "getCell": the card given across the top band (tag
// 5); under it name and phone, then the two times (tags 1 to 4).
platform::ui::TableViewCellPtr makeGetCell(double width) {
  auto cell = std::make_shared<platform::ui::TableViewCell>(
      platform::ui::TableViewCellStyle::Default, kGetCellId);
  const double half = width / 2;
  const double top = GetRecordsController::kCardBand;
  // Indexed by tag - 1, so the order here is the order of the tags. At a width of 310 half is 155:
  // the name spans 10 to 145 and the phone 165 to 300.
  const Rect frames[] = {{10, top + 4, half - 20, 22},
                         {half + 10, top + 4, half - 20, 22},
                         {10, top + 34, half - 15, 22},
                         {half + 5, top + 34, half - 10, 22},
                         {10, 2, width - 20, 22}};
  for (int tag = 1; tag <= 5; ++tag) {
    auto label = std::make_shared<platform::ui::Label>(frames[tag - 1]);
    label->setTag(tag);
    label->setFont(platform::ui::Font::systemFont(tag <= 2 ? 15 : tag == 5 ? 14 : 12));
    label->setTextAlignment(platform::ui::TextAlignment::Center);
    cell->contentView()->addSubview(label);
  }
  return cell;
}

// The card a hand-out gave, by its name; by its kind where the answer
// names none.
std::string cardGiven(const GetInfoModel& record) {
  // An empty name counts as none. A category other than the three known ones gives an empty text,
  // which leaves the top band blank.
  if (record.GetCouponName && !record.GetCouponName->empty())
    return "赠送卡券:" + *record.GetCouponName;
  const std::string category = record.GetCategory.value_or("");
  return category == "01"   ? "赠送卡券:赠险"
         : category == "02" ? "赠送卡券:打折卡"
         : category == "03" ? "赠送卡券:抵用券"
                            : "";
}

}  // namespace

// The item text is both what the drop-down shows and what dropDidSelectedBtn compares with the
// button's title, so the texts must differ from one another, and the blanks inside them count.
const std::vector<GetRecordsController::Category>& GetRecordsController::categories() {
  static const std::vector<Category> items = {
      {"全部记录", ""}, {"赠    险", "01"}, {"打 折 卡", "02"}, {"抵 用 券", "03"}};
  return items;
}

std::shared_ptr<platform::ui::Image> GetRecordsController::customerLandLineBgSize(
    platform::ui::Size size) {
  return platform::ui::Image::draw(size, 1, [size](platform::ui::GraphicsContext& g) {
    // middle halves what lies under the band: a band of 20 in a height of 80 would give 50. The
    // upright line stops there, so it parts name and phone but not the two times.
    const double w = size.width, band = kCardBand, middle = (kCardBand + size.height) / 2;
    g.strokeLine({0, band}, {w, band}, Color::blackColor(), 0.3);
    g.strokeLine({0, middle}, {w, middle}, Color::blackColor(), 0.3);
    g.strokeLine({w / 2, band}, {w / 2, middle}, Color::blackColor(), 0.3);
  });
}

// Sets up the title button, the tabs, the table and the drop-down, then asks for the first page.
// The request stands last because its handlers use the table and the tabs' state.
void GetRecordsController::viewDidLoad() {
  DragRefreshListController::viewDidLoad();
  if (platform::ui::Device::current().hasFlatBars())
    setEdgesForExtendedLayout(platform::ui::kRectEdgeNone);
  const auto screen = platform::ui::Screen::main().bounds();
  titleBut_ = std::make_shared<platform::ui::Button>(Rect(0, 0, 130, 25));
  titleBut_->setImage(platform::ui::Image::named("record_down"));
  titleBut_->setTitle("赠送记录");
  titleBut_->setTitleEdgeInsets({0, 20, 0, 0});
  titleBut_->setTitleColor(Color_Process::colorWithHexString("#d66c0e"));
  titleBut_->titleLabel()->setFont(platform::ui::Font::systemFont(15));
  setTitleInsets();
  titleBut_->addTarget(sharedAs<GetRecordsController>(), &GetRecordsController::chooseList,
                       platform::ui::kControlEventTouchUpInside);
  if (auto nav = navigationController()) {
    auto bar = nav->navigationBar();
    // The bar's centre as its superview sees it (below the status bar),
    // 20 points up: the middle of the bar itself.
    titleBut_->setCenter({bar->center().x, bar->center().y - 20});
    bar->addSubview(titleBut_);
  }

  topNavView_ = CustomerView::make(Rect(0, 0, screen.width(), 47), {"已激活", "未激活"});
  topNavView_->setDelegate(
      std::static_pointer_cast<CustomerDelegate>(sharedAs<GetRecordsController>()));
  view()->addSubview(topNavView_);
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));

  activated_ = Tab{};
  inactive_ = Tab{};
  isActivatedState_ = true;
  currentServerCode_ = "5029";
  getCategroy_.clear();
  // The first page of this tab is requested at the end of this method; marked as loaded, it is not
  // requested again when the person comes back to the tab.
  activated_.loaded = true;

  std::weak_ptr<GetRecordsController> weak = sharedAs<GetRecordsController>();
  navigationItem()->setLeftBarButtonItem(productsBackButton([weak] {
    if (auto self = weak.lock()) self->backController();
  }));

  auto table = std::make_shared<platform::ui::TableView>(
      Rect(5, 49, screen.width() - 10, screen.height() - 64 - 50),
      platform::ui::TableViewStyle::Plain);
  table->setDelegate(
      std::static_pointer_cast<platform::ui::TableViewDelegate>(sharedAs<GetRecordsController>()));
  table->setDataSource(std::static_pointer_cast<platform::ui::TableViewDataSource>(
      sharedAs<GetRecordsController>()));
  table->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  table->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  setMyTable(table);
  view()->addSubview(table);

  dropList_ = DropListView::make();
  dropList_->setDelegate(
      std::static_pointer_cast<DropListViewDelegate>(sharedAs<GetRecordsController>()));
  auto tap = std::make_shared<platform::ui::TapGestureRecognizer>(
      [weak](platform::ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->tapWork();
      });
  // The tap is there to close the drop-down. Without this it would take touches away from the
  // buttons and the table under it.
  tap->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(tap);
  getGetInformation();
}

// The negative right inset moves the arrow to the right past the title: a title 60 wide gives
// -195. It depends on the title's width and has to be worked out again when the title changes.
void GetRecordsController::setTitleInsets() {
  const double w = platform::ui::measureText(titleBut_->currentTitle(),
                                             platform::ui::Font::systemFont(15), 44, 0)
                       .width;
  titleBut_->setImageEdgeInsets({0, 0, 0, -(w + 135)});
}

void GetRecordsController::viewWillDisappear(bool animated) {
  DragRefreshListController::viewWillDisappear(animated);
  // The button sits in the navigation controller's bar, which other screens share, and not in this
  // screen's own view. Left there, it would lie over the next screen's bar.
  titleBut_->removeFromSuperview();
}

void GetRecordsController::tapWork() {
  if (dropList_->isUnwind()) dropList_->hideDropDown();
}

// Offers the category texts in the order of categories(). The list's rectangle comes from the
// title button's frame: it starts 30 points further right and is 30 narrower, so a button 130 wide
// gives a list of 100.
void GetRecordsController::chooseList() {
  std::vector<std::string> items;
  for (const auto& c : categories()) items.push_back(c.item);
  const Rect b = titleBut_->frame();
  dropList_->showDropDown(titleBut_, 150, items, view(),
                          Rect(b.x() + 30, b.y() - 35, b.width() - 30, b.height()));
}

// Reads the choice back from the button's title. A title that matches no category leaves the code
// empty, which is the code for all records. Choosing the current category again keeps the rows and
// sends nothing.
void GetRecordsController::dropDidSelectedBtn(platform::ui::Button& button) {
  setTitleInsets();
  std::string code;
  for (const auto& c : categories())
    if (button.currentTitle() == c.item) code = c.code;
  if (code == getCategroy_) return;
  // Both tabs hold rows of the old category, so both are emptied. The shown tab is asked for
  // below; the other stays unloaded and is asked for when it is next opened.
  activated_.loaded = inactive_.loaded = false;
  getCategroy_ = code;
  setHasMore(true);
  activated_.list.clear();
  inactive_.list.clear();
  // Reloaded straight after the clearing, because the table takes its section count from the list
  // and must not go on with the old one.
  myTable()->reloadData();
  restartLists();
  // Page and hasMore are reset before the request, since getGetInformation reads the page from the
  // tab. The new category must be stored by then as well, as it is sent as "type".
  Tab& tab = shownTab();
  tab.hasMore = true;
  tab.page = 1;
  getGetInformation();
  tab.loaded = true;
}

void GetRecordsController::backController() {
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void GetRecordsController::placeFooter() {
  addPullToRefreshFooterCellNumber(tableViewBottomLocation(*myTable()),
                                   static_cast<float>(kFooterRowHeight));
}

void GetRecordsController::showNoDataIfEmpty() {
  // A tab whose first page is still on its way is not empty: the kit shows
  // it only once that page's answer came.
  showNoData(shownTab().list.empty());
}

void GetRecordsController::OnclickCustomerTag(int64_t tag) {
  // A tap on the tab already shown changes no list; just the footer is placed again.
  if ((tag == 1) == isActivatedState_) return placeFooter();
  // Has to come before isActivatedState_ changes: endTabsWork goes through shownTab(), which must
  // still mean the tab being left.
  endTabsWork();
  isActivatedState_ = tag == 1;
  showNoDataIfEmpty();
  setHasMore(shownTab().hasMore);
  myTable()->reloadData();
  placeFooter();
  // Each tab where the person left it, one not shown yet at its top (0 the
  // first shown, 已激活).
  showList(isActivatedState_ ? 0 : 1);
  Tab& tab = shownTab();
  // A loaded tab keeps its rows and page and needs no request. An unloaded one starts afresh at
  // page 1, and loaded is set before sending so that a second visit does not ask twice.
  if (tab.loaded) return;
  tab.list.clear();
  myTable()->reloadData();
  tab.hasMore = true;
  setHasMore(true);
  tab.page = 1;
  tab.loaded = true;
  getGetInformation();
  placeFooter();
}

// Sends the shown tab's page number and the category; callers set the page beforehand. The
// handlers carry their own copy of the tab flag, because isActivatedState_ may have changed by the
// time the answer comes.
void GetRecordsController::getGetInformation() {
  currentServerCode_ =
      isActivatedState_ ? service::codes::kActivatedHandOuts : service::codes::kInactiveHandOuts;
  // The answer belongs to the tab that asked.
  const bool activated = isActivatedState_;
  // A tab's first page makes the screen: without it, the failure state says
  // why and asks for that page again; a later page's failure is the layer's
  // alert, the rows stay and the next pull asks for the same page.
  const bool firstPage = shownTab().page == 1 && shownTab().list.empty();
  requests_.send(
      currentServerCode_, {{"pageNo", std::to_string(shownTab().page)}, {"type", getCategroy_}},
      {.overlayText = "正在获取请稍候",
       .definesScreen = firstPage,
       .retry =
           [this] {
             shownTab().page = 1;
             getGetInformation();
           }},
      {.success = [this,
                   activated](const nlohmann::json& result) { pageArrived(activated, result); },
       .refusal = [this,
                   activated](const nlohmann::json& result) { pageRefused(activated, result); },
       .failure = [this, activated] { stepPageBack(activated); },
       .ending = [this] { stopLoading(); }});
}

// With nothing outstanding the tab stays as it is. Otherwise the request is cancelled, and the
// page number or the loaded flag is put back so that the page which never arrived is not skipped.
void GetRecordsController::endTabsWork() {
  if (requests_.outstanding() == 0) return;
  requests_.cancelAll();
  stopLoading();
  Tab& left = shownTab();
  // A first page that never came is asked for when the tab comes back; a
  // later one at the next pull.
  if (left.list.empty())
    left.loaded = false;
  else
    stepPageBack(isActivatedState_);
}

void GetRecordsController::stepPageBack(bool activated) {
  // A refused or failed page is asked for again at the next pull.
  Tab& tab = activated ? activated_ : inactive_;
  // refresh raised the page before sending. If page 3 fails, the tab returns to 2 and the next
  // pull asks for 3 again. The lower bound keeps a failed first page at 1.
  tab.page = std::max<int64_t>(1, tab.page - 1);
}

void GetRecordsController::pageRefused(bool activated, const nlohmann::json& result) {
  stepPageBack(activated);
  kit::showAlertOr(service::textValue(result), "获取失败!");
  showNoData(true);
}

// Fills the tab that asked, whichever is shown. No total is read from the answer: the end is
// noticed when a page comes back empty or without a list, and hasMore then stops refresh from
// asking further.
void GetRecordsController::pageArrived(bool activated, const nlohmann::json& result) {
  Tab& tab = activated ? activated_ : inactive_;
  const auto& list = service::member(result, "list");
  if (list.is_array() && !list.empty()) {
    for (const auto& item : list) tab.list.push_back(GetInfoModel::newModel(item));
    myTable()->reloadData();
    placeFooter();
    showNoData(false);
    tab.hasMore = true;
  } else {
    tab.hasMore = false;
    setHasMore(false);
    showNoDataIfEmpty();
    placeFooter();
  }
}

void GetRecordsController::transInfoToModel(const nlohmann::json& list) {
  for (const auto& item : list) shownTab().list.push_back(GetInfoModel::newModel(item));
}

// The page goes up before the request because getGetInformation reads it from the tab;
// stepPageBack undoes this if the page does not come.
void GetRecordsController::refresh() {
  Tab& tab = shownTab();
  if (!tab.hasMore) return;
  ++tab.page;
  getGetInformation();
}

// Gives the row at which the footer stands. n is the number of whole rows that fit under the
// table's top: were it 4, two records would give 5, which puts the footer below the visible part,
// while 4 records give 4 and 9 give 9.
int64_t GetRecordsController::tableViewBottomLocation(const platform::ui::TableView& table) const {
  const double H = platform::ui::Screen::main().bounds().height();
  const auto n = static_cast<int64_t>(std::floor((H - 64 - table.frame().y()) / kFooterRowHeight));
  const auto count = static_cast<int64_t>(shownTab().list.size());
  return count < n ? n + 1 : count;
}

void GetRecordsController::scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) {
  // The base class sees the drag as well, so its call has to stay; the drop-down is closed in
  // addition, as it would not move along with the rows.
  DragRefreshListController::scrollViewWillBeginDragging(scrollView);
  tapWork();
}

int GetRecordsController::numberOfSectionsInTableView(platform::ui::TableView&) {
  // Each record is a section with a single row, so path.section is the index into the list, and
  // the gaps between the cards can come from the section headers.
  return static_cast<int>(shownTab().list.size());
}

int GetRecordsController::numberOfRowsInSection(platform::ui::TableView&, int) {
  return 1;
}

platform::ui::TableViewCellPtr GetRecordsController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = table.dequeueReusableCell(kGetCellId);
  if (!cell) {
    cell = makeGetCell(table.bounds().width());
    // The lines are drawn once for a new cell at the table's current width and stay with it when
    // it is reused.
    auto background = std::make_shared<platform::ui::ImageView>(
        customerLandLineBgSize({table.bounds().width(), kRowHeight}));
    background->layer().setCornerRadius(3.5);
    background->layer().setBorderWidth(0.5);
    background->layer().setBorderColor(Color_Process::colorWithHexString("#878b80"));
    cell->setBackgroundView(background);
  }
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  const auto& list = shownTab().list;
  // A section outside the list returns the cell as it stands instead of reading past the end of
  // the vector.
  if (path.section < 0 || path.section >= static_cast<int>(list.size())) return cell;
  const auto& record = list[path.section];
  const Color orange = Color_Process::colorWithHexString("#d66c0e");
  const Color grey = Color_Process::colorWithHexString("#878b80");
  // Writes text and colour into the label with that tag and does nothing if there is none. All
  // five labels are set for each record, with empty text where a value is missing, so that a
  // reused cell shows nothing of its former record. Tags 1 and 4 depend on the tab: activation
  // name and time, or recipient and expiry.
  auto set = [&cell](int tag, const std::string& text, const Color& colour) {
    if (auto label =
            std::dynamic_pointer_cast<platform::ui::Label>(cell->contentView()->viewWithTag(tag))) {
      label->setText(text);
      label->setTextColor(colour);
    }
  };
  set(5, cardGiven(record), Color_Process::colorWithHexString("#5b5f55"));
  set(1, (isActivatedState_ ? record.GetActionName : record.GetSendToName).value_or(""), orange);
  set(2, record.GetSendToPhone.value_or(""), orange);
  set(3, record.GetSendTime, grey);
  set(4, isActivatedState_ ? record.GetActionTime : record.GetEndTime.value_or(""), grey);
  return cell;
}

std::optional<double> GetRecordsController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return kRowHeight;
}

std::optional<double> GetRecordsController::heightForHeaderInSection(platform::ui::TableView&,
                                                                     int section) {
  // No gap above the first card and 10 points before each later one: three records have 20 points
  // of gaps in all.
  return section == 0 ? 0 : 10;
}

platform::ui::ViewPtr GetRecordsController::viewForHeaderInSection(platform::ui::TableView&, int) {
  auto header = std::make_shared<platform::ui::View>();
  header->setBackgroundColor(Color::clearColor());
  return header;
}
