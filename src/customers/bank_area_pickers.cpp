/*
 * Two list screens, one pushed by the other, let the user choose a bank area. The province screen
 * cuts the opener's list down, orders it and on a tap asks the database for the areas below that
 * province; with none, the province itself is handed back. The city screen shows cities as section
 * headers and places counties as rows under one of them, with currentSection_ and countyArr_
 * together deciding which rows exist. A choice pops to an earlier screen and then reaches it
 * through areaChooseFinish.
 */
#include "customers/bank_area_pickers.h"

#include <algorithm>

#include "customers/area_sort.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/data/data_base_shared_instance.h"
#include "service/session/shared_instance.h"

using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;

namespace {

// Both screens call this from viewWillAppear, after the base class has run, so the frame is set
// again at each appearance.
void fillListFrame(TableView& table) {
  const auto screen = platform::ui::Screen::main().bounds();
  table.setFrame(Rect(0, 0, screen.width(), screen.height() - 64));
}

}  // namespace

// ---- Provinces

std::optional<BankAreaList> BankProvinceChooseViewController::sortDataArr(
    const BankAreaList& areas) {
  // The last two keys share a prefix, and the shorter text sorts first, so "港澳台" comes before
  // "境外". A name holding several of these texts takes the key of the last one that matches.
  return sortAreasByPinyin(areas, &AreaModel::area_areaName,
                           {{"直辖", "AAAAAAA"}, {"港澳台", "ZZZZZZ"}, {"境外", "ZZZZZZZZ"}});
}

void BankProvinceChooseViewController::viewDidLoad() {
  AreaListScreen::viewDidLoad();
  setTitle("省级地区");
  // A reference into the list shared with the opener: the erase and the reordering below change
  // the opener's list too. The pointer must not be null here.
  auto& rows = *dataSourceArr_;
  // Classes "1", "2", "1", "3" leave the two "1" rows. Any class other than "2" and "3" stays, an
  // empty one included.
  rows.erase(std::remove_if(rows.begin(), rows.end(),
                            [](const auto& area) {
                              return area->area_classID == "2" || area->area_classID == "3";
                            }),
             rows.end());
  // An empty list gives no value and is simply left as it is.
  if (auto sorted = sortDataArr(rows)) rows = std::move(*sorted);
  myTable_->reloadData();
}

void BankProvinceChooseViewController::viewWillAppear(bool animated) {
  AreaListScreen::viewWillAppear(animated);
  fillListFrame(*myTable_);
}

int BankProvinceChooseViewController::numberOfRowsInSection(TableView&, int) {
  return static_cast<int>(dataSourceArr_->size());
}

platform::ui::TableViewCellPtr BankProvinceChooseViewController::cellForRowAtIndexPath(
    TableView& table, const IndexPath& path) {
  auto cell = pickerCell(table);
  cell->setSelectionStyle(platform::ui::TableViewCellSelectionStyle::None);
  if (path.row >= 0 && path.row < static_cast<int>(dataSourceArr_->size())) {
    cell->textLabel()->setText((*dataSourceArr_)[path.row]->area_areaName);
    cell->textLabel()->setFont(platform::ui::Font::named("AppleGothic", 16));
  }
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

void BankProvinceChooseViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
  if (path.row < 0 || path.row >= static_cast<int>(dataSourceArr_->size())) return;
  const auto province = (*dataSourceArr_)[path.row];
  auto cities =
      DataBaseSharedInstance::sharedInstance().getAllBankAreaWithParentId(province->area_areaID);
  auto nav = navigationController();
  // No value and an empty list are treated alike: there is nothing to open below this province.
  if (cities && !cities->empty()) {
    auto next = std::make_shared<BankCityAndCountyViewController>();
    // The cities must be in place before the screen's view loads, since its viewDidLoad sorts
    // them. The province can follow after the push because it is read only when a header or row is
    // tapped.
    next->setCityArr(std::move(*cities));
    if (nav) nav->pushViewController(next, true);
    next->setSelectedProvince(province);
    return;
  }
  // A province without cities is the result itself.
  auto target = screenBelow(*this, 2);
  // Without a screen to return to, the tap has no effect.
  if (!target) return;
  nav->popToViewController(target, true);
  // A target that is not a BankCityChooseFinishDelegate is still returned to, but receives no
  // result.
  if (auto receiver = std::dynamic_pointer_cast<BankCityChooseFinishDelegate>(target))
    receiver->areaChooseFinish(province->area_areaName, province);
}

// ---- Cities and counties

std::optional<BankAreaList> BankCityAndCountyViewController::sortDataArr(
    const BankAreaList& areas) {
  // Both texts give the same key, so names with either one keep their list order among themselves.
  return sortAreasByPinyin(areas, &AreaModel::area_areaName,
                           {{"直辖市", "AAAAAAA"}, {"市辖区", "AAAAAAA"}});
}

// Ids compare as numbers, so "9" comes before "10", which a comparison as text would reverse.
BankAreaList BankCityAndCountyViewController::sortPlaceByAreaId(const BankAreaList& areas) {
  return sortAreasById(areas, &AreaModel::area_areaID);
}

