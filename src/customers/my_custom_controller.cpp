/*
 * Shows two paged lists of people, the recommended and the online customers, as tabs over one
 * table, with a second table for search hits. Each tab has its own rows, page number, total and
 * requests, while the table, the footer, the "has more" state and the empty label are shared; code
 * that touches the shared parts therefore checks buttonTag_ first in many places. Answers go from
 * send through listArrived to transInfoToModel, which appends rows. recordAt turns a row into a
 * record for drawing and tapping, and a tap opens the detail or hands the record to the delegate.
 */
#include "customers/my_custom_controller.h"

#include <cmath>

#include "customers/account_detail_view_controller.h"
#include "customers/customer_search.h"
#include "kit/alerts.h"
#include "kit/bar_button_item_create.h"
#include "kit/color_process.h"
#include "kit/empty_state.h"
#include "kit/uiimage_image.h"
#include "kit/weak_action.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;

namespace {

// These values are what buttonTag_ holds, what the strip reports for a press, and what send passes
// as the part of the screen a request belongs to.
constexpr int64_t kRecommendedTab = 1;
constexpr int64_t kCustomersTab = 2;

// An absent text and an empty one count alike, so fill falls back in the same way for both.
bool empty(const std::optional<std::string>& text) {
  return !text || text->empty();
}

}  // namespace

// ---- Cell

std::shared_ptr<MyCustomCell> MyCustomCell::loadSelfFromNib() {
  // The identifier has to be the one cellForRowAtIndexPath dequeues with, or no cell would be
  // reused.
  auto cell = std::make_shared<MyCustomCell>("customcellId");
  const double width = platform::ui::Screen::main().bounds().width();
  auto line = std::make_shared<platform::ui::ImageView>(
      drawLineBgSize(platform::ui::Size{width, 4}, Color_Process::colorWithHexString("#b1b1b1")));
  // The line takes the last point of the row's height, at the bottom edge.
  line->setFrame(Rect(0, MyCustomController::kRowHeight - 1, width, 1));
  cell->addSubview(line);
  return cell;
}

MyCustomCell::MyCustomCell(std::string reuseIdentifier)
    : TableViewCell(platform::ui::TableViewCellStyle::Default, std::move(reuseIdentifier)) {
  name_ = std::make_shared<platform::ui::Label>(Rect(15, 0, 200, 43));
  name_->setOutletName("name");
  nameSuffix_ = std::make_shared<platform::ui::Label>(Rect(15, 0, 120, 43));
  birthday_ = std::make_shared<platform::ui::Label>(Rect(200, 0, 90, 43));
  birthday_->setOutletName("birthday");
  birthday_->setFont(platform::ui::Font::systemFont(13));
  birthday_->setTextColor(Color_Process::colorWithHexString("#878b80"));
  for (const auto& l : {name_, nameSuffix_, birthday_}) contentView()->addSubview(l);
}

// The mobile number leads and the name follows in brackets: "138" and "王芳" read "138(王芳)". Without
// a number the name moves to the front and the suffix stays empty; without either, both labels are
// empty.
void MyCustomCell::fill(const std::optional<std::string>& mobile,
                        const std::optional<std::string>& name,
                        const std::optional<std::string>& birthday) {
  const auto orange = Color_Process::colorWithHexString("#d46d19");
  name_->setFont(platform::ui::Font::systemFont(17));
  name_->setTextColor(orange);
  nameSuffix_->setFont(platform::ui::Font::systemFont(13));
  nameSuffix_->setTextColor(Color_Process::colorWithHexString("#878b80"));
  name_->setText(!empty(mobile) ? *mobile : !empty(name) ? *name : "");
  nameSuffix_->setText(!empty(mobile) && !empty(name) ? "(" + *name + ")" : "");
  // The font has to be set before this, since the width is measured with it. The suffix starts
  // where the text ends: a width of 100 puts it at x = 115.
  const double nameWidth = platform::ui::measureText(name_->text(), name_->font()).width;
  name_->setFrame(Rect(15, 0, nameWidth, 43));
  nameSuffix_->setFrame(Rect(15 + nameWidth, 0, 150, 43));
  birthday_->setText(birthday.value_or(""));
  // Set anew on each fill in both directions, because a reused cell still has the hidden labels of
  // the record it showed before.
  for (const auto& l : {name_, nameSuffix_, birthday_}) l->setHidden(l->text().empty());
}

