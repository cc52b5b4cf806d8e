#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "kit/drag_refresh_list_controller.h"
#include "kit/requests.h"
#include "manage/team_model.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"

// The team, one level per screen and a page per pull-up: the root level
// (the agent's own team) from the manage tile, a sub-team's level from a
// team row. A member row opens that member's commission. While every row
// loaded is a member, the bar's search button searches them by name.
class MyTeamController : public DragRefreshListController, public platform::ui::TextFieldDelegate {
 public:
  static constexpr double kRowHeight = 75;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  ~MyTeamController() override;

  // Set by the opener of a sub-team's level before the push.
  void setRequestAgentId(std::string id) { requestAgentId_ = std::move(id); }
  void setRequestTeamTag(std::string tag) { requestTeamTag_ = std::move(tag); }
  const std::optional<std::string>& requestAgentId() const { return requestAgentId_; }
  const std::optional<std::string>& requestTeamTag() const { return requestTeamTag_; }

  void getTeamList();
  void transInfoToModel(const nlohmann::json& rows);
  int64_t tableViewBottomLocation(const platform::ui::TableView& table) const;
  void refresh() override;
  void backController(platform::ui::Control& sender);

  void showSearchField();
  void searchBegin();
  void hiddenKeyBoard();
  void findOutSpecifiedCustomer(const std::string& keyword);

  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                     const std::string& replacement) override;

  const std::shared_ptr<platform::ui::TableView>& searchTable() const { return searchTable_; }
  const std::shared_ptr<platform::ui::TextField>& searchField() const { return searchField_; }
  const std::vector<TeamModel>& dataArr() const { return dataArr_; }
  const std::vector<TeamModel>& searchedDataArr() const { return searchedDataArr_; }
  int64_t currentPageNo() const { return currentPageNo_; }
  int64_t totalNumber() const { return totalNumber_; }

 private:
  void answered(const nlohmann::json& result);
  void pageRefused(const nlohmann::json& message);
  void pageFailed();
  const std::vector<TeamModel>& rowsOf(const platform::ui::TableView& table) const;
  void showFullList();

  std::shared_ptr<platform::ui::TableView> searchTable_;
  std::shared_ptr<platform::ui::TextField> searchField_;
  int64_t currentPageNo_ = 1;
  std::vector<TeamModel> dataArr_;
  std::vector<TeamModel> searchedDataArr_;
  int64_t totalNumber_ = 0;
  std::optional<std::string> requestAgentId_;
  std::optional<std::string> requestTeamTag_;
  kit::Requests requests_{*this};  // last: it goes first, cancelling what is out
};
