#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "customers/qrn_address_book.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/table_view.h"
#include "service/data/customer_models.h"

class QRN_Button;

// Receives the contact picked for import.
class Revision_AddressListControllerDelegate {
 public:
  virtual ~Revision_AddressListControllerDelegate() = default;
  virtual void didLeadPressed(const std::shared_ptr<CustomerFatherModel>& contact) = 0;
};

// The address-book import ("通讯录导入"): the device's contacts A-Z by
// pinyin, each with "导入", or "已添加" (disabled) when a stored prospect
// has the contact's phone. The contacts are read at every appearance; the
// list fills once the platform has answered the access question, or, with
// no contact to import, the screen says why. "导入" hands the contact to
// the delegate and goes back.
class Revision_AddressListController : public UINavigationExtends,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 45;
  static constexpr double kHeaderHeight = 25;
  static constexpr int64_t kNameTag = 110;
  static constexpr int64_t kButtonTag = 202;
  // What the screen says when it has no contact to import, by why.
  static constexpr const char* kNoContactsText = "通讯录中没有可导入的联系人";
  static constexpr const char* kNoAccessText = "未获得通讯录访问权限,无法导入";
  static constexpr const char* kUnreadableText = "通讯录文件无法读取,无法导入";
  static constexpr const char* kTooLargeText = "通讯录文件过大,未能读取到联系人";
  static const char* noContactsText(QRN_AddressBook::Reading reading);

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  void setDelegate(std::weak_ptr<Revision_AddressListControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  void setAllProCustomers(std::vector<std::shared_ptr<Old_Prospective_CuModel>> customers) {
    allProCustomers_ = std::move(customers);
  }

  // Whether a stored prospect's phone equals the contact's phone without
  // "-" and " " (the phone itself when nothing would be left).
  bool isExist(const std::optional<std::string>& phone) const;
  void toLead(platform::ui::Control& sender);
  void completeNewInfo(QRN_Button& button);

  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::vector<std::string> sectionIndexTitlesForTableView(platform::ui::TableView& table) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  platform::ui::ViewPtr viewForHeaderInSection(platform::ui::TableView& table,
                                               int section) override;

  const std::shared_ptr<platform::ui::TableView>& myTable() const { return myTable_; }
  const std::vector<std::string>& indexArr() const { return indexArr_; }
  const std::map<std::string, QRN_AddressBook::Contacts>& dataDic() const { return dataDic_; }
  // Whether the platform has answered since the screen last appeared (with
  // the contacts, or with none when access is refused).
  bool contactsAnswered() const { return contactsAnswered_; }

 private:
  void contactsRead(QRN_AddressBook::Contacts contacts, QRN_AddressBook::Reading reading);
  std::shared_ptr<QRN_AddressBook> contactAt(const platform::ui::IndexPath& path) const;

  std::shared_ptr<platform::ui::TableView> myTable_;
  std::map<std::string, QRN_AddressBook::Contacts> dataDic_;
  std::vector<std::string> indexArr_;
  bool contactsAnswered_ = false;
  std::vector<std::shared_ptr<Old_Prospective_CuModel>> allProCustomers_;
  std::weak_ptr<Revision_AddressListControllerDelegate> delegate_;
};
