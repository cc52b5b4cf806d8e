/*
 * Runs the customer book: three lists (old customers, prospects, campaign targets), one table on
 * show at a time under a strip of tabs. Old customers and prospects start from the local cache,
 * and a server request fills a list that is empty or being refreshed; the targets come from the
 * server alone. Either way the rows are grouped by letter and pass through show, which swaps a
 * table's list, sections and letters together. Search results have a fourth table that goes
 * through the same path. Slow work runs in the background and comes back through weak pointers,
 * while flags such as needNetFet, oldUnfilled_ and waitingForIndexes_ decide whether a fetch or a
 * cache read is still due.
 */
#include "customers/revision_my_customer_controller.h"

#include <algorithm>

#include "customers/customer_book_list.h"
#include "customers/customer_search.h"
#include "customers/my_custom_controller.h"
#include "customers/revision_add_customer_controller.h"
#include "customers/revision_select_view.h"
#include "customers/revison_detail_customer_controller.h"
#include "customers/sort_group.h"
#include "kit/alerts.h"
#include "kit/bar_button_item_create.h"
#include "kit/color_process.h"
#include "kit/screen_request.h"
#include "kit/tip_view.h"
#include "kit/weak_action.h"
#include "platform/foundation/background.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/text_pieces.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/data/data_base_shared_instance.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

using platform::ui::Rect;

namespace {

// Each code plays two parts: sent as text it names the list request, and tableOfCode turns it back
// into the table that the answer belongs to. Tabs have numbers of their own, so a tab must be
// translated before a request is made.
constexpr int64_t kOldCode = 5074;
constexpr int64_t kProspectCode = 5075;
constexpr int64_t kTargetCode = 5089;
constexpr double kDeletionToastDistance = 100;
// About a frame: what the first frame does not show is read after it.
constexpr double kAfterFirstFrame = 0.02;

}  // namespace

// observing_ is set in viewDidLoad, so a controller whose view was never loaded has nothing to
// take back.
Revision_MyCustomerController::~Revision_MyCustomerController() {
  if (observing_) platform::NotificationCenter::defaultCenter().removeObserver(this);
}

std::vector<std::string> Revision_MyCustomerController::fixedIndexArr() {
  return customerBookLetters();
}

CustomerRecords Revision_MyCustomerController::models(const nlohmann::json& customers) {
  return customerRecordsOf(customers);
}

// The list is moved out of the table and comes back as grouped.list through show. Callers
// therefore put the rows in listDataArr first and call this after each change, or the sections
// would still describe the old rows.
void Revision_MyCustomerController::regroup(Revision_CustomerTable& table) {
  show(table, groupCustomers(std::move(table.listDataArr)));
}

// The list, the sections and the letters must all be replaced before reloadData, since the table
// would otherwise draw rows from one grouping under the letters of another.
void Revision_MyCustomerController::show(Revision_CustomerTable& table, GroupedCustomers grouped) {
  constexpr size_t kLongList = 1000;
  // The replaced rows are kept in one shared holder so that a background task can share them. The
  // test below counts the old list: with 1001 rows the task is posted, with 1000 they are simply
  // released when this returns.
  auto old = std::make_shared<std::pair<CustomerRecords, CustomerSections>>(
      std::exchange(table.listDataArr, std::move(grouped.list)),
      std::exchange(table.listDataDic, std::move(grouped.sections)));
  table.indexArr = std::move(grouped.letters);
  table.reloadData();
  // Freeing a long list takes about as long as building it did.
  if (old->first.size() > kLongList) platform::runInBackground([old] {});
}

// The table starts under the strip and loses the strip's height from its own, so its bottom edge
// stays 64 above the screen's. The delegate is passed as a weak pointer, so the table does not
// keep the controller that owns it alive.
std::shared_ptr<Revision_CustomerTable> Revision_MyCustomerController::makeTable(bool canDelete) {
  const auto screen = platform::ui::Screen::main().bounds();
  auto table = Revision_CustomerTable::make(
      Rect(0, kStripHeight, screen.width(), screen.height() - 64 - kStripHeight));
  table->canDelete = canDelete;
  // The full set of letters stands in until show replaces it with the letters of the real groups.
  table->indexArr = fixedIndexArr();
  table->RC_delegate =
      std::weak_ptr<Revision_CustomerTableDelegate>(sharedAs<Revision_MyCustomerController>());
  return table;
}