void BankCityAndCountyViewController::viewDidLoad() {
  AreaListScreen::viewDidLoad();
  setTitle("市县级地区");
  myTable_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  // Section numbers index this sorted list, in the headers' titles as well as in their taps.
  cityArr_ = sortPlaceByAreaId(cityArr_);
  myTable_->reloadData();
}

void BankCityAndCountyViewController::viewWillAppear(bool animated) {
  AreaListScreen::viewWillAppear(animated);
  fillListFrame(*myTable_);
}

int BankCityAndCountyViewController::numberOfSectionsInTableView(TableView&) {
  return static_cast<int>(cityArr_.size());
}

int BankCityAndCountyViewController::numberOfRowsInSection(TableView&, int section) {
  // At first countyArr_ has no value, so every section is closed even though currentSection_ is
  // already 0.
  return section == currentSection_ && countyArr_ ? static_cast<int>(countyArr_->size()) : 0;
}

std::optional<double> BankCityAndCountyViewController::heightForHeaderInSection(TableView&, int) {
  return kHeaderHeight;
}

platform::ui::ViewPtr BankCityAndCountyViewController::viewForHeaderInSection(TableView&,
                                                                              int section) {
  const double width = platform::ui::Screen::main().bounds().width();
  const std::string title = section >= 0 && section < static_cast<int>(cityArr_.size())
                                ? cityArr_[section]->area_areaName
                                : "";
  // The tap closure holds the screen weakly, so a header does not keep its own screen alive, and a
  // tap after the screen has gone does nothing.
  std::weak_ptr<BankCityAndCountyViewController> weak = sharedAs<BankCityAndCountyViewController>();
  return makeCityHeader(
      section, title,
      {Rect(10, 0, 180, kHeaderHeight), platform::ui::Font::named("AppleGothic", 16),
       platform::ui::TextAlignment::Left, Rect(width - 20, 15, 12, 12)},
      [weak, section] {
        if (auto self = weak.lock()) self->headerTapWork(section);
      });
}

// Ends the choice for both a city and a county. When the province screen pushed this one, three
// places down from here is the same screen that the province screen reaches with two.
void BankCityAndCountyViewController::giveResult(const std::string& text,
                                                 const std::shared_ptr<AreaModel>& area) {
  auto target = screenBelow(*this, 3);
  if (!target) return;
  navigationController()->popToViewController(target, true);
  if (auto receiver = std::dynamic_pointer_cast<BankCityChooseFinishDelegate>(target))
    receiver->areaChooseFinish(text, area);
}

void BankCityAndCountyViewController::headerTapWork(int section) {
  // Open means the table shows rows in the section now, before the tap
  // moves the current section.
  const bool open = numberOfRowsInSection(*myTable_, section) > 0;
  currentSection_ = section;
  // A second tap on the open header closes it: dropping the counties takes the row count to 0.
  if (open) {
    countyArr_.reset();
    myTable_->reloadData();
    return;
  }
  if (section < 0 || section >= static_cast<int>(cityArr_.size())) return;
  selectedCity_ = cityArr_[section];
  if (!SharedInstance::sharedInstance().isNeedShowCounties()) {
    // The text is the names joined by spaces, such as "浙江省 杭州市". Without a province it starts with
    // the space.
    giveResult((selectedProvince_ ? selectedProvince_->area_areaName : "") + " " +
                   selectedCity_->area_areaName,
               selectedCity_);
    return;
  }
  // A city without counties shows no rows, so it never counts as open and each further tap queries
  // the database again.
  countyArr_ = DataBaseSharedInstance::sharedInstance().getAllBankAreaWithParentId(
      selectedCity_->area_areaID);
  if (countyArr_) {
    if (auto sorted = sortDataArr(*countyArr_)) countyArr_ = std::move(*sorted);
  }
  myTable_->reloadData();
}

platform::ui::TableViewCellPtr BankCityAndCountyViewController::cellForRowAtIndexPath(
    TableView& table, const IndexPath& path) {
  auto cell = table.dequeueReusableCell("Cell");
  if (!cell) {
    cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Default,
                                                         "Cell");
    // The label is added only when a cell is made. A reused cell already carries it and is found
    // again by its tag, so labels do not pile up.
    auto label = std::make_shared<platform::ui::Label>(Rect(20, 0, 280, 44));
    label->setBackgroundColor(platform::ui::Color::clearColor());
    label->setFont(platform::ui::Font::named("ArialMT", 14));
    label->setTag(101);
    cell->contentView()->addSubview(label);
  }
  auto label = std::dynamic_pointer_cast<platform::ui::Label>(cell->viewWithTag(101));
  if (label && countyArr_ && path.row >= 0 && path.row < static_cast<int>(countyArr_->size()))
    label->setText((*countyArr_)[path.row]->area_areaName);
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

void BankCityAndCountyViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
  // The section of the path is not consulted, because only currentSection_ has rows and countyArr_
  // holds exactly those.
  if (!countyArr_ || path.row < 0 || path.row >= static_cast<int>(countyArr_->size())) return;
  selectedCounty_ = (*countyArr_)[path.row];
  giveResult((selectedProvince_ ? selectedProvince_->area_areaName : "") + " " +
                 (selectedCity_ ? selectedCity_->area_areaName : "") + " " +
                 selectedCounty_->area_areaName,
             selectedCounty_);
}
