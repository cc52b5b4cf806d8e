/*
 * Declares a screen that is its own table's data source and delegate. The opener hands over the
 * customer with setParamModel, and loading the view starts everything else: the delayed request,
 * the parsing into dataArr_ and the reload. The table's callbacks read only dataArr_ and the
 * constants, so what is on screen follows from the last reload.
 */
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/table_view.h"
#include "service/data/customer_models.h"
#include "service/records/policy_records.h"

// The policies one customer bought ("保单列表"): asked ("5097") half a
// second after the view loads, one block of 120 points per policy under a
// 10-point gap; a tap opens the policy detail.
class Revision_PurchasedSController : public UINavigationExtends,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 120;
  static constexpr double kGap = 10;
  static constexpr double kRequestDelay = 0.5;

  void viewDidLoad() override;

  // Shares the record with the caller instead of copying it, so changes made to it before the
  // request goes out are sent too. Null is accepted and leads to a request with empty fields.
  void setParamModel(std::shared_ptr<Old_Prospective_CuModel> customer) {
    paramModel_ = std::move(customer);
  }
  const std::shared_ptr<Old_Prospective_CuModel>& paramModel() const { return paramModel_; }
  void requestCustomerInfo();
  // Takes the array itself, not the whole answer, and reloads the table, so the view must have
  // loaded before.
  void transModels(const nlohmann::json& policies);

  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  platform::ui::ViewPtr viewForHeaderInSection(platform::ui::TableView& table,
                                               int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

  const std::shared_ptr<platform::ui::TableView>& myList() const { return myList_; }
  const std::vector<std::shared_ptr<PolicyListItemVO>>& dataArr() const { return dataArr_; }

 private:
  void answered(const nlohmann::json& result);
  using UINavigationExtends::showNoData;
  // Hides the table, then calls the inherited showNoData(bool). Declaring this overload would hide
  // the inherited one by name, hence the using line above.
  void showNoData();

  std::shared_ptr<platform::ui::TableView> myList_;
  // One entry per section, in the answer's order and without nulls.
  std::vector<std::shared_ptr<PolicyListItemVO>> dataArr_;
  std::shared_ptr<Old_Prospective_CuModel> paramModel_;
  // Its callbacks capture this and touch the members above. Members are destroyed in reverse order
  // of declaration, so those are still alive while it is torn down.
  kit::Requests requests_{*this};  // last: it goes first
};