// The order matters: the tables must exist before readCache fills them, and the cache must be read
// before the test for an empty old list decides on a request. Of the three tables just the old
// customers' is attached here; the others join the view when their tab or their answer brings them
// up.
void Revision_MyCustomerController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("我的客户");
  const auto screen = platform::ui::Screen::main().bounds();
  auto root = view();
  auto self = sharedAs<Revision_MyCustomerController>();

  RmObj_ = Revision_SelectView::initWithFrame(Rect(0, 0, screen.width(), kStripHeight),
                                              {"老客户", "准客户", "开门红目标客户"});
  RmObj_->setDelegate(std::weak_ptr<CustomerDelegate>(self));
  RmObj_->setClipsToBounds(true);
  RmObj_->setOutletName("RmObj");
  root->addSubview(RmObj_);

  oldCustomerT_ = makeTable(false);
  oldCustomerT_->setOutletName("oldCustomerT");
  root->addSubview(oldCustomerT_);
  NCustomerT_ = makeTable(true);
  NCustomerT_->setOutletName("NCustomerT");
  // A cache written before the book's indexes were kept has them built off
  // the main thread first: the book shows its wait, and reads the cache
  // once they are in.
  waitingForIndexes_ = !DataBaseSharedInstance::sharedInstance().bookReady();
  // While the indexes are being built nothing is read here; bookIndexed does the reading later.
  if (!waitingForIndexes_) readCache();

  goalCustomerT_ = makeTable(false);
  goalCustomerT_->setOutletName("goalCustomerT");
  root->bringSubviewToFront(oldCustomerT_);

  // The button is only built here. showAddItem puts it in the navigation bar when the prospects
  // tab opens and takes it out for the other tabs. Without the image it falls back to a size of 30
  // by 30.
  auto addImage = platform::ui::Image::named("homePage_add.png");
  addItem_ = UIBarButtonItemCreate::BarButtonItemWithImage(
      addImage, nullptr, addImage ? addImage->size() : platform::ui::Size(30, 30), 3,
      weakAction(self, &Revision_MyCustomerController::chooseWayNew));

  // In this mode the screen serves to pick a target customer: the strip and the other two lists
  // are hidden, and the target table moves up to 0 to take the strip's place. The strip's index is
  // still set, because refreshList and RC_table read the current tab from it.
  if (needReturnInfo_) {
    RmObj_->setHidden(true);
    oldCustomerT_->setHidden(true);
    NCustomerT_->setHidden(true);
    RmObj_->setCurrentIndex(kTargetTab);
    goalCustomerT_->setFrame(Rect(0, 0, screen.width(), screen.height() - 64));
    goalCustomerT_->setHidden(false);
    getCustomerListType(kTargetCode);
  }
  // An empty cache means the old customers have to come from the server. While the indexes are
  // awaited the list is empty for another reason, so bookIndexed makes this decision once the
  // cache has been read.
  if (!waitingForIndexes_ && oldCustomerT_->listDataArr.empty() && !needReturnInfo_)
    getCustomerListType(kOldCode);

  observing_ = true;
  std::weak_ptr<Revision_MyCustomerController> weak = self;
  // The handler captures a weak pointer, so the registration does not keep the screen alive and a
  // late notification finds nothing to call.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kAddedNotification, [weak](const platform::Notification& notification) {
        if (auto screen = weak.lock()) screen->hanlderNotification(notification);
      });
  if (waitingForIndexes_) {
    platform::NotificationCenter::defaultCenter().addObserver(
        this, DataBaseSharedInstance::kBookChangedNotification,
        [weak](const platform::Notification&) {
          if (auto screen = weak.lock()) screen->bookIndexed();
        });
    indexWait_.start("正在获取,请稍候");
  }
}

void Revision_MyCustomerController::readCache() {
  // The first frame needs the names only: the rest of the rows is read after it.
  oldCustomerT_->listDataArr = DataBaseSharedInstance::sharedInstance().getListContentDataBaseIndex(
      DataBaseSharedInstance::kOldCustomers);
  // Marks the rows as holding names only. listArrived and transInfoToModel clear the mark when
  // full rows replace them, so the delayed fill below then leaves the server's rows alone.
  oldUnfilled_ = true;
  if (!oldCustomerT_->listDataArr.empty()) regroup(*oldCustomerT_);
  // The prospects are hidden at first: read once the first frame is out, or
  // before, when something needs them.
  std::weak_ptr<Revision_MyCustomerController> later = sharedAs<Revision_MyCustomerController>();
  platform::RunLoop::main().postAfter(kAfterFirstFrame, [later] {
    if (auto screen = later.lock()) {
      screen->fillOldCustomers();
      screen->readProspects();
    }
  });
}

