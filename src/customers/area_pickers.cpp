/*
 * Lets the user choose an area in two screens: a province, then a city whose counties unfold
 * beneath its header. Both screens build on AreaListScreen, which creates the table in
 * viewDidLoad, so a subclass must call that first. Choosing a province reads its cities from the
 * database and pushes the second screen; tapping a city header reads its counties; choosing a
 * county pops back to the screen beneath the province list and hands it the joined names and the
 * county. One city is open at a time.
 */
#include "customers/area_pickers.h"

#include "customers/area_sort.h"
#include "platform/foundation/log.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/data/data_base_shared_instance.h"

using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::TableView;

// back counts from the top of the stack starting at 1, which is the top screen itself: with four
// screens, a back of 3 gives index 4 - 3 = 1. Null means no navigation controller or a stack
// shorter than back.
std::shared_ptr<platform::ui::ViewController> screenBelow(platform::ui::ViewController& picker,
                                                          size_t back) {
  auto nav = picker.navigationController();
  if (!nav) return nullptr;
  const auto& stack = nav->viewControllers();
  if (stack.size() < back) return nullptr;
  return stack[stack.size() - back];
}

platform::ui::ViewPtr makeCityHeader(int section, const std::string& title,
                                     const CityHeaderLook& look, std::function<void()> onTap) {
  const double width = platform::ui::Screen::main().bounds().width();
  auto header = std::make_shared<platform::ui::View>(
      Rect(0, 0, width, CityAndCountyViewController::kHeaderHeight));
  auto background =
      std::make_shared<platform::ui::ImageView>(platform::ui::Image::named("cell_bg.png"));
  background->setFrame(header->bounds());
  background->setOutletName("background");
  // Added first, so that it is the front entry of the subviews, which viewForHeaderInSection
  // relies on to hide it.
  header->addSubview(background);
  auto label = std::make_shared<platform::ui::Label>(look.labelFrame);
  label->setBackgroundColor(platform::ui::Color::clearColor());
  label->setTextAlignment(look.alignment);
  label->setFont(look.font);
  label->setText(title);
  label->setTag(111);
  header->addSubview(label);
  auto arrow = std::make_shared<platform::ui::ImageView>(
      platform::ui::Image::named("common_icon_arrow.png"));
  arrow->setFrame(look.arrowFrame);
  header->addSubview(arrow);
  header->setTag(section);
  header->addGestureRecognizer(std::make_shared<platform::ui::TapGestureRecognizer>(
      [onTap = std::move(onTap)](platform::ui::GestureRecognizer&) { onTap(); }));
  return header;
}

// A reused cell still carries its earlier text and font, so callers set these again on it.
platform::ui::TableViewCellPtr pickerCell(TableView& table) {
  auto cell = table.dequeueReusableCell("Cell");
  if (!cell)
    cell = std::make_shared<platform::ui::TableViewCell>(platform::ui::TableViewCellStyle::Default,
                                                         "Cell");
  return cell;
}

void AreaListScreen::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  const auto screen = platform::ui::Screen::main().bounds();
  myTable_ = std::make_shared<TableView>(Rect(0, 0, screen.width(), screen.height() - 64));
  myTable_->setBackgroundColor(platform::ui::Color::clearColor());
  auto self = sharedAs<AreaListScreen>();
  myTable_->setDataSource(std::weak_ptr<platform::ui::TableViewDataSource>(self));
  myTable_->setDelegate(std::weak_ptr<platform::ui::TableViewDelegate>(self));
  myTable_->setOutletName("myTable");
  view()->addSubview(myTable_);
}

// ---- Provinces

std::optional<AddressList> ProvinceChooseViewController::sortDataArr(const AddressList& areas) {
  return sortAreasByPinyin(areas, &AddressModel::addName, {{"直辖", "AAAAAAA"}});
}

void ProvinceChooseViewController::viewDidLoad() {
  AreaListScreen::viewDidLoad();
  setTitle("省级地区");
  // Without a sorted result the list keeps the order it was set in.
  if (auto sorted = sortDataArr(dataSourceArr_)) dataSourceArr_ = std::move(*sorted);
  myTable_->reloadData();
}

int ProvinceChooseViewController::numberOfRowsInSection(TableView&, int) {
  return static_cast<int>(dataSourceArr_.size());
}

platform::ui::TableViewCellPtr ProvinceChooseViewController::cellForRowAtIndexPath(
    TableView& table, const IndexPath& path) {
  auto cell = pickerCell(table);
  if (path.row >= 0 && path.row < static_cast<int>(dataSourceArr_.size())) {
    cell->textLabel()->setText(dataSourceArr_[path.row]->addName);
    cell->textLabel()->setFont(platform::ui::Font::named("Helvetica-Bold", 14));
  }
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

void ProvinceChooseViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
  if (path.row < 0 || path.row >= static_cast<int>(dataSourceArr_.size())) return;
  const auto& province = dataSourceArr_[path.row];
  auto cities =
      DataBaseSharedInstance::sharedInstance().getAllAreaWithParentId(province->addAreaId);
  // No value stops here without a new screen; an empty list is a value and still opens one.
  if (!cities) {
    platform::log("cityArr is nil.............");
    return;
  }
  auto next = std::make_shared<CityAndCountyViewController>();
  // The cities go in before the push, because the next screen sorts and loads them in viewDidLoad.
  // The province can follow after it, as it is read when a county is chosen.
  next->setCityArr(std::move(*cities));
  if (auto nav = navigationController()) nav->pushViewController(next, true);
  next->setSelectedProvince(province);
}

