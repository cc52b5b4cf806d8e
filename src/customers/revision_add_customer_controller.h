#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "customers/revision_address_list_controller.h"
#include "kit/common_cell.h"
#include "kit/common_item.h"
#include "kit/popover_list_panel.h"
#include "kit/qr_date_picker.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/button.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/unsent_work.h"
#include "service/data/customer_models.h"

// The form that adds a prospective customer ("新增客户"): eight rows (name,
// gender, phone, address, e-mail, document type, document number,
// birthday), "确 认" at the bottom and "通讯录" on the bar, which opens the
// address-book import. Name, mobile, e-mail and ID number follow the kit's
// rules (field_rules.h): each keeps to its length as typed and says what is
// wrong as it is left. Confirming checks name, phone, gender and birthday,
// the rows' rules and the birthday against the ID, and sends "5077"; an accepted customer is posted
// as "Revision_AddNewCustomer_Success" and the form goes back.
class Revision_AddCustomerController : public UINavigationExtends,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate,
                                       public platform::ui::TextFieldDelegate,
                                       public PopoverListPanelDataSource,
                                       public PopoverListPanelDelegate,
                                       public QRDatePickerDelegate,
                                       public Revision_AddressListControllerDelegate,
                                       public platform::ui::UnsentWork {
 public:
  static constexpr double kRowHeight = 45;
  static constexpr double kKeyboardClearance = 278;
  static constexpr float kPickerDistance = 190;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // A row filled in (typed, picked or imported) and not yet sent.
  bool holdsUnsentWork() const override;

  const std::vector<std::shared_ptr<Old_Prospective_CuModel>>& listDataArr() const {
    return listDataArr_;
  }
  void setListDataArr(std::vector<std::shared_ptr<Old_Prospective_CuModel>> list) {
    listDataArr_ = std::move(list);
  }

  void showMailList(platform::ui::Control& sender);
  void didLeadPressed(const std::shared_ptr<CustomerFatherModel>& contact) override;
  void completeNewInfo(platform::ui::Control& sender);
  bool checkInfo();
  void addNewModelsToListId(int64_t customerId);
  void addAllNewInfo();
  void fieldContentChanged(platform::ui::TextField& field);
  void recallDatePickerShowDay(bool show);
  float datePickerShouldUpDistance() const { return kPickerDistance; }
  void QRDatepickerDidSelected(const std::string& date) override;
  void renewData(platform::ui::TextField& field, CommonCell& cell);

  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;
  bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  void textFieldDidEndEditing(platform::ui::TextField& field) override;
  // What is wrong with the ID number against its type and the birthday
  // ("" when nothing), and the alert saying it (false when said).
  std::string identityProblem() const;
  bool sayIdentityProblem();
  // The name, mobile and e-mail rows against the kit's rules: the first
  // problem said (false), or the values made what is sent.
  bool sayFieldProblems();
  // A sound resident ID number fills the gender and birthday rows still
  // blank; the agent can change them.
  void fillFromIdNumber();
  platform::ui::TableViewCellPtr popoverListViewCellForIndexPath(
      PopoverListPanel& panel, const platform::ui::IndexPath& path) override;
  int popoverListViewNumberOfRowsInSection(PopoverListPanel& panel, int section) override;
  void popoverListViewDidSelectIndexPath(PopoverListPanel& panel,
                                         const platform::ui::IndexPath& path) override;
  std::optional<double> popoverListViewHeightForRowAtIndexPath(
      PopoverListPanel& panel, const platform::ui::IndexPath& path) override;

  const std::shared_ptr<platform::ui::TableView>& myTable() const { return myTable_; }
  const std::vector<std::shared_ptr<CommonItem>>& dataArr() const { return dataArr_; }
  const std::map<std::string, std::string>& tableDescDic() const { return tableDescDic_; }
  const std::map<std::string, std::string>& tableUpDic() const { return tableUpDic_; }
  const std::shared_ptr<platform::ui::Button>& mailListBut() const { return mailListBut_; }
  const std::shared_ptr<platform::ui::Button>& confirmBut() const { return confirmBut_; }
  const std::shared_ptr<QRDatePicker>& QRD_dayPicker() const { return QRD_dayPicker_; }

 private:
  void lowerView(double duration);
  void setRowValue(const CommonItem& item, const std::string& shown, const std::string& value);
  void answered(const nlohmann::json& result);

  std::shared_ptr<platform::ui::TableView> myTable_;
  std::vector<std::shared_ptr<CommonItem>> dataArr_;
  std::map<std::string, std::string> tableDescDic_;
  std::map<std::string, std::string> tableUpDic_;
  std::shared_ptr<CommonCell> currentCell_;
  std::shared_ptr<QRDatePicker> QRD_dayPicker_;
  std::shared_ptr<platform::ui::Button> mailListBut_;
  std::shared_ptr<platform::ui::Button> confirmBut_;
  std::vector<std::shared_ptr<Old_Prospective_CuModel>> listDataArr_;
  kit::Requests requests_{*this};  // last: it goes first
};