// Runs on each change of the book while the screen waits, and goes on only when the indexing has
// ended. The flag is cleared first, so a further notification returns at once and readProspects,
// which refuses while it is set, can do its work.
void Revision_MyCustomerController::bookIndexed() {
  if (!waitingForIndexes_ || DataBaseSharedInstance::sharedInstance().bookIndexing()) return;
  waitingForIndexes_ = false;
  // Removed by name, so that the registration for kAddedNotification stays in force.
  platform::NotificationCenter::defaultCenter().removeObserver(
      this, DataBaseSharedInstance::kBookChangedNotification);
  indexWait_.finish();
  readCache();
  // The request is made only if the old customers are still the tab on show; for another tab,
  // OnclickCustomerTag asks when the user comes back to an empty list.
  if (oldCustomerT_->listDataArr.empty() && !needReturnInfo_ && RmObj_->currentIndex() == kOldTab)
    getCustomerListType(kOldCode);
}

// Called from the delayed task and again from a tap on a row, whichever is first; the flag makes
// the second call do nothing. The rows must still be the ones readCache loaded, in the same order.
void Revision_MyCustomerController::fillOldCustomers() {
  if (!oldUnfilled_) return;
  oldUnfilled_ = false;
  // The list keeps the cache's order (grouping reorders only the sections).
  DataBaseSharedInstance::sharedInstance().fillContent(oldCustomerT_->listDataArr,
                                                       DataBaseSharedInstance::kOldCustomers);
}

// May be called from the delayed task, a tab change or an added customer. Returning while the
// indexes are awaited leaves prospectsRead_ false, so a later call still reads the cache.
void Revision_MyCustomerController::readProspects() {
  // Read once the book's indexes are in, not while they are built.
  if (prospectsRead_ || waitingForIndexes_) return;
  // Set before the list is tested, so the cache is not consulted later even when a server answer
  // has already filled the table.
  prospectsRead_ = true;
  // An answer that came first stands: the cache is only what it held before.
  if (!NCustomerT_->listDataArr.empty()) return;
  NCustomerT_->listDataArr = DataBaseSharedInstance::sharedInstance().getContentDataBaseIndex(
      DataBaseSharedInstance::kProspectiveCustomers);
  if (!NCustomerT_->listDataArr.empty()) regroup(*NCustomerT_);
}

// The frame fixes x and the size, then the centre is moved vertically only: a bar 44 high puts it
// at 24. With x at 335 the search button starts at 301 and ends at 331, leaving 4 between the two.
void Revision_MyCustomerController::placeRefreshButton(double x) {
  if (!refreshBut_) return;
  refreshBut_->setFrame(Rect(x, 0, 30, 40));
  double barHeight = 44;
  if (auto nav = navigationController()) barHeight = nav->navigationBar()->frame().height();
  auto center = refreshBut_->center();
  refreshBut_->setCenter(platform::ui::Point(center.x, barHeight / 2 + 2));
  // The search sits left of the refresh button.
  if (searchBut_) {
    searchBut_->setFrame(Rect(x - 34, 0, 30, 40));
    searchBut_->setCenter(platform::ui::Point(searchBut_->center().x, barHeight / 2 + 2));
  }
}

