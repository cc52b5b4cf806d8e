#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "account/question_table_view_cell.h"
#include "kit/customer_view.h"
#include "kit/drop_list_view.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/button.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"

// The agent's problem cases ("5071"), one status at a time: the title opens
// the status list ("已发放" … "超期异常回销", codes 2 to 6); the cases of
// "已发放" are split into the tabs "转账不成功" (failed transfers, problem
// type "1") and "其他类型". A search field in the bar narrows the list to one
// notice code. Each case is a foldable card; failed transfers can be
// continued or stopped ("5072"), and the cards of "已发放" download their
// notice document and show it.
class QuestionViewController : public UINavigationExtends,
                               public platform::ui::TextFieldDelegate,
                               public CustomerDelegate,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public DropListViewDelegate {
 public:
  static constexpr double kStripHeight = 47;
  static constexpr const char* kStatuses[] = {"已发放", "已回复", "已回销", "异常回销",
                                              "超期异常回销"};

  void viewDidLoad() override;

  void chooseList(platform::ui::Control& sender);
  void dropDidSelectedBtn(platform::ui::Button& button) override;
  void tapWork();
  void showSearchField();
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                     const std::string& replacement) override;
  void OnclickCustomerTag(int64_t tag) override;
  // Asks for the list of the status with the search text.
  void netWork();

  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;

  // The card buttons, told apart by their restoration identifiers.
  void onSelectBtn(platform::ui::Control& sender);
  void netWorkByNoticeCode(const std::string& noticeCode, const std::string& onloadType);

  // The notice document's address for the signed-in agent (values
  // percent-encoded; it carries the password, so it is never logged).
  static std::string documentAddress(const std::string& noticeCode, const std::string& fileName);
  // A row's height: 165 folded; unfolded the rows' offset plus 141 (statuses
  // 3 to 6), 182 (tab 1) or 186 (tab 2).
  static double rowHeight(const nlohmann::json& record, bool open, int status, bool processed);

  int64_t buttonTag() const { return buttonTag_; }
  bool isProcessed() const { return isProcessed_; }
  const nlohmann::json& resouceArr() const { return resouceArr_; }
  const std::vector<nlohmann::json>& leftArr() const { return leftArr_; }
  const std::vector<nlohmann::json>& rightArr() const { return rightArr_; }
  const std::shared_ptr<platform::ui::Button>& titleBut() const { return titleBut_; }
  const std::shared_ptr<platform::ui::TextField>& searchField() const { return searchField_; }
  const std::shared_ptr<CustomerView>& RmObj() const { return RmObj_; }
  const std::shared_ptr<platform::ui::TableView>& tableV() const { return tableV_; }
  const std::shared_ptr<DropListView>& dropList() const { return dropList_; }

 private:
  // The shown list and its open states.
  const std::vector<nlohmann::json>& shownList() const;
  std::vector<std::string>& shownOpenStates();
  bool isOpen(int row);
  bool hasSearchText() const;
  void listArrived(const nlohmann::json& answer);
  void listFailed();
  void transferDone(const nlohmann::json& answer);
  void hideSearchField();

  std::shared_ptr<platform::ui::Button> titleBut_;
  std::shared_ptr<platform::ui::TextField> searchField_;
  std::shared_ptr<CustomerView> RmObj_;
  int64_t buttonTag_ = 2;
  nlohmann::json resouceArr_ = nlohmann::json::array();
  std::vector<nlohmann::json> allArr_;
  std::shared_ptr<platform::ui::TableView> tableV_;
  std::vector<std::string> openOrCloseArr_;
  bool isProcessed_ = true;
  std::shared_ptr<DropListView> dropList_;
  std::vector<nlohmann::json> leftArr_, rightArr_;
  std::vector<std::string> leftOpenOrCloseArr_, rightOpenOrCloseArr_;
  kit::Requests requests_{*this};  // last: it goes first
};