std::string MyCustomCell::nameLine() const {
  return name_->text() + nameSuffix_->text();
}

void MyCustomCell::initlizeControlsWithContent(const CustomModel& c) {
  // customUserName stands in the place of the mobile number here, as it does in the search and in
  // the detail's phone.
  fill(c.customUserName, c.customRealName, c.customerBirthday);
}

void MyCustomCell::initlizeControlsWithRecommender(const RecommenderModel& p) {
  fill(p.recommenderPhone, p.recommenderName, p.recommenderBirthday);
}

// ---- Screen

MyCustomController::~MyCustomController() {
  // The field is a subview of the navigation bar, not of this screen's view, so it would stay on
  // the bar after the screen is gone.
  if (searchField_) searchField_->removeFromSuperview();
}

void MyCustomController::viewDidLoad() {
  DragRefreshListController::viewDidLoad();
  setEdgesForExtendedLayout(platform::ui::kRectEdgeNone);
  setTitle("我的客户");
  const auto screen = platform::ui::Screen::main().bounds();
  auto self = sharedAs<MyCustomController>();
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  auto back = platform::ui::Image::named("custom_title_back_ios7");
  navigationItem()->setLeftBarButtonItem(UIBarButtonItemCreate::BarButtonItemWithImage(
      back, nullptr, back ? back->size() : platform::ui::Size{30, 30}, 3,
      weakAction(self, &MyCustomController::backController)));
  auto searchImage = platform::ui::Image::named("search_img.png");
  navigationItem()->setRightBarButtonItem(UIBarButtonItemCreate::BarButtonItemWithImage(
      searchImage, nullptr, searchImage ? searchImage->size() : platform::ui::Size{30, 30}, 3,
      weakAction(self, &MyCustomController::showSearchField)));
  // Loading the view sets the mode in which a tap opens the detail, so setShowState("no") has to
  // come after it to hold.
  isNeedShow_ = true;

  searchField_ = std::make_shared<platform::ui::TextField>(Rect(13, 15, 150, 30));
  searchField_->setHidden(true);
  searchField_->setBackgroundColor(platform::ui::Color::whiteColor());
  searchField_->layer().setCornerRadius(15);
  searchField_->setTextColor(Color_Process::colorWithHexString("#878b80"));
  searchField_->setFont(platform::ui::Font::systemFont(14));
  searchField_->setPlaceholder("请输入搜索关键字");
  searchField_->setReturnKeyType(platform::ui::ReturnKeyType::Done);
  searchField_->setDelegate(std::weak_ptr<platform::ui::TextFieldDelegate>(self));
  // An empty view 10 points wide serves as the inset between the field's rounded edge and its
  // text.
  searchField_->setLeftView(std::make_shared<platform::ui::View>(Rect(0, 0, 10, 40)));
  searchField_->setLeftViewMode(platform::ui::TextFieldViewMode::Always);
  searchField_->setOutletName("searchField");
  // The screen owns the field and the field this handler, so the handler holds the screen weakly
  // to avoid a circle of owners.
  std::weak_ptr<MyCustomController> weak = self;
  searchField_->addAction(platform::ui::kControlEventEditingChanged,
                          [weak](platform::ui::Control& c) {
                            auto screen = weak.lock();
                            auto* field = dynamic_cast<platform::ui::TextField*>(&c);
                            if (screen && field) screen->findOutSpecifiedCustomer(*field);
                          });
  if (auto nav = navigationController()) {
    auto bar = nav->navigationBar();
    bar->addSubview(searchField_);
    // The centre is worked out from the bar's frame: a bar at x 0, y 20, 320 wide and 44 high
    // gives x = 160 and y = 20 + 22 - 23 = 19.
    const auto f = bar->frame();
    searchField_->setCenter(
        platform::ui::Point(f.x() + f.width() / 2, f.y() + f.height() / 2 - 23));
  }

  strip_ = CustomerView::make(Rect(0, 0, screen.width(), kStripHeight), {"我推荐的人", "我的客户"});
  strip_->setDelegate(std::weak_ptr<CustomerDelegate>(self));
  strip_->setClipsToBounds(true);
  view()->addSubview(strip_);
  // The tag is set before the tables exist because row counts and records are looked up by it.
  buttonTag_ = kRecommendedTab;

  const double height = screen.height() - 64;
  // Both tables get the same frame and the same data source and delegate, one lying over the
  // other. What they show is told apart by whether searchTable_ is hidden, not by which table
  // asks.
  auto makeTable = [&] {
    auto table =
        std::make_shared<TableView>(Rect(0, kStripHeight, screen.width(), height - kStripHeight));
    table->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
    table->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
    table->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
    table->setBounces(true);
    view()->addSubview(table);
    return table;
  };
  setMyTable(makeTable());
  myTable()->setOutletName("myTable");
  searchTable_ = makeTable();
  searchTable_->setOutletName("searchTable");
  searchTable_->setHidden(true);
  // Each tab keeps where the person left its list.
  showList(static_cast<int>(buttonTag_));
  // Both lists are asked for at once, so an answer may arrive for the tab that is not showing;
  // listArrived allows for that.
  getCustomerList();
  getRecommenderList();
}

