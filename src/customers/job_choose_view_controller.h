#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "customers/area_pickers.h"
#include "kit/requests.h"
#include "platform/ui/button.h"
#include "platform/ui/text_field.h"
#include "service/data/reference_models.h"

// "职业选择": the opener's occupations, or those an agent-server search by
// keyword ("0041") found. "搜索" first shows the search field on the bar,
// then searches its text; clearing the text brings the opener's list back.
// A tap goes back and posts "JobInfo_choose_Finished" with the occupation.
// While the picker is shown, SharedInstance's currentInputController is
// kept aside; every way out puts it back.
class JobChooseViewController : public AreaListScreen, public platform::ui::TextFieldDelegate {
 public:
  static constexpr const char* kChosenNotification = "JobInfo_choose_Finished";

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void backController(platform::ui::Control& sender) override;

  void setDataSourceArr(std::vector<std::shared_ptr<JobModel>> jobs) {
    dataSourceArr_ = std::move(jobs);
  }
  const std::vector<std::shared_ptr<JobModel>>& dataSourceArr() const { return dataSourceArr_; }
  void showSearchBar(platform::ui::Control& sender);
  void netWorkJobInfo();
  void textDidChange(platform::ui::TextField& field);
  bool textFieldShouldReturn(platform::ui::TextField& field) override;

  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

  const std::shared_ptr<platform::ui::TextField>& search() const { return search_; }
  const std::shared_ptr<platform::ui::Button>& searchButton() const { return searchButton_; }

 private:
  void searched(const nlohmann::json& result);
  void restoreInputController();

  std::vector<std::shared_ptr<JobModel>> dataSourceArr_;
  std::vector<std::shared_ptr<JobModel>> backupArr_;
  std::string searchKeyName_;
  std::shared_ptr<platform::ui::TextField> search_;
  std::shared_ptr<platform::ui::Button> searchButton_;
  kit::Requests requests_{*this};  // last: it goes first
};
