#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kit/add_text_field.h"
#include "kit/area_choose_finish.h"
#include "kit/popover_list_panel.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/button.h"
#include "platform/ui/scroll_view.h"
#include "premium/bank_model.h"
#include "service/data/reference_models.h"

// Told once per confirmed form, just before it pops itself: the record
// (the very one handed in when editing), the name row's text and whether
// the form added a new account.
class addAccountInfoControllerDelegate {
 public:
  virtual ~addAccountInfoControllerDelegate() = default;
  virtual void newAccountDidComplete(const std::shared_ptr<BankModel>& bank,
                                     const std::string& accountName, bool isNewModel) = 0;
};

// "填写账户信息": a bank account to collect the first premium from, added or
// corrected on this device. Five rows: the holder's name (fixed), the
// account type and the bank (pick lists of the reference tables), the
// number (typed; an Agricultural Bank passbook needs "-" as its third
// character) and the area (the bank-area picker, to the city). The form
// works on a copy of the record and writes it back only on confirm.
class addAccountInfoController : public UINavigationExtends,
                                 public platform::ui::TextFieldDelegate,
                                 public PopoverListPanelDataSource,
                                 public PopoverListPanelDelegate,
                                 public BankCityChooseFinishDelegate {
 public:
  static constexpr const char* kPassbookPlaceholder = "xx-xxxxxxxxxxxxxx";

  void viewDidLoad() override;

  void setAccountName(std::string name) { accountName_ = std::move(name); }
  const std::string& accountName() const { return accountName_; }
  void setDataBank_TypeSArr(std::vector<std::shared_ptr<AccountTypeModel>> types) {
    dataBank_TypeSArr_ = std::move(types);
  }
  void setDataBank_CodeArr(std::vector<std::shared_ptr<BankAccountModel>> banks) {
    dataBank_CodeArr_ = std::move(banks);
  }
  void setDelegate(std::weak_ptr<addAccountInfoControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  void setNeedEdit(bool edit) { needEdit_ = edit; }
  void setNBankInfo(std::shared_ptr<BankModel> bank) { NBankInfo_ = std::move(bank); }

  // The confirm button.
  void buttonAction();
  // The first failing check's message, "" when the rows are complete.
  std::string checkBankComplete() const;
  bool isAgriculturalBankPassbook() const;
  bool hasAreaCode() const;
  // The pick list: 0 the account types, 1 the banks.
  void showChooseList(int which);
  void showArea();
  // The pick panel's height for a list of count entries.
  static double panelHeight(size_t count);

  // TextFieldDelegate
  bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  // The pick lists
  int popoverListViewNumberOfRowsInSection(PopoverListPanel& panel, int section) override;
  platform::ui::TableViewCellPtr popoverListViewCellForIndexPath(
      PopoverListPanel& panel, const platform::ui::IndexPath& path) override;
  std::optional<double> popoverListViewHeightForRowAtIndexPath(
      PopoverListPanel& panel, const platform::ui::IndexPath& path) override;
  void popoverListViewDidSelectIndexPath(PopoverListPanel& panel,
                                         const platform::ui::IndexPath& path) override;
  // The bank-area picker's answer.
  void areaChooseFinish(const std::string& text, const std::shared_ptr<AreaModel>& area) override;

  const std::shared_ptr<addTextField>& accountNameF() const { return accountNameF_; }
  const std::shared_ptr<addTextField>& accountTypeF() const { return accountTypeF_; }
  const std::shared_ptr<addTextField>& accountBankF() const { return accountBankF_; }
  const std::shared_ptr<addTextField>& accountContentF() const { return accountContentF_; }
  const std::shared_ptr<addTextField>& accountAreaF() const { return accountAreaF_; }
  const std::shared_ptr<platform::ui::Button>& bottomBut() const { return bottomBut_; }
  const std::shared_ptr<PopoverListPanel>& poplistview() const { return poplistview_; }
  // The record being filled (a copy until confirmed).
  const std::shared_ptr<BankModel>& draft() const { return draft_; }

 private:
  void setCellViews();
  std::shared_ptr<addTextField> newAddField(const std::string& leftDesc,
                                            const std::string& leftParam,
                                            const std::string& rightDesc,
                                            const std::string& placeholder,
                                            const platform::ui::Rect& frame, int background);
  void fillSomeInfo();
  void pickRow(addTextField& row, const std::string& text, const std::string& code);

  std::string accountName_;
  std::vector<std::shared_ptr<AccountTypeModel>> dataBank_TypeSArr_;
  std::vector<std::shared_ptr<BankAccountModel>> dataBank_CodeArr_;
  std::weak_ptr<addAccountInfoControllerDelegate> delegate_;
  bool needEdit_ = false;
  std::shared_ptr<BankModel> NBankInfo_;
  std::shared_ptr<BankModel> draft_;
  int currentType_ = 0;
  std::shared_ptr<addTextField> accountNameF_, accountTypeF_, accountBankF_, accountContentF_,
      accountAreaF_;
  // The rows' list.
  std::shared_ptr<platform::ui::ScrollView> form_;
  std::shared_ptr<platform::ui::Button> bottomBut_;
  std::shared_ptr<PopoverListPanel> poplistview_;
};