void MyCustomController::viewWillAppear(bool animated) {
  DragRefreshListController::viewWillAppear(animated);
  // viewWillDisappear hides the field but keeps its text, so on coming back from a detail a search
  // in progress gets its field again.
  if (searchField_ && !searchField_->text().empty()) showField();
}

// The field takes the title's place in the bar while it shows: the title
// is not drawn under (or, once the bar has shown another screen, over) it.
void MyCustomController::showField() {
  // An empty view as title view keeps the title text from being drawn; viewWillDisappear sets it
  // back to null.
  navigationItem()->setTitleView(std::make_shared<platform::ui::View>());
  searchField_->setHidden(false);
  if (auto bar = searchField_->superview()) bar->bringSubviewToFront(searchField_);
}

void MyCustomController::viewWillDisappear(bool animated) {
  DragRefreshListController::viewWillDisappear(animated);
  if (!searchField_) return;
  searchField_->setHidden(true);
  searchField_->resignFirstResponder();
  navigationItem()->setTitleView(nullptr);
  // Off the bar once the screen has left the stack.
  auto nav = navigationController();
  // A pushed detail leaves this screen on the stack, and the field only stays hidden on the bar
  // for the return. After a pop, or without a navigation controller, it is taken off for good.
  bool onStack = false;
  if (nav) {
    for (const auto& screen : nav->viewControllers()) onStack |= screen.get() == this;
  }
  if (!onStack || !nav) searchField_->removeFromSuperview();
}

void MyCustomController::backController(platform::ui::Control&) {
  if (searchField_) searchField_->removeFromSuperview();
  if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
}

void MyCustomController::setShowState(const std::string& state) {
  // Any other text leaves the mode as it is.
  if (state == "yes") isNeedShow_ = true;
  if (state == "no") isNeedShow_ = false;
}

