/*
 * Declares two card-list screens that act as data source and delegate of their own table. In both,
 * viewDidLoad builds the table and starts netWork, and the result lands in resouceArr_, from which
 * the table callbacks work out sections and cells.
 */
#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/table_view.h"

// "闪购": the products that can be pre-collected ("5080"), one card each;
// a card opens the pre-collection form, the bar button the pre-collected
// applications.
class DepositPremiumListViewController : public UINavigationExtends,
                                         public platform::ui::TableViewDataSource,
                                         public platform::ui::TableViewDelegate {
 public:
  void viewDidLoad() override;
  // Fetches the list and replaces the old one. Call it only after viewDidLoad has made the table,
  // which the answer reloads.
  void netWork();
  void onListBtn();

  // One section per product, so a card's place in the array is its section number and the row is
  // 0.
  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  std::optional<double> heightForFooterInSection(platform::ui::TableView& table,
                                                 int section) override;
  platform::ui::ViewPtr viewForHeaderInSection(platform::ui::TableView& table,
                                               int section) override;
  // Copies isPremToIns, productId and productName into a new product object for the form; a
  // section past the end of the list is ignored.
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

  const std::shared_ptr<platform::ui::TableView>& tableView() const { return tableView_; }
  const nlohmann::json& resouceArr() const { return resouceArr_; }

 private:
  std::shared_ptr<platform::ui::TableView> tableView_;
  // Starts as an empty array, not JSON null, and loadList hands over arrays only, so size() and
  // indexing hold before and after an answer.
  nlohmann::json resouceArr_ = nlohmann::json::array();
  // Members are destroyed in reverse order, so this goes before the array and table that its
  // handlers reach through a plain this.
  kit::Requests requests_{*this};  // last: it goes first
};

// "预收列表": the agent's pre-collected applications ("5098"), one card
// each; the cards take no taps.
class DepositPremiumPolicyListViewController : public UINavigationExtends,
                                               public platform::ui::TableViewDataSource,
                                               public platform::ui::TableViewDelegate {
 public:
  // The last line of the card ends at 145 + 20 = 165, which leaves 6 points below it; a further
  // line needs a larger height.
  static constexpr double kCardHeight = 171;

  void viewDidLoad() override;
  void netWork();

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

  const std::shared_ptr<platform::ui::TableView>& tableV() const { return tableV_; }
  const nlohmann::json& resouceArr() const { return resouceArr_; }

 private:
  std::shared_ptr<platform::ui::TableView> tableV_;
  nlohmann::json resouceArr_ = nlohmann::json::array();
  kit::Requests requests_{*this};  // last: it goes first
};
