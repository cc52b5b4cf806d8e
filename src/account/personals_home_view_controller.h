#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "account/personal_serverce_view.h"
#include "kit/parent_class_view_controller.h"
#include "kit/product_group_delegate.h"
#include "kit/requests.h"
#include "kit/tab_roots.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_field.h"

// The service tab's root ("服务"): up to five policy-service sections under
// the user header, each shown when the agent's module list allows it (with
// none allowed, the tab says kit::kNoModulesText in their place). Three
// sections open to two rows: inquiry screens of the policy area and the two
// quick searches, which ask the server themselves ("5059" by application
// number, "5064" by policy number) and hand the answer and the body to the
// detail screens. The other two headers push the problem cases and the
// coupon wallet. Other areas' screens are opened by class name.
class PersonalSHomeViewController : public ParentClassViewController,
                                    public TabRootScreen,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate,
                                    public platform::ui::TextFieldDelegate,
                                    public ProductGroupDelegate {
 public:
  static constexpr double kHeaderTop = 150;
  static constexpr double kRowHeight = 42.5;
  // The room kept between a field's row and the keys while it is edited.
  static constexpr double kKeyboardGap = 8;
  // Field and button tags of the two quick searches.
  static constexpr int64_t kApplicationFieldTag = 2;
  static constexpr int64_t kApplicationButtonTag = 12;
  static constexpr int64_t kPolicyFieldTag = 102;
  static constexpr int64_t kPolicyButtonTag = 112;

  ~PersonalSHomeViewController() override;
  std::string_view tabRootClassName() const override { return "PersonalSHomeViewController"; }
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  // The shown sections' titles, chosen once from the module list.
  void allMoudles();
  // The titles the module list allows, in the fixed order.
  static std::vector<std::string> allowedSections();

  int numberOfSectionsInTableView(platform::ui::TableView& table) override;
  int numberOfRowsInSection(platform::ui::TableView& table, int section) override;
  platform::ui::TableViewCellPtr cellForRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  std::optional<double> heightForRowAtIndexPath(platform::ui::TableView& table,
                                                const platform::ui::IndexPath& path) override;
  std::optional<double> heightForHeaderInSection(platform::ui::TableView& table,
                                                 int section) override;
  std::optional<double> heightForFooterInSection(platform::ui::TableView& table,
                                                 int section) override;
  platform::ui::ViewPtr viewForHeaderInSection(platform::ui::TableView& table,
                                               int section) override;
  // A row without a screen (the query rows act through their own button)
  // refuses the tap.
  std::optional<platform::ui::IndexPath> willSelectRowAtIndexPath(
      platform::ui::TableView& table, const platform::ui::IndexPath& path) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& table,
                               const platform::ui::IndexPath& path) override;

  // A header's tap.
  void onclicksection(int section) override;
  // The search buttons.
  void onButton(platform::ui::Control& sender);
  void onButton1(platform::ui::Control& sender);
  // The two quick searches with the number as typed.
  void netWork(const std::string& sendCode);
  void netWork1(const std::string& policyCode);

  bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  // While a search field is edited the table scrolls the field's row (under
  // its section's title) above the keys (isAlreadyUp): under the user
  // header where the screen leaves room for it, else in the header's place
  // with the header hidden. The keyboard going away puts it all back.
  void hideKeyboard();

  const std::shared_ptr<platform::ui::TableView>& tableV() const { return tableV_; }
  const std::vector<std::string>& showListArr() const { return showListArr_; }
  // The header of a section once the table has asked for it.
  std::shared_ptr<PersonalServerceView> header(int section) const;
  bool isAlreadyUp() const { return isAlreadyUp_; }

 private:
  std::string titleOf(int section) const;
  // The search field of a button (the view tagged 10 less) as typed, or
  // nothing after the "请输入保单号" alert.
  std::optional<std::string> searchText(platform::ui::Control& sender);
  // Pushes another area's screen by class name with what its opener sets.
  void push(const std::string& className, const nlohmann::json& setup = nlohmann::json::object());
  void searched(const char* detailClass, nlohmann::json body, const nlohmann::json& answer);
  // Keeps what is typed into a search field under the field's tag.
  void typed(platform::ui::Control& field);
  platform::ui::Rect tableFrame(double top);
  // The table over the band of the user header as well, while a field is
  // edited on a screen too short for it below the header.
  platform::ui::Rect raisedTableFrame();
  void setHeaderStepsAside(bool aside);

  std::shared_ptr<platform::ui::TableView> tableV_;
  std::vector<std::string> showListArr_;
  // The headers made so far, by section (null until the table asks).
  std::vector<std::shared_ptr<PersonalServerceView>> serviceViewArr_;
  bool isAlreadyUp_ = false;
  std::vector<std::weak_ptr<platform::ui::View>> steppedAside_;  // hidden while the table is raised
  // Each quick search's own text, by its field's tag: a reused row shows
  // its search's text, never the other's.
  std::map<int64_t, std::string> typedTexts_;
  kit::Requests requests_{*this};  // last: it goes first
};