void MyCustomController::send(const std::string& code, int64_t pageNo, bool customers,
                              const std::string& overlayText) {
  // A tab's first page makes the tab: without it, the failure state says
  // why over that tab's list and asks for the page again.
  const bool firstPage = (customers ? dataArr_.empty() : dataRecommendArr_.empty()) && pageNo == 1;
  (customers ? customerRequests_ : recommendedRequests_)
      .send(code, {{"pageNo", std::to_string(pageNo)}},
            {.overlayText = overlayText,
             .definesScreen = firstPage,
             .retry =
                 [this, customers] {
                   if (customers) {
                     currentPageNo_ = 1;
                     getCustomerList();
                   } else {
                     currentRecommendPageNo_ = 1;
                     getRecommenderList();
                   }
                 },
             .part = static_cast<int>(customers ? kCustomersTab : kRecommendedTab)},
            {.success = [this, customers](
                            const nlohmann::json& result) { listArrived(customers, result); },
             .refusal = [this, customers](
                            const nlohmann::json& message) { listRefused(customers, message); },
             .failure =
                 [this, customers, pageNo] {
                   // The page is asked again at the next pull-up.
                   auto& page = customers ? currentPageNo_ : currentRecommendPageNo_;
                   // refresh raises the page before it asks, so a failed page 3 goes back to 2 and
                   // the next pull-up asks for 3 again. The comparison leaves the number alone if
                   // it has moved on since this request was sent.
                   if (pageNo > 1 && page == pageNo) --page;
                   stopLoading();
                 }});
}

void MyCustomController::getCustomerList() {
  // The page is read when the call is made, so callers set currentPageNo_ first: refresh raises
  // it, the retry puts it back to 1.
  send(service::codes::kOnlineCustomers, currentPageNo_, true);
}

void MyCustomController::getRecommenderList() {
  send(service::codes::kRecommendedPeople, currentRecommendPageNo_, false, "获取中,请稍候");
}

void MyCustomController::listRefused(bool customers, const nlohmann::json& message) {
  auto& page = customers ? currentPageNo_ : currentRecommendPageNo_;
  if (page > 1) --page;  // asked again at the next pull-up
  setHasMore(false);
  stopLoading();
  showEmptyLabel();
  // The alert takes the server's own text, with "获取失败!" as the fallback.
  kit::showAlertOr(service::textValue(message), "获取失败!");
}

void MyCustomController::listArrived(bool customers, const nlohmann::json& result) {
  // The rows and total of an answer are stored whichever tab is showing. The empty label and the
  // end of paging belong to the visible tab, so for these the tab is compared with buttonTag_.
  const int64_t tab = customers ? kCustomersTab : kRecommendedTab;
  (customers ? customersCame_ : recommendedCame_) = true;
  // Rows that come (after a retry, say) are not left under the empty label.
  if (buttonTag_ == tab) removeEmptyLabels();
  auto& total = customers ? dataTotalCount_ : dataRecommendTotalCount_;
  total = service::integerValue(service::member(result, "totalCount"));
  stopLoading();
  const auto& people = service::member(result, "customerList");
  if (people.is_array() && !people.empty()) {
    transInfoToModel(people, customers);
  } else if (buttonTag_ == tab) {
    setHasMore(false);
    stopLoading();
    // An empty page after earlier rows only ends the paging; the label and the hidden footer are
    // for a list that has no rows at all.
    if ((customers ? dataArr_.size() : dataRecommendArr_.size()) == 0) {
      showEmptyLabel();
      if (refreshFooterView()) refreshFooterView()->setHidden(true);
    }
  }
  // Counted after the new rows are in. With a total of 25, a first page of 20 leaves paging on,
  // and 5 more make 25 >= 25 and end it. A list with no rows was dealt with above.
  const size_t count = customers ? dataArr_.size() : dataRecommendArr_.size();
  if (count > 0 && static_cast<int64_t>(count) >= total && buttonTag_ == tab) {
    setHasMore(false);
    stopLoading();
  }
}