// ---- Cities and counties

std::optional<AddressList> CityAndCountyViewController::sortDataArr(const AddressList& areas) {
  return sortAreasByPinyin(areas, &AddressModel::addName,
                           {{"直辖市", "AAAAAAA"}, {"市辖区", "AAAAAAA"}});
}

void CityAndCountyViewController::viewDidLoad() {
  AreaListScreen::viewDidLoad();
  setTitle("市县级地区");
  myTable_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  if (auto sorted = sortDataArr(cityArr_)) cityArr_ = std::move(*sorted);
  myTable_->reloadData();
}

int CityAndCountyViewController::numberOfSectionsInTableView(TableView&) {
  return static_cast<int>(cityArr_.size());
}

int CityAndCountyViewController::numberOfRowsInSection(TableView&, int section) {
  // When the section is current and counties are loaded, their number, else 0. With section 2
  // current and 5 counties loaded, section 2 has 5 rows and section 3 none.
  return section == currentSection_ && countyArr_ ? static_cast<int>(countyArr_->size()) : 0;
}

std::optional<double> CityAndCountyViewController::heightForHeaderInSection(TableView&, int) {
  return kHeaderHeight;
}

platform::ui::ViewPtr CityAndCountyViewController::viewForHeaderInSection(TableView&, int section) {
  const double width = platform::ui::Screen::main().bounds().width();
  const std::string title =
      section >= 0 && section < static_cast<int>(cityArr_.size()) ? cityArr_[section]->addName : "";
  // The header keeps this action, and the screen owns the table that shows the header; a strong
  // pointer here would close a ring that keeps the screen alive.
  std::weak_ptr<CityAndCountyViewController> weak = sharedAs<CityAndCountyViewController>();
  auto header =
      makeCityHeader(section, title,
                     {Rect(0, 0, width, kHeaderHeight), platform::ui::Font::systemFont(15),
                      platform::ui::TextAlignment::Center, Rect(300, 15, 12, 12)},
                     [weak, section] {
                       if (auto self = weak.lock()) self->headerTapWork(section);
                     });
  // The tapped header stays red.
  if (headerIsRed(section)) {
    header->setBackgroundColor(platform::ui::Color::redColor());
    // The background image covers the header, so it must be hidden for the red to show.
    header->subviews().front()->setHidden(true);
  }
  return header;
}

void CityAndCountyViewController::headerTapWork(int section) {
  redSections_.insert(section);
  // Open means the table shows rows in the section now, before the tap
  // moves the current section: a tap on another city opens that one.
  const bool open = numberOfRowsInSection(*myTable_, section) > 0;
  currentSection_ = section;
  // A tap on the open city closes it and leaves selectedCity_ as it was. A city without counties
  // never counts as open, so each tap on it asks the database again.
  if (open) {
    countyArr_.reset();
    myTable_->reloadData();
    return;
  }
  if (section < 0 || section >= static_cast<int>(cityArr_.size())) return;
  selectedCity_ = cityArr_[section];
  countyArr_ =
      DataBaseSharedInstance::sharedInstance().getAllAreaWithParentId(selectedCity_->addAreaId);
  if (countyArr_) {
    if (auto sorted = sortDataArr(*countyArr_)) countyArr_ = std::move(*sorted);
  }
  myTable_->reloadData();
}

platform::ui::TableViewCellPtr CityAndCountyViewController::cellForRowAtIndexPath(
    TableView& table, const IndexPath& path) {
  auto cell = pickerCell(table);
  cell->textLabel()->setFont(platform::ui::Font::systemFont(13));
  cell->setBackgroundColor(platform::ui::Color::clearColor());
  // path.section is not looked at, since the current section alone has rows.
  if (countyArr_ && path.row >= 0 && path.row < static_cast<int>(countyArr_->size()))
    cell->textLabel()->setText((*countyArr_)[path.row]->addName);
  cell->setAccessoryType(platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  return cell;
}

void CityAndCountyViewController::didSelectRowAtIndexPath(TableView&, const IndexPath& path) {
  if (!countyArr_ || path.row < 0 || path.row >= static_cast<int>(countyArr_->size())) return;
  selectedCounty_ = (*countyArr_)[path.row];
  // Counting from the top, 1 is this screen, 2 the province list and 3 the screen beneath them. It
  // is found before the pop, which changes the stack.
  auto target = screenBelow(*this, 3);
  if (!target) return;
  auto nav = navigationController();
  nav->popToViewController(target, true);
  // A missing province or city leaves its place empty but keeps the space that follows it.
  const std::string text = (selectedProvince_ ? selectedProvince_->addName : "") + " " +
                           (selectedCity_ ? selectedCity_->addName : "") + " " +
                           selectedCounty_->addName;
  // A screen that does not implement the delegate is still returned to; it is just not told of the
  // choice.
  if (auto receiver = std::dynamic_pointer_cast<CityChooseFinishDelegate>(target))
    receiver->areaChooseFinish(text, selectedCounty_);
}