// Works as a switch: the first tap builds the controls, and each tap then opens or closes the
// search, depending on whether the field is attached to a view. The controls are kept after
// closing and used again.
void Revision_MyCustomerController::openSearch(platform::ui::Control&) {
  const auto screen = platform::ui::Screen::main().bounds();
  if (!searchField_) {
    auto self = sharedAs<Revision_MyCustomerController>();
    // The older list of online-registered people keeps its own search,
    // a tap away.
    olderBut_ = std::make_shared<platform::ui::Button>(
        Rect(screen.width() - 10 - kOlderWidth, kStripHeight + 7, kOlderWidth, kSearchHeight - 14));
    olderBut_->setTitle("线上客户");
    olderBut_->setTitleColor(Color_Process::colorWithHexString("#b35900"));
    olderBut_->titleLabel()->setFont(platform::ui::Font::systemFont(13));
    olderBut_->layer().setBorderColor(Color_Process::colorWithHexString("#b35900"));
    olderBut_->layer().setBorderWidth(1);
    olderBut_->layer().setCornerRadius(4);
    olderBut_->setOutletName("olderBut");
    olderBut_->addAction(platform::ui::kControlEventTouchUpInside,
                         weakAction(self, &Revision_MyCustomerController::openOlderList));
    // The field ends 8 short of olderBut_: it starts at 10 with a width of the screen less 28 and
    // kOlderWidth, while the button starts at the screen's width less 10 and kOlderWidth.
    searchField_ = std::make_shared<platform::ui::TextField>(
        Rect(10, kStripHeight + 5, screen.width() - 28 - kOlderWidth, kSearchHeight - 10));
    searchField_->setBorderStyle(platform::ui::TextBorderStyle::RoundedRect);
    searchField_->setFont(platform::ui::Font::systemFont(15));
    searchField_->setPlaceholder(kSearchPlaceholder);
    searchField_->setClearButtonMode(platform::ui::TextFieldViewMode::WhileEditing);
    searchField_->setReturnKeyType(platform::ui::ReturnKeyType::Done);
    searchField_->setOutletName("bookSearchField");
    // The field belongs to this controller, so the action holds it weakly; a strong pointer would
    // make the two keep each other alive.
    searchField_->addAction(
        platform::ui::kControlEventEditingChanged,
        [weak = std::weak_ptr<Revision_MyCustomerController>(self)](platform::ui::Control&) {
          if (auto book = weak.lock()) book->runSearch(book->RmObj_->currentIndex());
        });
    // Made like the tabs' tables, so taps on results also arrive in RC_table, which tells this
    // table apart by its address. searchFound attaches it when there is an answer.
    searchT_ = makeTable(false);
    searchT_->setOutletName("searchT");
    noHitL_ = std::make_shared<platform::ui::Label>(
        Rect(0, kStripHeight + kSearchHeight, screen.width(), 60));
    noHitL_->setTextAlignment(platform::ui::TextAlignment::Center);
    noHitL_->setFont(platform::ui::Font::systemFont(15));
    noHitL_->setTextColor(Color_Process::colorWithHexString("#666666"));
    noHitL_->setOutletName("noHitL");
  }
  const bool opening = !searchField_->superview();
  // The tabs' lists make room for the field while it shows.
  const double top = kStripHeight + (opening ? kSearchHeight : 0);
  // All three tables are resized, attached or not, so that a change of tab needs no new layout.
  // The height shrinks by as much as the top moves down, which leaves the bottom edge in place.
  for (const auto& table : {oldCustomerT_, NCustomerT_, goalCustomerT_})
    table->setFrame(Rect(0, top, screen.width(), screen.height() - 64 - top));
  if (!opening) {
    searchField_->resignFirstResponder();
    // The text must be empty before runSearch is called below: that call then removes the results
    // and the message, and its new generation discards an answer still on its way.
    searchField_->setText("");
    searchField_->removeFromSuperview();
    olderBut_->removeFromSuperview();
    runSearch(RmObj_->currentIndex());
    return;
  }
  searchT_->setFrame(Rect(0, top, screen.width(), screen.height() - 64 - top));
  view()->addSubview(searchField_);
  view()->addSubview(olderBut_);
  searchField_->becomeFirstResponder();
}

void Revision_MyCustomerController::openOlderList(platform::ui::Control&) {
  if (auto nav = navigationController())
    nav->pushViewController(std::make_shared<MyCustomController>(), true);
}

// Each call takes a new generation number, and an answer is used only if its number is still the
// latest. Typing two letters quickly starts searches 1 and 2; if 1 finishes last, it is dropped.
// The number rises before the test for empty text, so clearing the field also cancels what is
// running.
void Revision_MyCustomerController::runSearch(int64_t tab) {
  const uint64_t generation = ++searchGeneration_;
  // Trimmed first, so a field holding only spaces counts as empty and ends the search.
  const std::string text(platform::trimmed(searchField_ ? searchField_->text() : std::string()));
  if (text.empty()) {
    searching_ = false;
    if (searchT_) searchT_->removeFromSuperview();
    if (noHitL_) noHitL_->removeFromSuperview();
    return;
  }
  // The old customers and the prospects are searched where the book keeps
  // them, off the main thread; the campaign targets, fetched each time and
  // never kept, in the list the tab holds.
  std::function<CustomerRecords(bool&)> source;
  if (tab == kTargetTab) {
    // The list is copied into the closure, so the background work is not disturbed when the tab's
    // own list is replaced. The read flag is left alone and keeps its default of true.
    source = [list = goalCustomerT_->listDataArr](bool&) { return list; };
  } else {
    const int flag = tab == kOldTab ? DataBaseSharedInstance::kOldCustomers
                                    : DataBaseSharedInstance::kProspectiveCustomers;
    // Reports through read whether the cache could be read, so that searchFound can tell a failed
    // read from a search without hits.
    source = [flag](bool& read) {
      auto stored = DataBaseSharedInstance::sharedInstance().readContent(flag);
      read = stored.failure == DataBaseSharedInstance::CacheFailure::kNone;
      return std::move(stored.customers);
    };
  }
  searching_ = true;
  struct Found {
    GroupedCustomers grouped;
    bool read = true;
  };
  // The sign-in is noted when the search starts and checked when it ends, because the agent may
  // change while the background work runs.
  const uint64_t signIn = SharedInstance::sharedInstance().currentSignIn();
  std::weak_ptr<Revision_MyCustomerController> weak = sharedAs<Revision_MyCustomerController>();
  // The first function captures only the source and the text and touches no view or controller.
  // The second takes the finished result and checks that the screen still wants it.
  platform::runInBackground<std::shared_ptr<Found>>(
      [source, text] {
        auto found = std::make_shared<Found>();
        found->grouped = groupCustomers(searchedCustomers(source(found->read), text));
        return found;
      },
      [weak, generation, signIn](std::shared_ptr<Found> found) {
        auto book = weak.lock();
        // A search typed over since, or asked under an agent who has gone, shows nothing.
        if (!book || generation != book->searchGeneration_ ||
            SharedInstance::sharedInstance().signInHasEnded(signIn))
          return;
        book->searchFound(std::move(found->grouped), found->read);
      });
}