// Rows are appended in the answer's order, with no clearing and no check for duplicates, so a page
// must be asked for again only when its rows did not arrive.
void MyCustomController::transInfoToModel(const nlohmann::json& people, bool isCutomerInfo) {
  if (!people.is_array() || people.empty()) {
    if (refreshFooterView()) refreshFooterView()->setHidden(true);
    return;
  }
  for (const auto& entry : people) {
    if (isCutomerInfo)
      dataArr_.push_back(CustomModel::fromAnswer(entry));
    else
      dataRecommendArr_.push_back(RecommenderModel::fromAnswer(entry));
  }
  // The table reads the visible tab's rows, so after an answer for the other tab this redraws what
  // was there, and the footer is placed by the visible tab's count too.
  myTable()->reloadData();
  addPullToRefreshFooterCellNumber(tableViewBottomLocation(*myTable()), kRowHeight);
}

// Counts the visible tab's loaded rows, even while search hits are showing.
size_t MyCustomController::currentCount() const {
  return buttonTag_ == kRecommendedTab ? dataRecommendArr_.size() : dataArr_.size();
}

int64_t MyCustomController::tableViewBottomLocation(const TableView& table) const {
  const double screenHeight = platform::ui::Screen::main().bounds().height();
  // The number of whole rows that fit below the table's top edge; the 64 is the same height
  // viewDidLoad takes off the screen.
  const auto fit =
      static_cast<int64_t>(std::floor((screenHeight - 64 - table.frame().y()) / kRowHeight));
  // A list that fills the table no further than its last whole row keeps
  // the footer below the visible part, never peeking under its last row.
  const auto n = static_cast<int64_t>(currentCount());
  // The result is a number of rows, not points. If 9 rows fit, any count up to 9 gives 10, just
  // past the visible part, while 12 rows give 12, right after the last one.
  return n > fit ? n : fit + 1;
}

void MyCustomController::refresh() {
  // Nothing pages while search results show: the loading state ends at once.
  if (!searchTable_->isHidden()) return stopLoading();
  if (buttonTag_ == kRecommendedTab) {
    // The page goes up before the request, so the ways a request can end without rows (refusal,
    // failure, a change of tab) each take it down again.
    ++currentRecommendPageNo_;
    getRecommenderList();
  } else {
    ++currentPageNo_;
    getCustomerList();
  }
}

void MyCustomController::endTabsWork(int64_t tab) {
  const bool customers = tab == kCustomersTab;
  auto& requests = customers ? customerRequests_ : recommendedRequests_;
  // With nothing under way the page number stands for rows already received and must not go down.
  if (requests.outstanding() == 0) return;
  requests.cancelAll();
  // A later page is asked again at the next pull-up; a first page when the
  // tab comes back.
  auto& page = customers ? currentPageNo_ : currentRecommendPageNo_;
  // A cancelled page 3 puts the number back to 2, so the next refresh asks for 3. Page 1 cannot go
  // lower, as refresh would then skip to page 2, so a flag notes that the tab has still to be
  // asked.
  if (page > 1)
    --page;
  else
    (customers ? customersUnasked_ : recommendedUnasked_) = true;
  stopLoading();
}

