#pragma once

#include <memory>
#include <string>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"
#include "premium/deposit_premiun_result_view.h"
#include "premium/kx_calculation_view_controller.h"

// "保费预收": the pre-collection of one product. The trial form's rows,
// rules and requests with a holder section (274 high), an insured section
// (100 high, hidden when the insured is the holder), the plan's rows (50
// high from 37) and an additional premium; identity numbers give the age
// and gender rows; buying from the result hands the application to the
// payment screen.
class DepositPremiumDetailViewController : public KXCalculationViewController,
                                           public DepositPremiunResultViewDelegate {
 public:
  static constexpr int64_t kRelationPanelTag = 100001;
  static constexpr double kPlanRowHeight = 50;
  static constexpr double kHolderHeight = 274;
  // The holder's section below its mobile number: the question whether the
  // insured is the holder, and the relation.
  static constexpr double kMobileRowEnd = 187;
  static constexpr double kQuestionHeight = 40;
  static constexpr double kRelationHeight = 47;
  static constexpr double kSupplementHeight = 97;
  static constexpr const char* kSelf = "本人";
  static constexpr const char* kUnchosen = "请选择";

  // The relations in list order; their codes are "0" to "5".
  static const std::vector<std::string>& relations();

  void viewDidLoad() override;

  void onRelationsBtn();
  // "选择客户" beside the holder's and the insured's name: the book's pick
  // list, whose choice fills that person's name, number (and, for the
  // holder, mobile), as typing them would.
  void pickHolder();
  void pickInsured();
  void onYesBtn();
  void onNoBtn();
  void OnclickObj() override;
  // Ends editing of the holder, insured and row fields.
  void textFieldReturn();
  void createlistView() override;

  // PublicBuildDelegate
  bool checkEdit(KXInscuranbuildView& row) override;
  void onclickviewTypeChoose(KXInscuranbuildView& row) override;
  void popClickAction() override;
  void jobChoosedObj(const std::shared_ptr<JobModel>& job, KXInscuranbuildView& row) override;
  // TextFieldDelegate
  bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
  void textFieldDidEndEditing(platform::ui::TextField& field) override;
  // The pick lists
  void popoverListViewDidSelectIndexPath(PopoverListPanel& panel,
                                         const platform::ui::IndexPath& path) override;
  platform::ui::TableViewCellPtr popoverListViewCellForIndexPath(
      PopoverListPanel& panel, const platform::ui::IndexPath& path) override;
  // The result's buy button.
  void onBuyButton(const std::shared_ptr<CbsPremResponseVO>& answer) override;

  const std::shared_ptr<platform::ui::TextField>& touBaoNameTF() const { return touBaoNameTF_; }
  const std::shared_ptr<platform::ui::TextField>& touBaoCertiCodeTF() const {
    return touBaoCertiCodeTF_;
  }
  const std::shared_ptr<platform::ui::TextField>& touBaoMobileTF() const { return touBaoMobileTF_; }
  const std::shared_ptr<platform::ui::TextField>& beiBaoNameTF() const { return beiBaoNameTF_; }
  const std::shared_ptr<platform::ui::TextField>& beiBaoCertiCodeTF() const {
    return beiBaoCertiCodeTF_;
  }
  const std::shared_ptr<platform::ui::TextField>& supplementTF() const { return supplementTF_; }
  const std::shared_ptr<platform::ui::Button>& relationsBtn() const { return relationsBtn_; }
  const std::shared_ptr<platform::ui::Button>& yesBtn() const { return yesBtn_; }
  const std::shared_ptr<platform::ui::Button>& noBtn() const { return noBtn_; }
  const std::shared_ptr<platform::ui::Button>& yesButton() const { return yesButton_; }
  const std::shared_ptr<platform::ui::Button>& noButton() const { return noButton_; }
  const std::shared_ptr<platform::ui::Button>& buyBtn() const { return buyBtn_; }
  const std::shared_ptr<platform::ui::Button>& holderBookBtn() const { return holderBookBtn_; }
  const std::shared_ptr<platform::ui::Button>& insuredBookBtn() const { return insuredBookBtn_; }
  const std::shared_ptr<platform::ui::ImageView>& touBaoIV() const { return touBaoIV_; }
  const std::shared_ptr<platform::ui::ImageView>& beiBaoIV() const { return beiBaoIV_; }
  const std::shared_ptr<platform::ui::TextField>& ageTF() const { return ageTF_; }
  const std::shared_ptr<platform::ui::Label>& sexL() const { return sexL_; }
  const std::shared_ptr<platform::ui::View>& touBaoV() const { return touBaoV_; }
  const std::shared_ptr<platform::ui::View>& beiBaoV() const { return beiBaoV_; }
  const std::shared_ptr<platform::ui::View>& planV() const { return planV_; }
  const std::shared_ptr<platform::ui::View>& supplementV() const { return supplementV_; }
  // The relation chosen ("请选择" until one is).
  std::string relation() const;
  // The application handed to payment by the last buy.
  const nlohmann::json& handedOver() const { return handedOver_; }

 protected:
  void definitionArrived(const nlohmann::json& result, bool ok) override;
  void showResult() override;
  void personChosen(const kit::BookPerson& person) override;

 private:
  std::shared_ptr<platform::ui::View> section(const platform::ui::Rect& frame,
                                              const std::string& title);
  std::shared_ptr<platform::ui::ImageView> sectionPicture(platform::ui::View& box, double y,
                                                          const std::string& picture);
  std::shared_ptr<platform::ui::TextField> addField(platform::ui::View& section, double y,
                                                    const std::string& caption,
                                                    const std::string& placeholder,
                                                    const std::string& outlet);
  void chooseRelation(const std::string& relation);
  void layoutSections(bool holderIsInsured);
  // Age and gender from the number that counts, into the rows and,
  // when `store`, into the parameters.
  void fillFromIdentity(const std::string& number, bool store);
  void setPair(bool yes);
  size_t parameterCount() const;
  nlohmann::json application(const CbsPremResponseVO& answer) const;

  std::shared_ptr<platform::ui::View> touBaoV_, beiBaoV_, planV_, supplementV_;
  std::shared_ptr<platform::ui::ImageView> planBGImageV_;
  std::shared_ptr<platform::ui::TextField> touBaoNameTF_, touBaoCertiCodeTF_, touBaoMobileTF_;
  std::shared_ptr<platform::ui::TextField> beiBaoNameTF_, beiBaoCertiCodeTF_, supplementTF_;
  std::shared_ptr<platform::ui::Button> relationsBtn_, yesBtn_, noBtn_, buyBtn_;
  std::shared_ptr<platform::ui::Button> holderBookBtn_, insuredBookBtn_;
  // Whom the book's pick list fills: the holder, or the insured.
  bool pickingHolder_ = true;
  // The companions of yes and no: they mirror their selected state.
  std::shared_ptr<platform::ui::Button> yesButton_, noButton_;
  std::shared_ptr<platform::ui::View> touBaoImageV_;
  std::shared_ptr<platform::ui::ImageView> touBaoIV_, beiBaoIV_, planIV_, supplementIV_;
  std::shared_ptr<platform::ui::Label> totalMoneyL_;
  std::shared_ptr<platform::ui::TextField> ageTF_;
  std::shared_ptr<platform::ui::Label> sexL_;
  nlohmann::json handedOver_;
};
