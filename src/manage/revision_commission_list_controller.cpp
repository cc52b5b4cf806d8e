/*
 * Shows one year of payouts in a table and fetches another year when the drop-down picks one. A
 * fetch runs from getCustomerListType to answered, which puts the table up and lets transToModel
 * refill listDataArr_, or to a failure path that takes the table down and shows the no-data state.
 * The table's callbacks read listDataArr_ by section number, so the rows follow the model only
 * once reloadData has run. viewDidLoad has to come first, as it makes the table and the drop-down
 * that the other methods use.
 */
#include "manage/revision_commission_list_controller.h"

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "kit/date_calculate.h"
#include "manage/commission_list_cell.h"
#include "manage/revision_commission_detail_controller.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

namespace {
using platform::ui::Rect;
}  // namespace

void Revision_CommissionListController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("佣金发放记录");
  const auto screen = platform::ui::Screen::main().bounds();
  myList_ = std::make_shared<platform::ui::TableView>(
      Rect(0, 0, screen.width(), screen.height() - 64), platform::ui::TableViewStyle::Plain);
  myList_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  myList_->setShowsVerticalScrollIndicator(false);
  myList_->setShowsHorizontalScrollIndicator(false);
  myList_->setBackgroundColor(platform::ui::Color::clearColor());
  // The table and the drop-down get weak pointers because this object holds both by shared
  // pointer; strong ones back would form a cycle and keep the screen alive. The setup belongs here
  // and not in a constructor, where no shared pointer owns the object yet.
  auto self = sharedAs<Revision_CommissionListController>();
  myList_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  myList_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  view()->addSubview(myList_);
  yearDrop_ = DropListView::make();
  yearDrop_->setDelegate(std::weak_ptr<DropListViewDelegate>(self));
  // The year is stored before the request goes out, so picking the same year in the drop-down
  // doesn't fetch it a second time.
  currentSelectedYear_ = DateCalculate::currentYear();
  getCustomerListType(currentSelectedYear_);
}

void Revision_CommissionListController::viewWillAppear(bool animated) {
  UINavigationExtends::viewWillAppear(animated);
  auto stack = navigationController();
  if (!stack) return;
  auto bar = stack->navigationBar();
  // The button is made on the first appearance, as its size comes from the navigation bar; on a
  // bar 320 wide it spans x 255 to 315. Later appearances put the same button back.
  if (!yearButton_) {
    const auto barSize = bar->frame().size;
    yearButton_ =
        std::make_shared<platform::ui::Button>(Rect(barSize.width - 65, 0, 60, barSize.height));
    yearButton_->setBackgroundImage(platform::ui::Image::named("rightItemImg.png"));
    yearButton_->setTitleColor(Color_Process::colorWithHexString("#d46d19"));
    yearButton_->titleLabel()->setFont(platform::ui::Font::systemFont(16));
    yearButton_->setCenter({yearButton_->center().x, barSize.height / 2});
    yearButton_->setTitle(DateCalculate::currentYear());
    yearButton_->setRestorationIdentifier("yearButton");
    yearButton_->addTarget(sharedAs<Revision_CommissionListController>(),
                           &Revision_CommissionListController::chooseYear,
                           platform::ui::kControlEventTouchUpInside);
  }
  bar->addSubview(yearButton_);
}

void Revision_CommissionListController::viewWillDisappear(bool animated) {
  UINavigationExtends::viewWillDisappear(animated);
  // The bar belongs to the navigation stack and not to this screen, so a button left there would
  // stay over the detail page too.
  if (yearButton_) yearButton_->removeFromSuperview();
}

void Revision_CommissionListController::touchesBegan(const platform::ui::TouchList&,
                                                     const platform::ui::Event&) {
  closeDrop();
}

// Touches, drags and row taps all come through here, so it acts only while the list is down. The
// null test covers a call before viewDidLoad.
void Revision_CommissionListController::closeDrop() {
  if (yearDrop_ && yearDrop_->isUnwind()) yearDrop_->hideDropDown();
}

void Revision_CommissionListController::chooseYear(platform::ui::Control&) {
  const auto years = DateCalculate::yearDescValueFor(kYearsBack);
  if (years.empty() || !yearButton_) return;
  const double w = platform::ui::Screen::main().bounds().width();
  const auto size = yearButton_->frame().size;
  // On a screen 320 wide with a 60 by 44 button the rectangle is x 245, y -39, 70 by 44. Its right
  // edge falls at 315, in line with the button on a bar of that width, and its bottom edge is at y
  // = 5 for any button height.
  yearDrop_->showDropDown(yearButton_, kDropHeight, years, view(),
                          Rect(w - size.width - 15, 5 - size.height, size.width + 10, size.height));
}

void Revision_CommissionListController::dropDidSelectedBtn(platform::ui::Button& button) {
  const std::string year = button.titleForState(platform::ui::kControlStateNormal).value_or("");
  if (year == currentSelectedYear_) return;
  currentSelectedYear_ = year;
  getCustomerListType(year);
}

