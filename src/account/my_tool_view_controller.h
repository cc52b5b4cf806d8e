#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "kit/customer_picker.h"
#include "kit/requests.h"
#include "kit/runs_label.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"

// The benefit comparison tool ("利益对比工具"): what a customer's dividend
// and survival amounts grow into 5 to 30 years ahead, each at its own rate
// and, put together into the universal account, at its high, middle and low
// rates ("5084", product "11149"). The amounts are typed or imported from a
// campaign target picked in the customer book ("5073"); the buy button opens
// the pre-collection form for product 11148.
class MyToolViewController : public UINavigationExtends,
                             public platform::ui::TextFieldDelegate,
                             public CustomerPickerDelegate {
 public:
  static constexpr double kContentHeight = 606;
  static constexpr double kTableTop = 350;
  static constexpr double kBandHeight = 35;
  static constexpr double kBuyHeight = 70;
  static constexpr int64_t kBuyProductId = 11148;
  static constexpr const char* kBuyProductName = "稳盈两全保险(万能型)";
  static constexpr const char* kRatesProductId = "11149";

  // The rates a projection uses (yearly fractions; 0 when missing).
  struct Rates {
    float dividend = 0, survival = 0, high = 0, middle = 0, low = 0;
    static Rates of(const std::optional<nlohmann::json>& answer);
  };
  // One row of the projection, n years ahead: the baseline and the three
  // universal-account columns, in single precision.
  struct Projection {
    float baseline = 0, high = 0, middle = 0, low = 0;
  };
  static Projection project(float dividend, float survival, const Rates& rates, int years);
  // printf's "%.f", except that an amount that rounds to zero reads "0",
  // never "-0".
  static std::string whole(double value);

  void viewDidLoad() override;

  // The six year texts: the calendar year + 5, 10, …, 30.
  static std::vector<std::string> getYears();
  void creatWebView();
  // Rates and the customer's amounts.
  void netWork();
  void netWorkByModel(const Old_Prospective_CuModel& customer);
  void ceSuanTotalMoney();
  void ceSuanAndSetValus();

  void onReminderHideBtn(platform::ui::Control& sender);
  void onInductionBtn(platform::ui::Control& sender);
  void onFenHongBtn(platform::ui::Control& sender);
  void obShengCunBtn(platform::ui::Control& sender);
  void onCeSuanBtn(platform::ui::Control& sender);
  void onCleanBtn(platform::ui::Control& sender);
  void onBuyBtn(platform::ui::Control& sender);

  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                     const std::string& replacement) override;
  void textFieldDidEndEditing(platform::ui::TextField& field) override;
  void didSelected_ReturnInformation(
      const std::shared_ptr<Old_Prospective_CuModel>& customer) override;

  const std::optional<nlohmann::json>& rateDic() const { return rateDic_; }
  const std::shared_ptr<platform::ui::ScrollView>& scrollV() const { return scrollV_; }
  const std::shared_ptr<platform::ui::View>& toolV() const { return toolV_; }
  const std::shared_ptr<platform::ui::View>& webV() const { return webV_; }
  const std::shared_ptr<platform::ui::View>& reminderV() const { return reminderV_; }
  const std::shared_ptr<platform::ui::TextField>& nameTF() const { return nameTF_; }
  const std::shared_ptr<platform::ui::TextField>& idCardTF() const { return idCardTF_; }
  const std::shared_ptr<platform::ui::TextField>& fenHongTF() const { return fenHongTF_; }
  const std::shared_ptr<platform::ui::TextField>& shengCunTF() const { return shengCunTF_; }
  const std::shared_ptr<platform::ui::Button>& fenHongBtn() const { return fenHongBtn_; }
  const std::shared_ptr<platform::ui::Button>& shengCunBtn() const { return shengCunBtn_; }
  const std::shared_ptr<platform::ui::Button>& sexMenBtn() const { return sexMenBtn_; }
  const std::shared_ptr<platform::ui::Button>& sexWomenBtn() const { return sexWomenBtn_; }
  const std::shared_ptr<RunsLabel>& totalMoneyL() const { return totalMoneyL_; }
  // The text of a table label by its tag ("" when there is none).
  std::string valueText(int64_t tag) const;

 private:
  // Whether the form, 客户姓名 to 测算, shows whole above the keys.
  bool formShowsAboveKeys() const;
  void buildForm();
  void buildButtons();
  std::shared_ptr<platform::ui::TextField> amountField(double y, const char* outlet);
  std::shared_ptr<platform::ui::Button> mark(const platform::ui::Rect& frame, const char* outlet);
  std::shared_ptr<platform::ui::Label> tableLabel(const platform::ui::Rect& frame, int64_t tag,
                                                  const char* colour,
                                                  const platform::ui::Font& font);
  float amount(const std::shared_ptr<platform::ui::TextField>& field) const;
  void ratesArrived(const nlohmann::json& answer);
  // Brings the projection into sight (after "测算").
  void showProjection();
  void amountsArrived(const nlohmann::json& answer);
  void resignAmounts();

  std::optional<nlohmann::json> rateDic_;
  // "测算" asked for the rates: the projection comes into sight with them.
  bool projectionAsked_ = false;
  std::shared_ptr<platform::ui::ScrollView> scrollV_;
  std::shared_ptr<platform::ui::View> toolV_, webV_, reminderV_;
  std::shared_ptr<platform::ui::Button> buyBtn_, inductionBtn_, ceSuanBtn_, cleanBtn_;
  std::shared_ptr<platform::ui::TextField> nameTF_, idCardTF_, fenHongTF_, shengCunTF_;
  std::shared_ptr<platform::ui::Button> fenHongBtn_, shengCunBtn_, sexMenBtn_, sexWomenBtn_;
  std::shared_ptr<platform::ui::Label> sexMenL_, sexWomenL_, webVMoneyL_;
  std::shared_ptr<RunsLabel> totalMoneyL_;
  kit::Requests requests_{*this};  // last: it goes first
};