void MyCustomController::OnclickCustomerTag(int64_t tag) {
  // Runs while buttonTag_ still names the tab being left. Pressing the tab that is already showing
  // cancels nothing.
  if (tag != buttonTag_) endTabsWork(buttonTag_);
  buttonTag_ = tag;
  // Hits belong to the tab they were searched in, so they are dropped before the tables reload.
  searchedDataArr_.clear();
  myTable()->reloadData();
  searchTable_->reloadData();
  // The "has more" state is shared, so it is worked out again from the new tab's own rows and
  // total: 20 of 25 allows paging, 25 of 25 does not.
  if (tag == kRecommendedTab)
    setHasMore(static_cast<int64_t>(dataRecommendArr_.size()) < dataRecommendTotalCount_);
  else
    setHasMore(static_cast<int64_t>(dataArr_.size()) < dataTotalCount_);
  addPullToRefreshFooterCellNumber(tableViewBottomLocation(*myTable()), kRowHeight);
  showList(static_cast<int>(tag));
  removeEmptyLabels();
  auto& unasked = tag == kCustomersTab ? customersUnasked_ : recommendedUnasked_;
  // The flag is cleared before asking, so one cancelled first page leads to one new request. The
  // return skips the empty label while that request is under way.
  if (unasked && currentCount() == 0) {
    unasked = false;
    return tag == kCustomersTab ? getCustomerList() : getRecommenderList();
  }
  // A list that failed says why in its failure state, one not yet come
  // says nothing: only an answer makes a list empty.
  const bool came = tag == kCustomersTab ? customersCame_ : recommendedCame_;
  if (came && currentCount() == 0) showEmptyLabel();
}

void MyCustomController::showEmptyLabel(const std::string& text) {
  // One label for both lists: two refused lists say it once, never printed
  // over each other; it shows as the kit's empty states do.
  if (!emptyLabel_) {
    // The label is made on first use and starts hidden; the kit call below is what shows it. Later
    // calls change only its text.
    emptyLabel_ = std::make_shared<platform::ui::Label>(view()->bounds());
    emptyLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
    emptyLabel_->setBackgroundColor(platform::ui::Color::clearColor());
    emptyLabel_->setTextColor(Color_Process::colorWithHexString("#878b80"));
    emptyLabel_->setTag(kEmptyLabelTag);
    emptyLabel_->setHidden(true);
    view()->addSubview(emptyLabel_);
  }
  emptyLabel_->setText(text);
  kit::showEmptyState(*this, emptyLabel_, true);
}

void MyCustomController::removeEmptyLabels() {
  // Before the first showEmptyLabel there is no label, and nothing to do.
  if (emptyLabel_) kit::showEmptyState(*this, emptyLabel_, false);
}

bool MyCustomController::showsEmptyLabel() const {
  return emptyLabel_ && emptyLabel_->isVisibleOnScreen();
}

void MyCustomController::showSearchField(platform::ui::Control&) {
  // The first press only brings the field up; with the field showing, a press puts the keyboard
  // away and searches.
  if (searchField_->isHidden()) return showField();
  searchField_->resignFirstResponder();
  findOutSpecifiedCustomer(*searchField_);
}

bool MyCustomController::textFieldShouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  findOutSpecifiedCustomer(field);
  return true;
}

// Runs on every edit as well as on the return key and the search button, so each run starts from
// scratch: the label goes first and the hits are gathered anew. Only rows already loaded are
// searched; the server is not asked.
void MyCustomController::findOutSpecifiedCustomer(platform::ui::TextField& field) {
  const std::string text = field.text();
  removeEmptyLabels();
  if (text.empty()) {
    // The search table has to be hidden before the reload, because the row count is taken from the
    // hits as long as it shows.
    searchTable_->setHidden(true);
    myTable()->setHidden(false);
    myTable()->reloadData();
    if (currentCount() == 0) showEmptyLabel();
    return;
  }
  searchedDataArr_.clear();
  // The two kinds of record name their fields differently, so each tab passes its own name and
  // mobile to the same answersSearch.
  if (buttonTag_ == kCustomersTab) {
    for (const auto& c : dataArr_)
      if (answersSearch(c->customRealName, c->customUserName, text)) searchedDataArr_.push_back(c);
  } else {
    for (const auto& p : dataRecommendArr_)
      if (answersSearch(p->recommenderName, p->recommenderPhone, text))
        searchedDataArr_.push_back(p);
  }
  // A search that finds nobody says so: the list is not what it found.
  searchTable_->setHidden(false);
  myTable()->setHidden(true);
  // Reloaded only after it is visible: while it is hidden, numberOfRowsInSection would answer with
  // the tab's rows instead of the hits.
  searchTable_->reloadData();
  if (searchedDataArr_.empty()) showEmptyLabel(kNoHitText);
}