// Reached only for a text typed in the field, so searchT_ and noHitL_, built along with it, exist.
// The table is attached even without rows, since it has to cover the tab's own list.
void Revision_MyCustomerController::searchFound(GroupedCustomers grouped, bool read) {
  searching_ = false;
  const bool none = grouped.list.empty();
  show(*searchT_, std::move(grouped));
  view()->addSubview(searchT_);
  view()->bringSubviewToFront(searchT_);
  // The label goes away only when there are hits and the read succeeded. A failed read shows its
  // own message, and the label is raised after the table so that it is not hidden behind it.
  if (!none && read) return noHitL_->removeFromSuperview();
  noHitL_->setText(read ? kNoHitText : "无法读取客户列表");
  view()->addSubview(noHitL_);
  view()->bringSubviewToFront(noHitL_);
}

// The buttons sit directly in the navigation controller's bar and not in this screen's view, so
// they are added at each appearance and taken off in viewWillDisappear; otherwise they would stay
// over the next screen.
void Revision_MyCustomerController::viewWillAppear(bool animated) {
  UINavigationExtends::viewWillAppear(animated);
  auto nav = navigationController();
  if (!nav) return;
  const double width = platform::ui::Screen::main().bounds().width();
  if (!refreshBut_) {
    refreshBut_ = std::make_shared<platform::ui::Button>(Rect(width - 40, 0, 30, 40),
                                                         platform::ui::ButtonType::Custom);
    refreshBut_->setBackgroundImage(platform::ui::Image::named("homePage_refresh.png"));
    refreshBut_->setOutletName("refreshBut");
    refreshBut_->addAction(platform::ui::kControlEventTouchUpInside,
                           weakAction(sharedAs<Revision_MyCustomerController>(),
                                      &Revision_MyCustomerController::refreshList));
    // No search button is built when the screen serves to pick a target customer, which is why the
    // other methods test searchBut_ before using it.
    if (!needReturnInfo_) {
      searchBut_ = std::make_shared<platform::ui::Button>(Rect(width - 74, 0, 30, 40),
                                                          platform::ui::ButtonType::Custom);
      searchBut_->setBackgroundImage(platform::ui::Image::named("search_img.png"));
      searchBut_->setOutletName("searchBut");
      searchBut_->addAction(platform::ui::kControlEventTouchUpInside,
                            weakAction(sharedAs<Revision_MyCustomerController>(),
                                       &Revision_MyCustomerController::openSearch));
    }
    // Placed only when first built, so the position showAddItem chose is still there when the user
    // returns from another screen.
    placeRefreshButton(width - 40);
  }
  nav->navigationBar()->addSubview(refreshBut_);
  if (searchBut_) nav->navigationBar()->addSubview(searchBut_);
}

void Revision_MyCustomerController::viewWillDisappear(bool animated) {
  UINavigationExtends::viewWillDisappear(animated);
  if (refreshBut_) refreshBut_->removeFromSuperview();
  if (searchBut_) searchBut_->removeFromSuperview();
}

