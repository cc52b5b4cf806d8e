#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/gesture_recognizer.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_layout.h"
#include "kit/area_choose_finish.h"
#include "service/data/reference_models.h"
#include "kit/ui_navigation_extends.h"

using AddressList = std::vector<std::shared_ptr<AddressModel>>;

// A screen of one plain list filling the view below the bar, its own data
// source and delegate.
class AreaListScreen : public UINavigationExtends,
                       public platform::ui::TableViewDataSource,
                       public platform::ui::TableViewDelegate {
 public:
  void viewDidLoad() override;
  const std::shared_ptr<platform::ui::TableView>& myTable() const { return myTable_; }

 protected:
  std::shared_ptr<platform::ui::TableView> myTable_;
};

// "省级地区": the provinces by pinyin, those "直辖" first. A tap opens the
// province's cities.
class ProvinceChooseViewController : public AreaListScreen {
 public:
  void viewDidLoad() override;
  const AddressList& dataSourceArr() const { return dataSourceArr_; }
  void setDataSourceArr(AddressList provinces) { dataSourceArr_ = std::move(provinces); }
  static std::optional<AddressList> sortDataArr(const AddressList& areas);

  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

 private:
  AddressList dataSourceArr_;
};

// "市县级地区": the province's cities as headers ("直辖市" and "市辖区"
// first), one open at a time onto its counties. A county returns to the
// screen three places from the top: the province, city and county names
// and the county.
class CityAndCountyViewController : public AreaListScreen {
 public:
  static constexpr double kHeaderHeight = 44;

  void viewDidLoad() override;
  const AddressList& cityArr() const { return cityArr_; }
  void setCityArr(AddressList cities) { cityArr_ = std::move(cities); }
  const std::optional<AddressList>& countyArr() const { return countyArr_; }
  void setSelectedProvince(std::shared_ptr<AddressModel> province) {
    selectedProvince_ = std::move(province);
  }
  int currentSection() const { return currentSection_; }
  static std::optional<AddressList> sortDataArr(const AddressList& areas);
  // A city header tapped (the header's section).
  void headerTapWork(int section);
  // Whether the header of the section turned red.
  bool headerIsRed(int section) const { return redSections_.count(section) > 0; }

  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  platform::ui::ViewPtr viewForHeaderInSection(platform::ui::TableView& table,
                                               int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

 private:
  AddressList cityArr_;
  std::optional<AddressList> countyArr_;
  int currentSection_ = 0;
  std::set<int> redSections_;
  std::shared_ptr<AddressModel> selectedProvince_;
  std::shared_ptr<AddressModel> selectedCity_;
  std::shared_ptr<AddressModel> selectedCounty_;
};

// A city header of the pickers (44 high): the background "cell_bg.png",
// the title label, the arrow "common_icon_arrow.png", and a tap that calls
// onTap.
struct CityHeaderLook {
  platform::ui::Rect labelFrame;
  platform::ui::Font font;
  platform::ui::TextAlignment alignment;
  platform::ui::Rect arrowFrame;
};
platform::ui::ViewPtr makeCityHeader(int section, const std::string& title,
                                     const CityHeaderLook& look, std::function<void()> onTap);
// A default-style list cell of the pickers ("Cell"), made when none waits.
platform::ui::TableViewCellPtr pickerCell(platform::ui::TableView& table);

// The screen `back` places below the top of the stack (null when there is
// none): where the pickers return.
std::shared_ptr<platform::ui::ViewController> screenBelow(platform::ui::ViewController& picker,
                                                          size_t back);
