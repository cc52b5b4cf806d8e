#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "kit/requests.h"
#include "kit/tip_view.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/unsent_work.h"
#include "premium/add_account_info_controller.h"
#include "premium/bank_info_cell.h"
#include "premium/bank_model.h"
#include "premium/count_down_button.h"
#include "premium/pay_success_view_controller.h"
#include "premium/run_label.h"
#include "service/records/premium_records.h"

// "在线支付": the first premium of a pre-collected application by bank
// transfer. The amount on a banner, the holder's accounts ("5081", and
// those added on the form) to choose from, and a bottom panel with the
// consent to the transfer authorisation, the SMS code ("5085", with its
// count-down) and the confirm button ("5086"), which leads to the result
// page.
class ConfirmPaymentController : public UINavigationExtends,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public platform::ui::TextFieldDelegate,
                                 public BankInfoCellDelegate,
                                 public addAccountInfoControllerDelegate,
                                 public PaySuccessViewControllerDelegate,
                                 public platform::ui::UnsentWork {
 public:
  static constexpr const char* kConsentText = "本人已仔细阅读并同意《转账授权书》";

  void viewDidLoad() override;
  // A verification code typed and not yet sent with the payment.
  bool holdsUnsentWork() const override;

  const nlohmann::json& totalDic() const { return totalDic_; }
  void setTotalDic(nlohmann::json application) { totalDic_ = std::move(application); }
  const std::shared_ptr<CbsProductVO>& proVOObj() const { return proVOObj_; }
  void setProVOObj(std::shared_ptr<CbsProductVO> product) { proVOObj_ = std::move(product); }
  const std::shared_ptr<CbsPremResponseVO>& premResponseVOObj() const { return premResponseVOObj_; }
  void setPremResponseVOObj(std::shared_ptr<CbsPremResponseVO> answer) {
    premResponseVOObj_ = std::move(answer);
  }
  bool isBaoFei() const { return isBaoFei_; }
  void setIsBaoFei(bool value) { isBaoFei_ = value; }

  // The whole yuan of the first product's "periodPrem" plus its
  // "initialAddPrem" (the leading whole number of each, 0 for none).
  static std::string premOf(const nlohmann::json& application);
  // The banner's amount: premOf + "元" when sold by premium, else the
  // product's "amount" as it is + "元".
  static std::string bannerAmount(const nlohmann::json& application, bool isBaoFei);
  // The first failing check before paying ("" when all pass): consent,
  // code, a chosen account among those listed, an account at all.
  static std::string checkPay(bool consented, const std::string& code, size_t accounts,
                              bool chosen);
  // What the agent is told when the premium is over the chosen card's
  // single limit (as the card states it, "5万元").
  static std::string overLimitText(const std::string& prem, const std::string& limit);

  // The bottom panel's controls.
  void checkButState();
  void authorizationController();
  void beginToCountDown();
  void buttonAction();

  // The account chosen, or null.
  std::shared_ptr<BankModel> chosenAccount() const;

  // Table
  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  std::optional<double> heightForFooterInSection(platform::ui::TableView& table,
                                                 int section) override;
  platform::ui::ViewPtr viewForFooterInSection(platform::ui::TableView& table,
                                               int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;
  // The rows and the forms they open
  void selectedButPressed(platform::ui::Button& button) override;
  void newAccountDidComplete(const std::shared_ptr<BankModel>& bank, const std::string& accountName,
                             bool isNewModel) override;
  void onRepaySuccessWithDic(const nlohmann::json& answer, bool repaid) override;
  // The code field
  bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  void textFieldDidEndEditing(platform::ui::TextField& field) override;
  // The room kept between "确认支付" and the keys while the code is typed.
  static constexpr double kKeyboardGap = 8;

  const std::vector<std::shared_ptr<BankModel>>& bankSArr() const { return bankSArr_; }
  const std::optional<platform::ui::IndexPath>& currentSelectedPath() const {
    return currentSelectedPath_;
  }
  const std::string& accountName() const { return accountName_; }
  const std::optional<std::string>& policyId() const { return policyId_; }
  const std::shared_ptr<platform::ui::TableView>& bankListT() const { return bankListT_; }
  const std::shared_ptr<platform::ui::Button>& checkBut() const { return checkBut_; }
  const std::shared_ptr<RunLabel>& consentLabel() const { return consentLabel_; }
  const std::shared_ptr<platform::ui::TextField>& verificationField() const {
    return verificationField_;
  }
  const std::shared_ptr<CountDownButton>& downButton() const { return downButton_; }
  const std::shared_ptr<platform::ui::Button>& bottomBut() const { return bottomBut_; }
  const std::shared_ptr<platform::ui::ImageView>& bottomImgView() const { return bottomImgView_; }
  const std::shared_ptr<platform::ui::Label>& bannerLabel() const { return bannerLabel_; }
  const std::shared_ptr<platform::ui::Label>& bannerAmountLabel() const {
    return bannerAmountLabel_;
  }
  const std::shared_ptr<TipView>& codeToast() const { return codeToast_; }

 private:
  void buildBanner();
  void buildBottomPanel();
  void openAccountForm(const std::shared_ptr<BankModel>& editing);
  void requestAccounts();
  void accountsArrived(const nlohmann::json& answer);
  void accountsRefused(const nlohmann::json& text);
  void getVerifgCode();
  void codeArrived(const nlohmann::json& answer);
  void codeRefused(const nlohmann::json& text);
  // Over the card's limit: "转为批次", or "更换银行卡" to choose another.
  void offerBatchOrCard(const std::string& message);
  void leaveToBatch();
  void switchToBatch();
  void firstPhasePay();
  // Sends a payment; confirmation counts the sends of the same payment
  // after its answer was lost.
  void sendPay(nlohmann::json body, int confirmation);
  // The server's refusal of a payment it has already taken.
  static bool isAlreadyPaidRefusal(const nlohmann::json& answer);
  void paid(const nlohmann::json& answer);
  void payRefused(const nlohmann::json& answer);
  void pushResult(bool success, const nlohmann::json& answer, bool changeSuccess, bool animated);
  platform::ui::TableViewCellPtr plainRow(platform::ui::TableView& table, const char* identifier);
  double shortRowHeight() const;

  nlohmann::json totalDic_ = nlohmann::json::object();
  std::shared_ptr<CbsProductVO> proVOObj_;
  std::shared_ptr<CbsPremResponseVO> premResponseVOObj_;
  bool isBaoFei_ = false;

  std::vector<std::shared_ptr<BankModel>> bankSArr_;
  std::optional<platform::ui::IndexPath> currentSelectedPath_;
  std::string accountName_;
  std::vector<std::shared_ptr<AccountTypeModel>> dataBank_TypeSArr_;
  std::vector<std::shared_ptr<BankAccountModel>> dataBank_CodeArr_;
  std::optional<std::string> policyId_;
  // One request of each kind at a time: another request's ending may hide
  // the overlay that would otherwise keep a second tap away.
  bool codeRequesting_ = false;
  // "转为批次" chosen: the code request's refusal names the application.
  bool batchAfterCode_ = false;
  bool paying_ = false;
  // A lost answer's payment is being asked after (paying_ stays on).
  bool confirming_ = false;

  std::shared_ptr<platform::ui::ImageView> banner_;
  std::shared_ptr<platform::ui::Label> bannerLabel_, bannerAmountLabel_;
  std::shared_ptr<platform::ui::TableView> bankListT_;
  std::shared_ptr<platform::ui::ImageView> bottomImgView_;
  double panelLift_ = 0;  // how far the panel and "确认支付" stand risen for the keys
  // The panel and "确认支付" risen by lift above their resting place.
  void liftPanel(double lift);
  std::shared_ptr<platform::ui::Button> bottomBut_, checkBut_;
  std::shared_ptr<RunLabel> consentLabel_;
  std::shared_ptr<platform::ui::TextField> verificationField_;
  std::shared_ptr<CountDownButton> downButton_;
  std::shared_ptr<TipView> codeToast_;
  kit::Requests requests_{*this};  // last: it goes first
};