// On a screen 375 wide the refresh button starts at 335 alone, or at 305 beside the add button. If
// the add button's touch area began at 320, the smaller of 305 and 290 would be taken, so that the
// refresh button, 30 wide, ends at 320.
void Revision_MyCustomerController::showAddItem(bool show) {
  const double width = platform::ui::Screen::main().bounds().width();
  navigationItem()->setRightBarButtonItem(show ? addItem_ : nullptr);
  double x = show ? width - 70 : width - 40;
  // The refresh button ends where the add button's touch target begins, so
  // that the whole target takes the add button's touches.
  auto nav = navigationController();
  if (show && nav && addItem_ && addItem_->view()->superview() == nav->navigationBar()) {
    auto bar = nav->navigationBar();
    // The bar is laid out first because the add item was only just set, and its frame is needed
    // for the touch area.
    bar->layoutIfNeeded();
    const Rect target = platform::ui::NavigationBar::touchAreaOf(addItem_->view()->frame());
    x = std::min(x, target.x() - 30);
  }
  placeRefreshButton(x);
}

// An unknown code gives null, and getCustomerListType then sends nothing. The answer handlers
// carry the code that passed that test.
std::shared_ptr<Revision_CustomerTable> Revision_MyCustomerController::tableOfCode(
    int64_t code) const {
  if (code == kOldCode) return oldCustomerT_;
  if (code == kProspectCode) return NCustomerT_;
  if (code == kTargetCode) return goalCustomerT_;
  return nullptr;
}

std::shared_ptr<Revision_CustomerTable> Revision_MyCustomerController::tableOfTab(
    int64_t tab) const {
  if (tab == kOldTab) return oldCustomerT_;
  if (tab == kProspectTab) return NCustomerT_;
  if (tab == kTargetTab) return goalCustomerT_;
  return nullptr;
}

// Detaches the other two tab tables before attaching this one, so at most one of the three is in
// the view. The search table and field are not touched; the caller has to raise them again.
void Revision_MyCustomerController::showTable(
    const std::shared_ptr<Revision_CustomerTable>& table) {
  auto root = view();
  for (const auto& other : {oldCustomerT_, NCustomerT_, goalCustomerT_}) {
    if (other != table) other->removeFromSuperview();
  }
  root->addSubview(table);
  root->bringSubviewToFront(table);
}

// The comparison with currentIndex() means the work is done only while the strip still names the
// tab being left. For that reason the steps below use tag and do not ask the strip again.
void Revision_MyCustomerController::OnclickCustomerTag(int64_t tag) {
  if (tag == RmObj_->currentIndex()) return;
  auto table = tableOfTab(tag);
  if (!table) return;
  // The tab left takes its list's request with it (its overlay comes down);
  // a list it never got is asked for again when the tab comes back.
  requests_.cancelAll();
  // Must come before the emptiness test further down, so that prospects found in the cache save a
  // request.
  if (tag == kProspectTab) readProspects();
  showAddItem(tag == kProspectTab);
  showTable(table);
  if (tag == kOldTab && table->listDataArr.empty()) getCustomerListType(kOldCode);
  if (tag == kProspectTab && table->listDataArr.empty()) getCustomerListType(kProspectCode);
  // Asked for whether or not the list has rows, but getCustomerListType still checks needNetFet:
  // once a list with rows has arrived, coming back sends nothing until refreshList sets the flag
  // again.
  if (tag == kTargetTab) getCustomerListType(kTargetCode);
  // An open search looks in the tab now shown.
  if (searchField_ && searchField_->superview()) {
    view()->bringSubviewToFront(searchField_);
    view()->bringSubviewToFront(olderBut_);
    runSearch(tag);
  }
}

// needNetFet decides whether anything is sent; listArrived clears it and refreshList sets it. The
// sign-in and the cache's clearings are read now, on sending, and handed to the reading that later
// runs in the background.
void Revision_MyCustomerController::getCustomerListType(int64_t code) {
  auto table = tableOfCode(code);
  if (!table || !table->needNetFet) return;
  // A long list is turned into rows, grouped and cached off the main thread.
  requests_.send(
      std::to_string(code), nlohmann::json::object(),
      {.overlayText = "正在获取,请稍候",
       .readList = customerListReading(code, SharedInstance::sharedInstance().currentSignIn(),
                                       DataBaseSharedInstance::sharedInstance().clearings()),
       // A tab without rows is made of its list: without it, the failure state says why.
       .definesScreen = table->listDataArr.empty()},
      {.shaped =
           [this, code](const nlohmann::json&, std::any made) {
             // The pointer form of any_cast gives null for another type instead of throwing, so a
             // result of the wrong type and an empty pointer are both passed over.
             auto grouped = std::any_cast<std::shared_ptr<GroupedCustomers>>(&made);
             if (grouped && *grouped) listArrived(code, std::move(**grouped));
           },
       .refusal = [this, code](const nlohmann::json& message) { listRefused(code, message); },
       .failure = [this, code] { listFailed(code); }});
}

