#pragma once

#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view_cell.h"
#include "premium/bank_model.h"

// Told when a row's select button was tapped (its state already flipped;
// its tag is the row).
class BankInfoCellDelegate {
 public:
  virtual ~BankInfoCellDelegate() = default;
  virtual void selectedButPressed(platform::ui::Button& button) = 0;
};

// One bank account in the payment screen's list: the bank's logo and name,
// its transfer limit ("限额:…", hidden without one), the number masked to
// its last four characters and the select button.
class BankInfoCell : public platform::ui::TableViewCell {
 public:
  explicit BankInfoCell(const std::string& reuseIdentifier);
  static std::shared_ptr<BankInfoCell> make(const std::string& reuseIdentifier);

  void fillInfoWith(const std::shared_ptr<BankModel>& bank);
  void selectedPressed();
  // The logo picture's name for a bank code; "" for none.
  static std::string bankLogoName(const std::string& coreBankCode);
  // "**** **** **** " and the last four characters for five or more, else "".
  static std::string maskedAccount(const std::string& account);
  // The bottom of what a row shows for the record (the number's line).
  static double contentHeight(const BankModel& bank);
  // Whether a limit text shows its line (not for none, "" or " ").
  static bool showsLimit(const std::optional<std::string>& limit);

  const std::shared_ptr<platform::ui::ImageView>& bank_Logo() const { return bank_Logo_; }
  const std::shared_ptr<platform::ui::Label>& bank_NameLabel() const { return bank_NameLabel_; }
  const std::shared_ptr<platform::ui::Label>& bank_AccountLabel() const {
    return bank_AccountLabel_;
  }
  const std::shared_ptr<platform::ui::Label>& bank_LimitedLabel() const {
    return bank_LimitedLabel_;
  }
  const std::shared_ptr<platform::ui::Button>& bank_SelectBut() const { return bank_SelectBut_; }
  void setDelegate(std::weak_ptr<BankInfoCellDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

 private:
  void build();

  std::shared_ptr<platform::ui::ImageView> bank_Logo_;
  std::shared_ptr<platform::ui::Label> bank_NameLabel_, bank_AccountLabel_, bank_LimitedLabel_;
  std::shared_ptr<platform::ui::Button> bank_SelectBut_;
  std::weak_ptr<BankInfoCellDelegate> delegate_;
};
