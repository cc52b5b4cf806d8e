#pragma once

#include <memory>
#include <nlohmann/json.hpp>

#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

// A choice list under the header "请选择": a tap announces the choice's
// "value" with the notification "Choose_Relation_Finished" and goes back.
class InfoListViewController : public platform::ui::ViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate {
 public:
  static constexpr const char* kChoiceNotification = "Choose_Relation_Finished";
  static constexpr double kRowHeight = 35;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The choices, each an object whose "value" is shown and announced.
  const nlohmann::json& infoDataArr() const { return infoDataArr_; }
  void setInfoDataArr(nlohmann::json choices);
  // The list; this screen lays out a plain one unless its maker gives one.
  const std::shared_ptr<platform::ui::TableView>& myListTable() const { return myListTable_; }
  void setMyListTable(std::shared_ptr<platform::ui::TableView> table) {
    myListTable_ = std::move(table);
  }

  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<std::string> titleForHeaderInSection(platform::ui::TableView& table,
                                                     int section) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  std::optional<double> heightForFooterInSection(platform::ui::TableView& table,
                                                 int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

 private:
  nlohmann::json infoDataArr_ = nlohmann::json::array();
  std::shared_ptr<platform::ui::TableView> myListTable_;
};