void Revision_MyCustomerController::listFailed(int64_t code) {
  // Rows the tab shows stay; a tab without any shows the no-data picture.
  auto table = tableOfCode(code);
  if (table && !table->listDataArr.empty()) return;
  if (table) table->removeFromSuperview();
  showNoData(true);
}

void Revision_MyCustomerController::listRefused(int64_t code, const nlohmann::json& message) {
  // A refused refresh keeps the rows it would have replaced, as a failed one does.
  listFailed(code);
  kit::showAlertOr(service::textValue(message), "获取失败!");
}

// Takes rows that are already grouped, so only the table has to be updated here. The code has
// passed getCustomerListType, so its table exists.
void Revision_MyCustomerController::listArrived(int64_t code, GroupedCustomers grouped) {
  auto table = tableOfCode(code);
  // The answer carries identity numbers: only its size goes to the log.
  platform::log("customer list " + std::to_string(code) + ": " +
                std::to_string(grouped.list.size()) + " customers");
  // An empty answer takes the table off the screen and leaves needNetFet set, so the list can be
  // requested again.
  if (grouped.list.empty()) {
    table->removeFromSuperview();
    showNoData(true);
    return;
  }
  view()->addSubview(table);
  view()->bringSubviewToFront(table);
  // The server's rows are complete and need not match the cache's order, so the pending fill,
  // which relies on that order, must not run over them.
  if (code == kOldCode) oldUnfilled_ = false;
  show(*table, std::move(grouped));
  showNoData(false);
  // Cleared only once rows have arrived; after a refusal or a failure the next attempt can still
  // send.
  table->needNetFet = false;
}

// Does from raw JSON, in one go, what the background reading does for a request: builds the rows,
// groups them, shows them and writes the cache. Anything but a non-empty array is ignored, so
// neither the table nor the cache is emptied by it. Targets are shown but not cached.
void Revision_MyCustomerController::transInfoToModel(int64_t code,
                                                     const nlohmann::json& customers) {
  auto table = tableOfCode(code);
  if (!table || !customers.is_array() || customers.empty()) return;
  if (code == kOldCode) oldUnfilled_ = false;
  table->listDataArr = models(customers);
  // Grouped first: the cache keeps the names' sort keys the grouping made.
  regroup(*table);
  auto& cache = DataBaseSharedInstance::sharedInstance();
  if (code == kOldCode)
    cache.replaceContent(table->listDataArr, DataBaseSharedInstance::kOldCustomers);
  if (code == kProspectCode)
    cache.replaceContent(table->listDataArr, DataBaseSharedInstance::kProspectiveCustomers);
}

void Revision_MyCustomerController::refreshList(platform::ui::Control&) {
  const int64_t tab = RmObj_->currentIndex();
  auto table = tableOfTab(tab);
  if (!table) return;
  // Without this getCustomerListType would return at once for a list that has already arrived. The
  // present rows stay on show until the answer replaces them.
  table->needNetFet = true;
  getCustomerListType(tab == kOldTab        ? kOldCode
                      : tab == kProspectTab ? kProspectCode
                                            : kTargetCode);
}

// showAddItem offers the button on the prospects tab only; the two refusals keep the rule if the
// action is reached with another tab current.
void Revision_MyCustomerController::chooseWayNew(platform::ui::Control&) {
  const int64_t tab = RmObj_->currentIndex();
  if (tab == kOldTab) return kit::showAlert("不能增加老客户");
  if (tab == kTargetTab) return kit::showAlert("不能增加目标客户");
  auto form = std::make_shared<Revision_AddCustomerController>();
  form->setListDataArr(NCustomerT_->listDataArr);
  if (auto nav = navigationController()) nav->pushViewController(form, true);
}

void Revision_MyCustomerController::hanlderNotification(
    const platform::Notification& notification) {
  // A notification whose object is not a customer record, or is an empty pointer, is ignored.
  auto record = std::any_cast<std::shared_ptr<Old_Prospective_CuModel>>(&notification.object);
  if (!record || !*record) return;
  // The cached prospects have to be in the list before the new one is added, because
  // replaceContent below writes the whole list. With 40 in the cache and none read, the cache
  // would be left with 1.
  readProspects();
  NCustomerT_->listDataArr.push_back(*record);
  regroup(*NCustomerT_);
  DataBaseSharedInstance::sharedInstance().replaceContent(
      NCustomerT_->listDataArr, DataBaseSharedInstance::kProspectiveCustomers);
  view()->addSubview(NCustomerT_);
  view()->bringSubviewToFront(NCustomerT_);
  NCustomerT_->reloadData();
}