void Revision_CommissionListController::getCustomerListType(const std::string& year) {
  if (year.empty()) return;
  // The callbacks hold a bare this. That works because requests_ is the last member: it is
  // destroyed, and cancels what is out, before the members they touch.
  requests_.send(
      service::codes::kCommissionPayouts, nlohmann::json{{"year", year}},
      // The year's payouts are the screen: a failure says why and asks for
      // that year again; another year's answer takes the failure away.
      {.overlayText = "正在获取,请稍候", .fallbackText = "获取失败!", .definesScreen = true},
      {.success = [this](const nlohmann::json& result) { answered(result); },
       .refusal = [this](const nlohmann::json& message) { refused(message); },
       .failure = [this] { showList(false); }});
}

void Revision_CommissionListController::answered(const nlohmann::json& result) {
  // A commissionList that is no array counts as an empty year. The reference may point into the
  // answer, so the payouts are turned into models before this method returns.
  const auto& list = service::member(result, "commissionList");
  const bool any = list.is_array() && !list.empty();
  showList(any);
  if (any) transToModel(list);
}

void Revision_CommissionListController::refused(const nlohmann::json& message) {
  kit::showAlertOr(service::textValue(message), "获取失败!");
  showList(false);
}

void Revision_CommissionListController::showList(bool shown) {
  if (shown) {
    // viewDidLoad has already added the table, so only one taken down by an earlier empty or
    // failed year is added again.
    if (!myList_->superview()) view()->addSubview(myList_);
    showNoData(false);
  } else {
    // Only the table goes; listDataArr_ keeps its old rows until the next answer with payouts
    // replaces them.
    myList_->removeFromSuperview();
    showNoData(true);
  }
}

// Replaces the rows instead of adding to them. An empty array would leave the old ones in place,
// but answered doesn't pass one.
void Revision_CommissionListController::transToModel(const nlohmann::json& payouts) {
  if (!payouts.is_array()) return;
  if (!payouts.empty()) listDataArr_.clear();
  for (const auto& payout : payouts) listDataArr_.push_back(CommissionListModel::fromJson(payout));
  myList_->reloadData();
}

int Revision_CommissionListController::numberOfSectionsInTableView(platform::ui::TableView&) {
  // Each payout is a section with a single row, so that the clear section header makes the gap
  // between cards. Three payouts give 3 * (210 + 10) = 660 points of content.
  return static_cast<int>(listDataArr_.size());
}

int Revision_CommissionListController::numberOfRowsInSection(platform::ui::TableView&, int) {
  return 1;
}

platform::ui::TableViewCellPtr Revision_CommissionListController::cellForRowAtIndexPath(
    platform::ui::TableView& table, const platform::ui::IndexPath& path) {
  auto cell = std::dynamic_pointer_cast<CommissionListCell>(
      table.dequeueReusableCell(CommissionListCell::kReuseIdentifier));
  if (!cell) {
    cell = std::make_shared<CommissionListCell>(platform::ui::TableViewCellStyle::Default,
                                                CommissionListCell::kReuseIdentifier);
    cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  }
  const size_t section = static_cast<size_t>(path.section);
  // The cell gets a pointer into listDataArr_, which is good only until the next transToModel. A
  // section past the end gives null instead of a read out of range.
  cell->fillInfo(section < listDataArr_.size() ? &listDataArr_[section] : nullptr);
  return cell;
}

std::optional<double> Revision_CommissionListController::heightForRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath&) {
  return kCardHeight;
}

std::optional<double> Revision_CommissionListController::heightForHeaderInSection(
    platform::ui::TableView&, int) {
  return kCardGap;
}

platform::ui::ViewPtr Revision_CommissionListController::viewForHeaderInSection(
    platform::ui::TableView&, int) {
  auto header = std::make_shared<platform::ui::View>(
      Rect(0, 0, platform::ui::Screen::main().bounds().width(), kCardGap));
  header->setBackgroundColor(platform::ui::Color::clearColor());
  return header;
}

void Revision_CommissionListController::didSelectRowAtIndexPath(
    platform::ui::TableView&, const platform::ui::IndexPath& path) {
  closeDrop();
  const size_t section = static_cast<size_t>(path.section);
  // The cast to size_t turns a negative section into a huge number, so this one test catches both
  // ends.
  if (section >= listDataArr_.size()) return;
  auto detail = std::make_shared<Revision_CommissionDetailController>();
  // setDataModel takes its model by value, so the detail screen has its own copy and a later
  // year's answer can't change it.
  detail->setDataModel(listDataArr_[section]);
  if (auto stack = navigationController()) stack->pushViewController(detail, true);
}

void Revision_CommissionListController::scrollViewWillBeginDragging(platform::ui::ScrollView&) {
  closeDrop();
}
