#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "kit/drop_list_view.h"
#include "kit/popover_list_panel.h"
#include "kit/requests.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view_controller.h"
#include "products/coloured_runs_label.h"

// "购买赠险": the gift card on sale ("5034": picture, name, price), its
// quantity options in a pick list (or a drop-down), the total of the chosen
// option, and the order ("5032") that opens the payment page.
class BuyInsuranceController : public platform::ui::ViewController,
                               public DropListViewDelegate,
                               public PopoverListPanelDelegate,
                               public PopoverListPanelDataSource {
 public:
  void viewDidLoad() override;
  void getInfoFromNet();
  void fillUserIntface(const nlohmann::json& answer);
  // The quantity chooser's action: the pick list.
  void popClickAction();
  // Opens the drop-down of quantities under the button.
  void chooseList(const std::shared_ptr<platform::ui::Button>& button);
  void dropDidSelectedBtn(platform::ui::Button& button) override;
  void tapWork();
  // The buy action: "5032", once at a time.
  void commitBuyInfo();
  void backController();
  // A white picture of that size with two rules at h / 2 and 3h / 4.
  static std::shared_ptr<platform::ui::Image> customerLandScapeAndVerticalLineBgSize(
      platform::ui::Size size);
  // "￥%0.2f元" of the amount, all but the final "元" in red.
  static std::vector<ColouredRunsLabel::Run> totalRuns(double amount);

  int popoverListViewNumberOfRowsInSection(PopoverListPanel& panel, int section) override;
  platform::ui::TableViewCellPtr popoverListViewCellForIndexPath(
      PopoverListPanel& panel, const platform::ui::IndexPath& path) override;
  std::optional<double> popoverListViewHeightForRowAtIndexPath(
      PopoverListPanel& panel, const platform::ui::IndexPath& path) override;
  void popoverListViewDidSelectIndexPath(PopoverListPanel& panel,
                                         const platform::ui::IndexPath& path) override;

  const std::shared_ptr<platform::ui::ImageView>& insureImg() const { return insureImg_; }
  const std::shared_ptr<platform::ui::Label>& nameL() const { return nameL_; }
  const std::shared_ptr<platform::ui::Label>& moneyL() const { return moneyL_; }
  const std::shared_ptr<platform::ui::Button>& selectBut() const { return selectBut_; }
  const std::shared_ptr<ColouredRunsLabel>& totalMoneyNumberL() const { return totalL_; }
  const std::shared_ptr<platform::ui::Button>& buyButton() const { return buyButton_; }
  const std::shared_ptr<DropListView>& dropList() const { return dropList_; }
  const std::optional<std::string>& amountCode() const { return amountCode_; }

 private:
  // "5032" answered: the order's payment page.
  void ordered(const nlohmann::json& result);
  void orderEnded();
  const nlohmann::json& amountList() const;
  void choose(const nlohmann::json& option);

  std::shared_ptr<platform::ui::ImageView> topImgView_;
  std::shared_ptr<platform::ui::Button> buyButton_;
  std::shared_ptr<platform::ui::ImageView> insureImg_;
  std::shared_ptr<platform::ui::Label> nameL_;
  std::shared_ptr<platform::ui::Label> moneyL_;
  std::shared_ptr<platform::ui::Button> selectBut_;
  std::shared_ptr<ColouredRunsLabel> totalL_;
  std::shared_ptr<DropListView> dropList_;
  nlohmann::json dataInfoDic_;
  std::optional<std::string> amountCode_;
  bool ordering_ = false;
  kit::Requests requests_{*this};  // last: it goes first, cancelling what is out
};