void Revision_MyCustomerController::RC_table(Revision_CustomerTable& table,
                                             const platform::ui::IndexPath& path) {
  auto record = table.recordAt(path);
  if (!record) return;
  // A tap can come before the delayed fill has run, while the rows hold names only, so the rest is
  // read before the record is passed on.
  fillOldCustomers();
  // When picking, the record goes to the delegate and the screen closes without opening a detail.
  // With no delegate the tap does nothing.
  if (needReturnInfo_) {
    if (!delegate_) return;
    delegate_->didSelected_ReturnInformation(record);
    if (auto nav = navigationController()) nav->popViewControllerAnimated(true);
    return;
  }
  // Search results belong to whichever tab is current, so a hit tapped on the prospects tab opens
  // as a prospect. The other tables are known by address. 0 stands for none, so no tab may use
  // that number.
  int tab = &table == searchT_.get()         ? static_cast<int>(RmObj_->currentIndex())
            : &table == oldCustomerT_.get()  ? kOldTab
            : &table == NCustomerT_.get()    ? kProspectTab
            : &table == goalCustomerT_.get() ? kTargetTab
                                             : 0;
  if (tab == 0) return;
  auto detail = std::make_shared<Revison_DetailCustomerController>();
  detail->setTypeFlag(tab);
  // Old customers and targets share one detail request and differ in the last argument, which is
  // "1" for targets; prospects have a request of their own.
  detail->fetchCustomerInfo(
      record,
      tab == kProspectTab ? service::codes::kProspectDetail : service::codes::kCustomerDetail,
      tab == kTargetTab ? "1" : "0");
  if (auto nav = navigationController()) nav->pushViewController(detail, true);
}

// The table argument is not needed: only the prospects' table is made with canDelete, so the
// request and the cache are always the prospects'. The refusal and failure handlers keep the
// record itself so that deletionFailed can put it back.
void Revision_MyCustomerController::RC_table(
    Revision_CustomerTable&, const std::shared_ptr<Old_Prospective_CuModel>& record) {
  if (!record) return;
  // The deletion belongs to the sign-in, not to the book: once the server
  // has taken it the cache forgets the customer whatever screen is showing;
  // the book, while it is there, says so, or brings the customer back. No
  // overlay of its own; the refusal alerts the server's text or "删除失败!",
  // a failure "网络异常".
  std::weak_ptr<Revision_MyCustomerController> weak = sharedAs<Revision_MyCustomerController>();
  const int64_t customerId = record->customerId;
  kit::sendRequest(service::codes::kDeleteProspect, {{"customerId", customerId}}, {},
                   {.success =
                        [weak, customerId](const nlohmann::json&) {
                          forgetProspect(customerId);
                          if (auto book = weak.lock()) book->deleted();
                        },
                    .refusal =
                        [weak, record](const nlohmann::json& message) {
                          if (auto book = weak.lock()) book->deletionFailed(record);
                          kit::showAlertOr(service::textValue(message), "删除失败!");
                        },
                    .failure =
                        [weak, record] {
                          platform::log("delete customer failed");
                          if (auto book = weak.lock()) book->deletionFailed(record);
                        }});
}

// Works from the cache and not from a table, so it needs no screen. It reads the list, drops each
// record with this id and writes the rest back whole: 7, 8, 9 without 8 leaves 7, 9.
void Revision_MyCustomerController::forgetProspect(int64_t customerId) {
  auto& cache = DataBaseSharedInstance::sharedInstance();
  auto list = cache.getContentDataBaseIndex(DataBaseSharedInstance::kProspectiveCustomers);
  std::erase_if(list, [customerId](const std::shared_ptr<Old_Prospective_CuModel>& record) {
    return record && record->customerId == customerId;
  });
  cache.replaceContent(list, DataBaseSharedInstance::kProspectiveCustomers);
}

void Revision_MyCustomerController::deleted() {
  TipView::make()->showOnView(view(), kDeletionToastDistance, "删除客户成功", true);
}

void Revision_MyCustomerController::deletionFailed(
    const std::shared_ptr<Old_Prospective_CuModel>& record) {
  // The customer is still on the server and in the cache: it comes back.
  auto& list = NCustomerT_->listDataArr;
  // Compared by pointer, so a record that is still in the list is not added again. It goes to the
  // end of the list, and the regrouping that follows puts it back under its letter.
  if (std::find(list.begin(), list.end(), record) == list.end()) list.push_back(record);
  regroup(*NCustomerT_);
}