// Drawing and tapping both find their record here, so a tapped row is the one shown. The hits come
// before the tabs, in the same order as in numberOfRowsInSection, and a row outside the list gives
// null rather than an error.
std::shared_ptr<MyCustomRecord> MyCustomController::recordAt(int row) const {
  if (row < 0) return nullptr;
  const auto i = static_cast<size_t>(row);
  if (!searchTable_->isHidden()) return i < searchedDataArr_.size() ? searchedDataArr_[i] : nullptr;
  if (buttonTag_ == kRecommendedTab)
    return i < dataRecommendArr_.size() ? dataRecommendArr_[i] : nullptr;
  return i < dataArr_.size() ? dataArr_[i] : nullptr;
}

int MyCustomController::numberOfRowsInSection(TableView&, int) {
  if (!searchTable_->isHidden()) return static_cast<int>(searchedDataArr_.size());
  return static_cast<int>(currentCount());
}

std::optional<double> MyCustomController::heightForRowAtIndexPath(TableView&, const IndexPath&) {
  return kRowHeight;
}

std::optional<double> MyCustomController::heightForHeaderInSection(TableView&, int) {
  return 0.0;
}

platform::ui::TableViewCellPtr MyCustomController::cellForRowAtIndexPath(TableView& table,
                                                                         const IndexPath& path) {
  // An empty queue gives a null cell, which the cast passes on, and a new one is built.
  auto cell = std::dynamic_pointer_cast<MyCustomCell>(table.dequeueReusableCell("customcellId"));
  if (!cell) cell = MyCustomCell::loadSelfFromNib();
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  auto record = recordAt(path.row);
  // The record's actual type decides how the cell is filled, not the tab, so hits of either kind
  // work too. For a null record both casts give null and the cell is left unfilled.
  if (auto c = std::dynamic_pointer_cast<CustomModel>(record))
    cell->initlizeControlsWithContent(*c);
  if (auto p = std::dynamic_pointer_cast<RecommenderModel>(record))
    cell->initlizeControlsWithRecommender(*p);
  return cell;
}

void MyCustomController::didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
  auto record = recordAt(path.row);
  if (!record) return;
  auto nav = navigationController();
  // In this mode the screen serves as a picker: the delegate, if it still exists, gets the record
  // before the screen is popped, and no detail is made.
  if (!isNeedShow_) {
    if (auto delegate = delegate_.lock()) delegate->oneCustomerDidSelected(record);
    if (nav) nav->popViewControllerAnimated(true);
    return;
  }
  auto detail = std::make_shared<AccountDetailViewController>();
  auto person = Old_Prospective_CuModel::model();
  if (auto p = std::dynamic_pointer_cast<RecommenderModel>(record)) {
    // The server code has to fit the kind of record, as the id is a recommender's in this branch
    // and a customer's in the other. An absent id becomes 0.
    detail->setServerCode(service::codes::kRecommendedPolicies);
    detail->setUserId(std::stoll(p->recommenderId.value_or("0")));
    person->name = p->recommenderName;
    person->gender = p->recommenderSex;
    person->phone = p->recommenderPhone;
    person->birthday = p->recommenderBirthday;
  } else if (auto c = std::dynamic_pointer_cast<CustomModel>(record)) {
    detail->setServerCode(service::codes::kOnlineCustomerPolicies);
    detail->setUserId(std::stoll(c->customerId.value_or("0")));
    person->name = c->customRealName;
    person->gender = c->customSex;
    person->phone = c->customUserName;
    person->birthday = c->customerBirthday;
  }
  detail->setParamModel(person);
  if (nav) nav->pushViewController(detail, true);
  // The request comes after code, id and person are set, and after the push.
  detail->requestCustomerInfo();
}
