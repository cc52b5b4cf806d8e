// The premium screens' suites: agentsim and a signed-in session per suite,
// the premium screens registered, and the steps a person takes on the forms.
#pragma once

#include <gtest/gtest.h>

#include "kit/calendar_date_picker_view_controller.h"
#include "kit/color_process.h"
#include "kit/popover_list_panel.h"
#include "platform/foundation/app_paths.h"
#include "platform/foundation/notification_center.h"
#include "platform/render/renderer.h"
#include "platform/ui/application.h"
#include "platform/ui/font.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/switch_control.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_layout.h"
#include "premium/cbs_define_rules.h"
#include "premium/confirm_payment_controller.h"
#include "premium/deposit_premium_detail_view_controller.h"
#include "premium/deposit_premium_list_view_controller.h"
#include "premium/deposit_premium_policy_list_table_view_cell.h"
#include "premium/deposit_premiun_list_table_view_cell.h"
#include "premium/deposit_premiun_result_view.h"
#include "premium/kx_build_result_view.h"
#include "premium/kx_calculation_view_controller.h"
#include "premium/kx_insurance_cell.h"
#include "premium/kx_insurance_view_controller.h"
#include "premium/premium_screens.h"
#include "support/screen_fixture.h"

namespace premiumtest {

using nlohmann::json;
using platform::ui::Color;

// Compares with a tolerance of 0.002. Taking channels as fractions of one, that is under half an
// 8-bit step (1/255 is about 0.0039), so neighbouring shades still differ. Alpha is not compared.
// Callers pass the hex text with or without "#".
inline bool sameColour(const Color& a, const char* hex) {
  const Color b = Color_Process::colorWithHexString(hex);
  return std::abs(a.red - b.red) < 0.002 && std::abs(a.green - b.green) < 0.002 &&
         std::abs(a.blue - b.blue) < 0.002;
}

class PremiumTrial : public screentest::ScreenTest {
 protected:
  // A static set-up hides the base's one, so the base must be called by name. The screens are
  // registered here because the tests open them by class name.
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    registerPremiumScreens();
  }
  // Requests are settled first: what their answers change on the screen is then settled by the
  // driver.
  void answers() {
    settleRequests();
    driver.settle();
  }
  // The product is set before the push, because the form asks for that product's definition (5043)
  // once it is shown. After answers() the form has its rows, or no definition when a fault was set
  // beforehand.
  template <class Form>
  std::shared_ptr<Form> push(int64_t productId, const char* name) {
    auto product = std::make_shared<CbsProductVO>();
    product->productId = productId;
    product->productName = name;
    auto form = std::make_shared<Form>();
    form->setProVOObj(product);
    stack()->pushViewController(form, false);
    answers();
    return form;
  }
  // The trial form of a product, pushed as the product list pushes it.
  std::shared_ptr<KXCalculationViewController> openForm(int64_t productId, const char* name) {
    return push<KXCalculationViewController>(productId, name);
  }
  // Null when the form has no such row or the row holds something other than a text field, a
  // switch for instance.
  std::shared_ptr<platform::ui::TextField> field(KXCalculationViewController& form, size_t i) {
    auto row = form.row(i);
    return row ? std::dynamic_pointer_cast<platform::ui::TextField>(row->publicView()) : nullptr;
  }
  std::shared_ptr<platform::ui::Label> label(KXCalculationViewController& form, size_t i) {
    auto row = form.row(i);
    return row ? row->valueLabel() : nullptr;
  }
  // The short messages on the form now.
  std::vector<std::string> prompts(KXCalculationViewController& form) {
    // Only the form's direct subviews are looked at, and overlays no longer showing are skipped,
    // so an empty result means no message.
    std::vector<std::string> texts;
    for (const auto& v : form.view()->subviews())
      if (auto hud = std::dynamic_pointer_cast<platform::ui::ProgressOverlay>(v))
        if (hud->isShowing()) texts.push_back(hud->labelText());
    return texts;
  }
  // Messages are waited out, not removed. Tests compare the whole list, so one left over would
  // spoil the next comparison.
  void clearPrompts() { driver.wait(2); }
  // Taps a label row and, when its pick list opens, the option shown so.
  bool choose(KXCalculationViewController& form, size_t i, const std::string& value) {
    // A row outside the visible part of the scroll could not be tapped.
    reveal(form, i);
    if (!driver.tap(form.row(i))) return false;
    driver.settle();
    auto panel = form.pickList();
    if (!panel) return false;
    // The value is the caption shown, such as "20年", not the option's key. An option's index in
    // this list is also its row in the panel.
    const auto& options = form.newvalueList();
    for (size_t k = 0; k < options.size(); ++k)
      if (options[k]->value == value) {
        panel->didSelectRowAtIndexPath(*panel->listView(), {0, static_cast<int>(k)});
        driver.settle();
        return true;
      }
    // No option matched: the list is closed so that the next step does not find it open.
    panel->dismiss();
    driver.settle();
    return false;
  }
  // Scrolls the form so that the row shows, as a person would.
  void reveal(KXCalculationViewController& form, size_t i) { revealView(form, form.row(i)); }
  void revealView(KXCalculationViewController& form, const platform::ui::ViewPtr& row) {
    if (!row) return;
    const auto inScroll = row->convertRect(row->bounds(), form.scrObj().get());
    const double visible = form.scrObj()->bounds().height();
    // Brings the view's bottom to the lower edge: one ending at 402 in a scroll 300 high needs an
    // offset of 102. One ending at 200 gives 0, the top.
    const double y = std::max(0.0, inScroll.maxY() - visible);
    if (inScroll.y() < form.scrObj()->contentOffset().y ||
        inScroll.maxY() > form.scrObj()->contentOffset().y + visible)
      form.scrObj()->setContentOffset({0, y});
    driver.settle();
  }
  bool typeAge(KXCalculationViewController& form, const std::string& age) {
    auto f = field(form, 0);
    if (!f) return false;
    // Typing adds to the text already there, so the old age is cleared first. Row 0 must be the
    // age.
    f->setText("");
    const bool typed = driver.typeInto(f, age) && driver.pressReturn();
    driver.settle();
    return typed;
  }
  std::vector<std::string> optionValues(KXCalculationViewController& form) {
    std::vector<std::string> values;
    for (const auto& o : form.newvalueList()) values.push_back(o->value.value_or(""));
    return values;
  }
  // The row's handler comes first: a row takes a posted job only while it awaits one. The
  // notification stands in for the occupation picker.
  void pickJob(KXCalculationViewController& form, size_t i, const char* code, const char* name) {
    form.row(i)->onclickviewTypeChoose();
    auto job = JobModel::model();
    job->jobCode = code;
    job->jobName = name;
    platform::NotificationCenter::defaultCenter().post(KXInscuranbuildView::kJobChosen, job);
  }
  bool typeField(const std::shared_ptr<platform::ui::TextField>& f, const std::string& text) {
    if (!f) return false;
    // Cleared because typing appends; Return then ends the editing, which is when the forms check
    // an entry.
    f->setText("");
    const bool typed = driver.typeInto(f, text) && driver.pressReturn();
    driver.settle();
    return typed;
  }
  // 安康终身重大疾病保险 (30412) filled in for a 30-year-old: the gender,
  // cover for 30 years paid over 20, 100000 insured.
  bool fillAnkang(KXCalculationViewController& form, const std::string& gender) {
    // The order matters: coverage asks for an age first and charge for a coverage. The chain stops
    // at the first step that fails.
    return typeAge(form, "30") && choose(form, 1, gender) && choose(form, 2, "30年") &&
           choose(form, 3, "20年交") && typeField(field(form, 4), "100000");
  }
  // Result pop-ups are put on the key window, not in the form's view, so they are sought among the
  // window's direct subviews. Null means none is open.
  template <class T>
  std::shared_ptr<T> onWindow() {
    auto window = platform::ui::Application::shared().keyWindow();
    for (const auto& v : window->subviews())
      if (auto p = std::dynamic_pointer_cast<T>(v)) return p;
    return nullptr;
  }
  std::shared_ptr<KXBuildResultView> popup() {
    auto window = platform::ui::Application::shared().keyWindow();
    for (const auto& v : window->subviews())
      if (auto p = std::dynamic_pointer_cast<KXBuildResultView>(v)) return p;
    return nullptr;
  }
  // Layout is brought up to date before the picture is taken. A failed ASSERT leaves this helper
  // only; the calling test runs on.
  void keepScreen(const std::string& name) {
    platform::ui::Application::shared().layoutIfNeeded();
    auto picture = platform::render::snapshotScreen();
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->writePng(platform::AppPaths::shared().dataDir() / name));
    if (const char* dir = std::getenv("AGENT_SNAPSHOT_DIR")) {
      std::filesystem::create_directories(dir);
      picture->writePng(std::filesystem::path(dir) / name);
    }
  }
};

}  // namespace premiumtest
