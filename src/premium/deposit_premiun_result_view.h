#pragma once

#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "premium/run_label.h"
#include "service/records/premium_records.h"

// The pre-collection form's side of its result pop-up.
class DepositPremiunResultViewDelegate {
 public:
  virtual ~DepositPremiunResultViewDelegate() = default;
  // Buy: the very answer the pop-up showed.
  virtual void onBuyButton(const std::shared_ptr<CbsPremResponseVO>& /*answer*/) {}
};

// The pre-collection trial's result over the whole application: the trial
// pop-up's lines plus the additional premium, a close and a buy button.
class DepositPremiunResultView : public platform::ui::View {
 public:
  static constexpr double kWidth = 300;
  static constexpr double kHeight = 272;

  DepositPremiunResultView();
  // The pop-up as its interface file lays it out.
  static std::shared_ptr<DepositPremiunResultView> loadViewFormNib(const std::string& name);

  void defalutInit(const std::shared_ptr<CbsPremResponseVO>& answer);
  void show();
  void dismiss();
  void OnclickCloseButObj();
  void onBuyBtn();
  // Escape: as the close button.
  bool accessibilityPerformEscape() override {
    OnclickCloseButObj();
    return true;
  }

  void setDelegate(std::weak_ptr<DepositPremiunResultViewDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  void setTitlename(std::string name) { titlename_ = std::move(name); }
  void setSupplementStr(std::string text) { supplementStr_ = std::move(text); }
  const std::shared_ptr<CbsPremResponseVO>& cbsPRVO() const { return cbsPRVO_; }

  const std::shared_ptr<platform::ui::Label>& titleObj() const { return titleObj_; }
  const std::shared_ptr<platform::ui::Label>& contextObj() const { return contextObj_; }
  const std::shared_ptr<RunLabel>& resultMoneyObj() const { return resultMoneyObj_; }
  const std::shared_ptr<RunLabel>& amount() const { return amount_; }
  const std::shared_ptr<RunLabel>& supplementL() const { return supplementL_; }
  const std::shared_ptr<platform::ui::Button>& buyBtn() const { return buyBtn_; }
  const std::shared_ptr<platform::ui::Button>& closeButton() const { return closeButton_; }
  const std::shared_ptr<platform::ui::Control>& overlayView() const { return overlayView_; }

 private:
  void shorten(double by);

  std::weak_ptr<DepositPremiunResultViewDelegate> delegate_;
  std::string titlename_;
  std::string supplementStr_ = "0";
  std::shared_ptr<CbsPremResponseVO> cbsPRVO_;
  std::shared_ptr<platform::ui::Control> overlayView_;
  std::shared_ptr<platform::ui::Label> titleObj_, contextObj_;
  std::shared_ptr<RunLabel> resultMoneyObj_, amount_, supplementL_;
  std::shared_ptr<platform::ui::Button> buyBtn_, closeButton_;
};
