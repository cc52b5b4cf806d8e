#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "kit/customer_view.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/table_view.h"

// An application's progress detail ("投保进度详情"): one "5083" answer of
// four row groups, shown in three tabs: "基本信息" the holder's and the
// insured's groups under their titles, "投保险种" and "投保详情" one group
// each. A tab switch asks nothing.
class DetailInsuranceController : public UINavigationExtends,
                                  public CustomerDelegate,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
 public:
  void viewDidLoad() override;

  // The application dictionary of the list, and the list's tab (1 to 5).
  void setProposalDic(nlohmann::json application) { proposalDic_ = std::move(application); }
  const nlohmann::json& proposalDic() const { return proposalDic_; }
  void setTypeId(int64_t typeId) { typeId_ = typeId; }
  int64_t typeId() const { return typeId_; }

  void OnclickCustomerTag(int64_t tag) override;
  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<std::string> titleForHeaderInSection(platform::ui::TableView& table,
                                                     int section) override;
  void willDisplayHeaderView(platform::ui::TableView& table, platform::ui::View& view,
                             int section) override;
  void willDisplayFooterView(platform::ui::TableView& table, platform::ui::View& view,
                             int section) override;
  platform::ui::ViewPtr viewForFooterInSection(platform::ui::TableView& table,
                                               int section) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  std::optional<double> heightForFooterInSection(platform::ui::TableView& table,
                                                 int section) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;

  // The value a row shows in the tab: in tab 1 the row at index 3 is a
  // class ("%@类", "" without a value) and "F" / "M" read "女" / "男"; the
  // other tabs show the value as it came.
  static std::string shownValue(int64_t tab, int row, const nlohmann::json& value);

  const std::shared_ptr<platform::ui::TableView>& basicInfo() const { return basicInfo_; }
  const std::shared_ptr<CustomerView>& TopObj() const { return TopObj_; }
  int64_t btnTag() const { return btnTag_; }
  const nlohmann::json& baseInfoArr() const { return baseInfoArr_; }

 private:
  void addChildObj();
  void getInfo();
  void answered(const nlohmann::json& result);
  void failed(const std::string& text);
  void showNothing();
  // Shows the table when one of the groups has rows, else the no-data
  // picture.
  void showGroups(std::initializer_list<size_t> groups);
  // The group a section of the tab shown reads (a missing one reads empty).
  const nlohmann::json& groupOf(int section) const;
  const nlohmann::json& rowsOf(int section) const;

  std::shared_ptr<platform::ui::TableView> basicInfo_;
  nlohmann::json proposalDic_ = nlohmann::json::object();
  nlohmann::json baseInfoArr_ = nlohmann::json::array();
  int64_t typeId_ = 0;
  std::shared_ptr<CustomerView> TopObj_;
  int64_t btnTag_ = 1;
  kit::Requests requests_{*this};  // last: it goes first
};
