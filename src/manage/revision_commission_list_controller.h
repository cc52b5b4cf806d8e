/*
 * Declares the screen that lists one year's payouts and serves as data source and delegate of its
 * own table and as delegate of its year drop-down. A chosen year goes to getCustomerListType,
 * whose answer ends up in listDataArr_, and the table callbacks read from there. The private
 * helpers switch between the list and the no-data state.
 */
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kit/drop_list_view.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "manage/commission_list_model.h"
#include "platform/ui/button.h"
#include "platform/ui/table_view.h"

// The signed-in agent's commission payouts of one year, a card each; the
// year button on the navigation bar picks this year or one of the twenty
// before it, and a card opens that month's detail page.
class Revision_CommissionListController : public UINavigationExtends,
                                          public platform::ui::TableViewDataSource,
                                          public platform::ui::TableViewDelegate,
                                          public DropListViewDelegate {
 public:
  // Row height and the gap above it: together a payout takes 220 points.
  static constexpr double kCardHeight = 210;
  static constexpr double kCardGap = 10;
  static constexpr double kDropHeight = 100;
  static constexpr int kYearsBack = 20;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void touchesBegan(const platform::ui::TouchList& touches,
                    const platform::ui::Event& event) override;

  void chooseYear(platform::ui::Control& sender);
  void dropDidSelectedBtn(platform::ui::Button& button) override;
  // Starts a fetch for the year; an empty year is ignored. It leaves currentSelectedYear_ alone,
  // so a caller that changes the year has to store it too.
  void getCustomerListType(const std::string& year);
  // Replaces listDataArr_ and reloads the table, so viewDidLoad must have run; anything but an
  // array is ignored.
  void transToModel(const nlohmann::json& payouts);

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
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;

  // Null until the first viewWillAppear that finds a navigation controller.
  const std::shared_ptr<platform::ui::Button>& yearButton() const { return yearButton_; }
  const std::vector<CommissionListModel>& listDataArr() const { return listDataArr_; }
  const std::shared_ptr<platform::ui::TableView>& myList() const { return myList_; }
  const std::shared_ptr<DropListView>& yearDrop() const { return yearDrop_; }
  const std::string& currentSelectedYear() const { return currentSelectedYear_; }

 private:
  void answered(const nlohmann::json& result);
  void refused(const nlohmann::json& message);
  void showList(bool shown);
  void closeDrop();

  std::shared_ptr<platform::ui::Button> yearButton_;
  // In the order of the answer; the index is the table's section number.
  std::vector<CommissionListModel> listDataArr_;
  std::shared_ptr<platform::ui::TableView> myList_;
  // Made in viewDidLoad; chooseYear uses it without a null test.
  std::shared_ptr<DropListView> yearDrop_;
  // The year last asked for, which need not be the one on show: it changes before the answer comes
  // and stays when the request fails.
  std::string currentSelectedYear_;
  kit::Requests requests_{*this};  // last: it goes first, cancelling what is out
};
