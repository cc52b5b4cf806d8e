#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kit/area_choose_finish.h"
#include "kit/book_pick_list.h"
#include "kit/popover_list_panel.h"
#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "premium/kx_inscuranbuild_view.h"
#include "premium/run_label.h"
#include "service/records/premium_records.h"

// "保费测算": the trial form of one product. It asks "5043" for the
// product's parameter definition, builds one row per parameter (44 high
// from y 6), checks the values by the definition's rules and sends the
// filled definition back with "5044"; each answer opens a result pop-up.
class KXCalculationViewController : public UINavigationExtends,
                                    public PublicBuildDelegate,
                                    public platform::ui::TextFieldDelegate,
                                    public PopoverListPanelDelegate,
                                    public PopoverListPanelDataSource,
                                    public CityChooseFinishDelegate {
 public:
  static constexpr double kRowHeight = 44;
  static constexpr double kRowTop = 6;
  static constexpr double kPanelHeight = 40;
  // The line under the product's that names whose trial it is, once a
  // customer has been chosen from the book.
  static constexpr double kPersonHeight = 24;

  ~KXCalculationViewController() override;

  // The keyboard of a text row by its input type: "01" the default, "02"
  // the phone pad, any other the number pad.
  static platform::ui::KeyboardType keyboardFor(const Text& inputType);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  void setProVOObj(std::shared_ptr<CbsProductVO> product) { proVOObj_ = std::move(product); }
  const std::shared_ptr<CbsProductVO>& proVOObj() const { return proVOObj_; }

  // "5043"
  void HttpRequest();
  virtual void createlistView();
  // The button "测算".
  virtual void OnclickObj();
  bool checkObj();
  // "5044"
  void submit();

  // PublicBuildDelegate
  bool checkEdit(KXInscuranbuildView& row) override;
  bool handlesViewTypeChoose() const override { return true; }
  void onclickviewTypeChoose(KXInscuranbuildView& row) override;
  void popClickAction() override;
  void selectCalendarDateObj(KXInscuranbuildView& row) override;
  void jobChoosedObj(const std::shared_ptr<JobModel>& job, KXInscuranbuildView& row) override;
  std::shared_ptr<platform::ui::NavigationController> buildNavigationController() override;
  // The region pickers' answer.
  void areaChooseFinish(const std::string& text,
                        const std::shared_ptr<AddressModel>& area) override;

  // TextFieldDelegate
  bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
  bool textFieldShouldEndEditing(platform::ui::TextField& field) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;

  // The pick list
  int popoverListViewNumberOfRowsInSection(PopoverListPanel& panel, int section) override;
  platform::ui::TableViewCellPtr popoverListViewCellForIndexPath(
      PopoverListPanel& panel, const platform::ui::IndexPath& path) override;
  std::optional<double> popoverListViewHeightForRowAtIndexPath(
      PopoverListPanel& panel, const platform::ui::IndexPath& path) override;
  void popoverListViewDidSelectIndexPath(PopoverListPanel& panel,
                                         const platform::ui::IndexPath& path) override;

  const std::shared_ptr<CbsProductDefineVO>& defineObj() const { return defineObj_; }
  const std::shared_ptr<CbsPremResponseVO>& cbsPremResponseObj() const {
    return cbsPremResponseObj_;
  }
  const std::shared_ptr<RunLabel>& proinfo() const { return proinfo_; }
  // "测算客户：" and the name of the customer chosen from the book (null
  // before one is).
  const std::shared_ptr<platform::ui::Label>& personL() const { return personL_; }
  const std::shared_ptr<platform::ui::ScrollView>& scrObj() const { return scrObj_; }
  const std::shared_ptr<platform::ui::Button>& calculateButton() const { return button_; }
  const std::shared_ptr<KXInscuranbuildView>& currentBuildObj() const { return currentBuildObj_; }
  const std::vector<std::shared_ptr<SelectItemVO>>& newvalueList() const { return newvalueList_; }
  // The row of the parameter at that position (tag position + 1).
  std::shared_ptr<KXInscuranbuildView> row(size_t position) const;
  std::shared_ptr<PopoverListPanel> pickList() const { return pickList_.lock(); }
  // The customers of the book, from "选择客户" in the bar.
  const std::shared_ptr<kit::BookPickList>& bookPick() const { return bookPick_; }
  void showWhoseTrial(const std::string& name);
  void openBook();

 protected:
  // The "5043" answer: the definition and its rows, or the refusal.
  virtual void definitionArrived(const nlohmann::json& result, bool ok);
  // A "5044" answer in cbsPremResponseObj: the pop-up.
  virtual void showResult();
  std::shared_ptr<CbsParamVO> paramOf(const KXInscuranbuildView& row) const;
  void storeText(platform::ui::TextField& field);
  // What a field shows is what goes out: the field being edited, whichever
  // it is, ends (and its text is stored) before a row acts or the trial is
  // sent.
  void endTyping();
  // Prepares a row for the parameter at position i as both forms do.
  std::shared_ptr<KXInscuranbuildView> makeRow(size_t i, const CbsParamVO& param,
                                               const platform::ui::Rect& frame);
  // A text row's keyboard and placeholder; the age starts at -1 with the
  // placeholder "min~max岁". The field, or null for another row.
  std::shared_ptr<platform::ui::TextField> prepareTextRow(KXInscuranbuildView& row, CbsParamVO& p,
                                                          const char* placeholderColor);
  void setPickList(const std::shared_ptr<PopoverListPanel>& panel) { pickList_ = panel; }
  std::vector<std::shared_ptr<SelectItemVO>>& options() { return newvalueList_; }
  void setCurrentBuildObj(std::shared_ptr<KXInscuranbuildView> row) {
    currentBuildObj_ = std::move(row);
  }
  // A customer chosen from the book: the insured's age and gender rows show
  // hers, and so do their parameters.
  virtual void personChosen(const kit::BookPerson& person);

 protected:
  std::shared_ptr<CbsProductVO> proVOObj_;
  std::shared_ptr<CbsProductDefineVO> defineObj_;
  std::shared_ptr<CbsPremResponseVO> cbsPremResponseObj_;
  std::shared_ptr<platform::ui::View> panel_;
  std::shared_ptr<RunLabel> proinfo_;
  std::shared_ptr<platform::ui::Label> personL_;
  std::shared_ptr<platform::ui::ScrollView> scrObj_;
  std::shared_ptr<platform::ui::Button> button_;
  std::shared_ptr<KXInscuranbuildView> currentBuildObj_;
  std::vector<std::shared_ptr<SelectItemVO>> newvalueList_;
  std::weak_ptr<PopoverListPanel> pickList_;
  std::shared_ptr<kit::BookPickList> bookPick_;
  kit::Requests requests_{*this};  // last: it goes first
};
