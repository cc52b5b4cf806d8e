#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "customers/area_pickers.h"
#include "kit/area_choose_finish.h"
#include "service/data/reference_models.h"

using BankAreaList = std::vector<std::shared_ptr<AreaModel>>;

// "省级地区" of the bank areas: the class "1" rows of the opener's list
// (the others are removed from it), "直辖" first, "港澳台" and then "境外"
// last. A province without cities is itself the result (to count - 2).
class BankProvinceChooseViewController : public AreaListScreen {
 public:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // The opener's list, which the picker reduces to the provinces.
  void setDataSourceArr(std::shared_ptr<BankAreaList> rows) { dataSourceArr_ = std::move(rows); }
  const std::shared_ptr<BankAreaList>& dataSourceArr() const { return dataSourceArr_; }
  static std::optional<BankAreaList> sortDataArr(const BankAreaList& areas);

  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

 private:
  std::shared_ptr<BankAreaList> dataSourceArr_ = std::make_shared<BankAreaList>();
};

// "市县级地区" of the bank areas: the cities by id as headers. Read at
// every city tap, SharedInstance's isNeedShowCounties says whether the
// city is the result (to count - 3) or opens onto its counties, whose tap
// is the result.
class BankCityAndCountyViewController : public AreaListScreen {
 public:
  static constexpr double kHeaderHeight = 44;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void setCityArr(BankAreaList cities) { cityArr_ = std::move(cities); }
  const BankAreaList& cityArr() const { return cityArr_; }
  const std::optional<BankAreaList>& countyArr() const { return countyArr_; }
  void setSelectedProvince(std::shared_ptr<AreaModel> province) {
    selectedProvince_ = std::move(province);
  }
  static std::optional<BankAreaList> sortDataArr(const BankAreaList& areas);
  static BankAreaList sortPlaceByAreaId(const BankAreaList& areas);
  void headerTapWork(int section);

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
  void giveResult(const std::string& text, const std::shared_ptr<AreaModel>& area);

  BankAreaList cityArr_;
  std::optional<BankAreaList> countyArr_;
  int currentSection_ = 0;
  std::shared_ptr<AreaModel> selectedProvince_;
  std::shared_ptr<AreaModel> selectedCity_;
  std::shared_ptr<AreaModel> selectedCounty_;
};
