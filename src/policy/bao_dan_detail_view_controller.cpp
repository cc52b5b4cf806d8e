#include "policy/bao_dan_detail_view_controller.h"

#include "kit/color_process.h"
#include "kit/weak_action.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "policy/bao_dan_problem_table_view_controller.h"
#include "policy/identifier_binding.h"
#include "policy/inquiry_views.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"

using platform::ui::Rect;

namespace {

// The panel's rows: caption tag, caption, value tag and the member shown
// (no member: the screen fills the value itself).
struct PanelRow {
  int64_t tag;
  const char* caption;
  int64_t valueTag;
  const char* member;
};
constexpr PanelRow kRows[] = {
    {1, "投保单号", 101, "sendCode"},    {2, "保单号", 102, "policyCode"},
    {3, "投保人", 103, "holderName"},    {4, "被保险人", 104, "insuredName"},
    {5, "险种名称", 105, "productName"}, {6, "保费(元)", 106, "prem"},
    {7, "缴费方式", 107, "payMode"},     {8, "投保日期", 108, "applyDate"},
    {9, "承保日期", 109, "acceptDate"},  {10, "承保状态", 214, "acceptStatus"},
    {11, "自保件", 111, nullptr},        {12, "分配件", 112, nullptr},
    {13, "问题件", 113, nullptr},        {14, "业务员", 114, "agentName"},
    {15, "管理机构", 115, "organName"},
};
constexpr double kRowHeight = 30;
constexpr double kValueInset = 190;

}  // namespace

void BaoDanDetailViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("投保单详情");
  buildInterface();
  auto self = sharedAs<BaoDanDetailViewController>();
  searchTF_->setDelegate(self);
  resouceV_->setBackgroundColor(platform::ui::Color{0.9, 0.9, 0.9, 1});
  resouceV_->setOpaque(true);
  auto& panel = *resouceV_;
  inquiry::tintLabels(panel, 1, 16, "897e72");
  inquiry::tintLabels(panel, 101, 116, "282f24");
  inquiry::tintLabels(panel, 113, 113, "006bfd");
  problemL_->setUserInteractionEnabled(true);
  std::weak_ptr<BaoDanDetailViewController> weak = self;
  problemL_->addGestureRecognizer(std::make_shared<platform::ui::TapGestureRecognizer>(
      [weak](platform::ui::GestureRecognizer& tap) {
        if (auto me = weak.lock()) me->onTapGR(tap);
      }));
  inquiry::tintLabels(panel, 214, 214, "fc8320");
  inquiry::paintViews(panel, 1001, 1003, "cccccc");
  const double w = platform::ui::Screen::main().bounds().width();
  for (int64_t tag : {101, 214})
    if (auto label = panel.viewWithTag(tag)) {
      auto frame = label->frame();
      frame.origin.x = w - kValueInset;
      label->setFrame(frame);
    }
  if (isSingle_) {
    searchTF_->setText(
        policy_binding::boundText(policy_binding::memberOf(*parameterDic_, "sendCode")));
  } else {
    searchV_->setHidden(true);
    const auto screen = platform::ui::Screen::main().bounds();
    resouceV_->setFrame(Rect(0, 0, screen.width(), screen.height()));
  }
  onResouce();
}

void BaoDanDetailViewController::buildInterface() {
  const auto screen = platform::ui::Screen::main().bounds();
  const double w = screen.width();
  auto& root = *view();
  auto bar = inquiry::addSearchBar(root, "请输入投保单号");
  searchV_ = bar.view;
  searchImageV_ = bar.frame;
  searchTF_ = bar.field;
  searchBtn_ = bar.button;
  searchBtn_->addAction(
      platform::ui::kControlEventTouchUpInside,
      weakAction(sharedAs<BaoDanDetailViewController>(), &BaoDanDetailViewController::onSearchBtn));

  // The panel is taller than a 568-point screen leaves it: it scrolls.
  auto panel = std::make_shared<platform::ui::ScrollView>(Rect(
      0, inquiry::SearchBar::kHeight, w, root.bounds().height() - inquiry::SearchBar::kHeight));
  panel->setShowsHorizontalScrollIndicator(false);
  panel->setAlwaysBounceVertical(true);
  // It follows the view's height, so its bottom stays on screen under the
  // navigation bar and its last row can be scrolled to.
  panel->setAutoresizingMask(platform::ui::kAutoresizingFlexibleHeight);
  resouceV_ = panel;
  resouceV_->setOutletName("resouceV");
  root.addSubview(resouceV_);
  double y = 10;
  int rule = 1001;
  for (const auto& row : kRows) {
    inquiry::addLabel(*resouceV_, Rect(15, y, 85, kRowHeight), {row.caption, row.tag});
    // Every value starts where the screen moves the first and the state to.
    auto value =
        inquiry::addLabel(*resouceV_, Rect(w - kValueInset, y, kValueInset - 10, kRowHeight),
                          {"", row.valueTag, row.member ? row.member : ""});
    if (row.valueTag == 111) selfpolL_ = value;
    if (row.valueTag == 112) assignL_ = value;
    if (row.valueTag == 113) problemL_ = value;
    y += kRowHeight;
    if (row.tag % 5 == 0)
      inquiry::addRule(*resouceV_, Rect(15, y + 2, w - 30, 0.5), rule++), y += 5;
  }
  panel->setContentSize({w, y + 10});
  selfpolL_->setOutletName("selfpolL");
  assignL_->setOutletName("assignL");
  problemL_->setOutletName("problemL");
}

void BaoDanDetailViewController::onResouce() {
  using policy_binding::memberOf;
  using policy_binding::readsTrue;
  policy_binding::bindLabels(*resouceV_, *resouceDic_);
  selfpolL_->setText(readsTrue(memberOf(*resouceDic_, "selfpolFlag")) ? "是" : "否");
  assignL_->setText(readsTrue(memberOf(*resouceDic_, "assign")) ? "是" : "否");
  problemL_->setText(readsTrue(memberOf(*resouceDic_, "havePolicyTrouble")) ? kHasProblems : "无");
}

void BaoDanDetailViewController::onTapGR(platform::ui::GestureRecognizer& tap) {
  auto label = std::dynamic_pointer_cast<platform::ui::Label>(tap.view());
  if (!label || label->text() != kHasProblems) return;
  auto list = std::make_shared<BaoDanProblemTableViewController>();
  list->setResouceDic(resouceDic_);
  if (auto nav = navigationController()) nav->pushViewController(list, true);
}

void BaoDanDetailViewController::onSearchBtn(platform::ui::Control&) {
  searchTF_->resignFirstResponder();
  requests_.send(service::codes::kApplicationDetail, {{"sendCode", searchTF_->text()}},
                 inquiry::requestOptions(),
                 {.success =
                      [this](const nlohmann::json& result) {
                        resouceDic_ = inquiry::share(result);
                        onResouce();
                      },
                  .refusal = inquiry::showRefusal});
}

bool BaoDanDetailViewController::textFieldShouldReturn(platform::ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

void BaoDanDetailViewController::touchesBegan(const platform::ui::TouchList&,
                                              const platform::ui::Event&) {
  searchTF_->resignFirstResponder();
}
