#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "customers/customer_book_list.h"
#include "customers/revision_customer_table.h"
#include "kit/book_pick_list.h"
#include "kit/customer_picker.h"
#include "kit/customer_view.h"
#include "kit/page_overlay.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/text_field.h"

// Receives the customer picked in the book's picker mode.
using Revision_MyCustomerControllerDelegate = CustomerPickerDelegate;

// The customer book ("我的客户"): old customers ("5074", cached as 112),
// prospective customers ("5075", cached as 113, the only list that grows and
// shrinks) and campaign targets ("5089"), each A-Z by the pinyin of the
// names. The cached lists show at once; a list is fetched when it is empty,
// when the targets' tab is first shown and when the agent taps refresh. A
// tap opens the customer detail; in picker mode (before the view loads:
// setNeedReturnInfo(true), setDelegate; kit::openCustomerPicker from
// another area) only the targets show and a tap hands the customer back and
// goes back.
class Revision_MyCustomerController : public UINavigationExtends,
                                      public CustomerDelegate,
                                      public Revision_CustomerTableDelegate,
                                      public CustomerPicker {
 public:
  static constexpr int kOldTab = 1;
  static constexpr int kProspectTab = 2;
  static constexpr int kTargetTab = 3;
  static constexpr double kStripHeight = 47;
  // Posted by the add form with the new customer record as object.
  static constexpr const char* kAddedNotification = "Revision_AddNewCustomer_Success";

  ~Revision_MyCustomerController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // Fetches the list of the code (5074, 5075, 5089) while its table's
  // needNetFet is set; any other code does nothing.
  void getCustomerListType(int64_t code);
  // Replaces the list of the code with the answer's customers, rewrites its
  // cache (old and prospective) and regroups it.
  void transInfoToModel(int64_t code, const nlohmann::json& customers);
  static CustomerRecords models(const nlohmann::json& customers);
  static std::vector<std::string> fixedIndexArr();
  void showAddItem(bool show);
  void refreshList(platform::ui::Control& sender);
  void chooseWayNew(platform::ui::Control& sender);
  void hanlderNotification(const platform::Notification& notification);

  void OnclickCustomerTag(int64_t tag) override;
  void RC_table(Revision_CustomerTable& table, const platform::ui::IndexPath& path) override;
  void RC_table(Revision_CustomerTable& table,
                const std::shared_ptr<Old_Prospective_CuModel>& record) override;

  bool needReturnInfo() const { return needReturnInfo_; }
  void setNeedReturnInfo(bool picker) { needReturnInfo_ = picker; }
  const std::shared_ptr<Revision_MyCustomerControllerDelegate>& delegate() const {
    return delegate_;
  }
  void setDelegate(std::shared_ptr<Revision_MyCustomerControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  void setPickerDelegate(std::shared_ptr<CustomerPickerDelegate> delegate) override {
    setDelegate(std::move(delegate));
  }

  const std::shared_ptr<CustomerView>& RmObj() const { return RmObj_; }
  const std::shared_ptr<Revision_CustomerTable>& oldCustomerT() const { return oldCustomerT_; }
  // While the book's indexes are built off the main thread, under its wait.
  bool waitingForIndexes() const { return waitingForIndexes_; }
  const std::shared_ptr<Revision_CustomerTable>& NCustomerT() const { return NCustomerT_; }
  const std::shared_ptr<Revision_CustomerTable>& goalCustomerT() const { return goalCustomerT_; }
  const std::shared_ptr<platform::ui::Button>& refreshBut() const { return refreshBut_; }
  // The bar's search button: opens (or, open, closes) the search field
  // under the tabs. As the agent types, the tab shown is searched by name,
  // pinyin initials and mobile (customer_search.h): the old customers and
  // the prospects where the book keeps them, off the main thread, the
  // campaign targets in their fetched list. The hits show in their own
  // lettered list over the tab's, a tap opening the customer as the tab
  // does; a search without hits says kNoHitText. Another tab searches
  // again; closing the field brings the tab's whole list back.
  const std::shared_ptr<platform::ui::Button>& searchBut() const { return searchBut_; }
  void openSearch(platform::ui::Control& sender);
  static constexpr double kSearchHeight = 44;
  static constexpr double kOlderWidth = 72;
  // "线上客户" beside the search field: the older list of online-registered
  // people (MyCustomController), with its own search.
  const std::shared_ptr<platform::ui::Button>& olderBut() const { return olderBut_; }
  void openOlderList(platform::ui::Control& sender);
  // The words of the book's search wherever it is offered (its pick list too).
  static constexpr const char* kSearchPlaceholder = kit::BookPickList::kSearchPlaceholder;
  static constexpr const char* kNoHitText = kit::BookPickList::kNoHitText;
  const std::shared_ptr<platform::ui::TextField>& searchField() const { return searchField_; }
  const std::shared_ptr<Revision_CustomerTable>& searchT() const { return searchT_; }
  const std::shared_ptr<platform::ui::Label>& noHitL() const { return noHitL_; }
  // A search is out and its hits have not shown yet.
  bool searching() const { return searching_; }
  const platform::ui::BarButtonItemPtr& addItem() const { return addItem_; }

  // Groups a table's list A-Z, then "#" for every other name, and reloads it.
  static void regroup(Revision_CustomerTable& table);
  // Gives the table the grouped list and reloads it; a long list it held
  // before is freed off the main thread.
  static void show(Revision_CustomerTable& table, GroupedCustomers grouped);

 private:
  std::shared_ptr<Revision_CustomerTable> tableOfCode(int64_t code) const;
  std::shared_ptr<Revision_CustomerTable> tableOfTab(int64_t tab) const;
  std::shared_ptr<Revision_CustomerTable> makeTable(bool canDelete);
  void showTable(const std::shared_ptr<Revision_CustomerTable>& table);
  // Gives the old customers read for the first frame the rest of their
  // cached rows, once.
  void fillOldCustomers();
  // Reads the prospects from the cache once, unless an answer came first.
  void readProspects();
  // Reads the old customers' names from the cache, the rest after the
  // first frame.
  void readCache();
  // The book's indexes are in (or failed): the wait ends and the cache is read.
  void bookIndexed();
  void placeRefreshButton(double x);
  void runSearch(int64_t tab);
  void searchFound(GroupedCustomers grouped, bool read);
  // The list made ready off the main thread (customer_book_list.h) shows.
  void listArrived(int64_t code, GroupedCustomers grouped);
  void listRefused(int64_t code, const nlohmann::json& message);
  // No list came (the kit has said why): a table that shows rows keeps
  // them; an empty one gives way to the empty-state picture.
  void listFailed(int64_t code);
  void deleted();
  // The customer the server deleted leaves the cached prospects.
  static void forgetProspect(int64_t customerId);
  void deletionFailed(const std::shared_ptr<Old_Prospective_CuModel>& record);

  std::shared_ptr<CustomerView> RmObj_;
  std::shared_ptr<Revision_CustomerTable> oldCustomerT_;
  std::shared_ptr<Revision_CustomerTable> NCustomerT_;
  std::shared_ptr<Revision_CustomerTable> goalCustomerT_;
  std::shared_ptr<platform::ui::Button> refreshBut_;
  std::shared_ptr<platform::ui::Button> searchBut_;
  std::shared_ptr<platform::ui::TextField> searchField_;
  std::shared_ptr<platform::ui::Button> olderBut_;
  std::shared_ptr<Revision_CustomerTable> searchT_;
  std::shared_ptr<platform::ui::Label> noHitL_;
  uint64_t searchGeneration_ = 0;
  bool searching_ = false;
  platform::ui::BarButtonItemPtr addItem_;
  bool needReturnInfo_ = false;
  std::shared_ptr<Revision_MyCustomerControllerDelegate> delegate_;
  bool observing_ = false;
  bool prospectsRead_ = false;
  bool oldUnfilled_ = false;        // the old customers hold only what their rows show
  bool waitingForIndexes_ = false;  // the book's indexes are built off the main thread
  kit::PageOverlay indexWait_{*this};
  kit::Requests requests_{*this};  // last: it goes first
};
