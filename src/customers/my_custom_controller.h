#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "customers/my_custom_records.h"
#include "kit/book_pick_list.h"
#include "kit/customer_view.h"
#include "kit/drag_refresh_list_controller.h"
#include "kit/requests.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"

// Receives the person picked in the older list's picker mode.
class MyCustomerControllerDelegate {
 public:
  virtual ~MyCustomerControllerDelegate() = default;
  virtual void oneCustomerDidSelected(const std::shared_ptr<MyCustomRecord>& person) = 0;
};

// A row of the older list: the mobile number large and orange with the name
// small and grey in parentheses, and the birthday.
class MyCustomCell : public platform::ui::TableViewCell {
 public:
  static std::shared_ptr<MyCustomCell> loadSelfFromNib();
  explicit MyCustomCell(std::string reuseIdentifier);
  void initlizeControlsWithContent(const CustomModel& customer);
  void initlizeControlsWithRecommender(const RecommenderModel& person);
  // The name line as shown: the number with "(name)", or the one there is.
  std::string nameLine() const;
  const std::shared_ptr<platform::ui::Label>& birthday() const { return birthday_; }

 private:
  void fill(const std::optional<std::string>& mobile, const std::optional<std::string>& name,
            const std::optional<std::string>& birthday);
  std::shared_ptr<platform::ui::Label> name_;
  std::shared_ptr<platform::ui::Label> nameSuffix_;
  std::shared_ptr<platform::ui::Label> birthday_;
};

// The older customer list ("我的客户"): the people the agent recommended
// ("5008") and the online customers ("5052"), paged by pulling up, with a
// name search on the bar. A tap opens the account detail or, in picker
// mode (setShowState("no") after the view has loaded), hands the person to
// the delegate and goes back.
class MyCustomController : public DragRefreshListController,
                           public CustomerDelegate,
                           public platform::ui::TextFieldDelegate {
 public:
  static constexpr double kRowHeight = 43;
  static constexpr double kStripHeight = 47;
  static constexpr int64_t kEmptyLabelTag = 9999;
  // What a search that finds nobody says.
  static constexpr const char* kNoHitText = kit::BookPickList::kNoHitText;

  ~MyCustomController() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void backController(platform::ui::Control& sender);

  void setDelegate(std::weak_ptr<MyCustomerControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  // "yes" or "no"; any other text changes nothing.
  void setShowState(const std::string& state);
  bool isNeedShow() const { return isNeedShow_; }

  void refresh() override;
  void getCustomerList();
  void getRecommenderList();
  void transInfoToModel(const nlohmann::json& people, bool isCutomerInfo);
  int64_t tableViewBottomLocation(const platform::ui::TableView& table) const;
  void showSearchField(platform::ui::Control& sender);
  void findOutSpecifiedCustomer(platform::ui::TextField& field);
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  void OnclickCustomerTag(int64_t tag) override;

  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

  int64_t buttonTag() const { return buttonTag_; }
  const std::vector<std::shared_ptr<CustomModel>>& dataArr() const { return dataArr_; }
  const std::vector<std::shared_ptr<RecommenderModel>>& dataRecommendArr() const {
    return dataRecommendArr_;
  }
  const std::vector<std::shared_ptr<MyCustomRecord>>& searchedDataArr() const {
    return searchedDataArr_;
  }
  const std::shared_ptr<platform::ui::TableView>& searchTable() const { return searchTable_; }
  const std::shared_ptr<platform::ui::TextField>& searchField() const { return searchField_; }
  const std::shared_ptr<CustomerView>& strip() const { return strip_; }
  bool showsEmptyLabel() const;

 private:
  void listArrived(bool customers, const nlohmann::json& result);
  void listRefused(bool customers, const nlohmann::json& message);
  void showField();
  // The label over the list: "未获取到数据" for a list without rows, or
  // the words of a search that found nobody.
  void showEmptyLabel(const std::string& text = "未获取到数据");
  void removeEmptyLabels();
  std::shared_ptr<platform::ui::Label> emptyLabel_;
  // Asks for a page of one list, under an overlay with that text when given.
  void send(const std::string& code, int64_t pageNo, bool customers,
            const std::string& overlayText = "");
  std::shared_ptr<MyCustomRecord> recordAt(int row) const;
  size_t currentCount() const;
  // The tab left takes its list's request with it (its overlay comes down);
  // a first page so ended is asked for again when the tab comes back.
  void endTabsWork(int64_t tab);

  std::weak_ptr<MyCustomerControllerDelegate> delegate_;
  bool isNeedShow_ = true;
  int64_t buttonTag_ = 1;
  int64_t currentPageNo_ = 1;
  int64_t currentRecommendPageNo_ = 1;
  std::vector<std::shared_ptr<CustomModel>> dataArr_;
  std::vector<std::shared_ptr<RecommenderModel>> dataRecommendArr_;
  int64_t dataTotalCount_ = 0;
  int64_t dataRecommendTotalCount_ = 0;
  std::vector<std::shared_ptr<MyCustomRecord>> searchedDataArr_;
  std::shared_ptr<platform::ui::TableView> searchTable_;
  std::shared_ptr<platform::ui::TextField> searchField_;
  std::shared_ptr<CustomerView> strip_;
  // Each tab's first page, ended by a tab change before it came.
  bool recommendedUnasked_ = false;
  bool customersUnasked_ = false;
  // A tab's first page has come: only then is its list known to be empty.
  bool recommendedCame_ = false;
  bool customersCame_ = false;
  // Each tab's list asks on its own, so that a tab change ends only the
  // older tab's request (last: they go first).
  kit::Requests recommendedRequests_{*this};
  kit::Requests customerRequests_{*this};
};
