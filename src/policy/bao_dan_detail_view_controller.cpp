#include "policy/bao_dan_detail_view_controller.h"

#include <algorithm>
#include <cmath>
#include <iterator>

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
// The least row pitch that still holds a line of the panel's text.
constexpr double kLeastRowHeight = 22;
constexpr double kValueInset = 190;
// Above the first row, under the last, and after every fifth row's rule.
constexpr double kPanelMargin = 10;
constexpr double kRuleGap = 5;

// The row pitch at which every row fits a panel of the height, within the
// least and the usual pitch (a panel too short for the least scrolls).
double rowHeightToFit(double height) {
  constexpr double rows = std::size(kRows);
  const double fixed = 2 * kPanelMargin + std::floor(rows / 5) * kRuleGap;
  return std::clamp(std::floor((height - fixed) / rows), kLeastRowHeight, kRowHeight);
}

}  // namespace

void BaoDanDetailViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("投保单详情");
  buildInterface();
  auto self = sharedAs<BaoDanDetailViewController>();
  searchTF_->setDelegate(self);
  // The screens' light grey: the orange state and the field names stand 3:1
  // on it (on 90 per cent grey the state stood 2.8:1).
  resouceV_->setBackgroundColor(platform::ui::Color{0.95, 0.95, 0.95, 1});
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
  inquiry::tintLabels(panel, 214, 214, "d46d19");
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

  // Under the search bar, or without it the whole of the view (not the
  // screen's height, whose last rows would lie below the screen's foot).
  const double top = isSingle_ ? inquiry::SearchBar::kHeight : 0;
  auto panel =
      std::make_shared<platform::ui::ScrollView>(Rect(0, top, w, root.bounds().height() - top));
  panel->setShowsHorizontalScrollIndicator(false);
  panel->setAlwaysBounceVertical(true);
  // It follows the view's height, so its bottom stays on screen under the
  // navigation bar, and its rows are laid again to fit it.
  panel->setAutoresizingMask(platform::ui::kAutoresizingFlexibleHeight);
  resouceV_ = panel;
  resouceV_->setOutletName("resouceV");
  root.addSubview(resouceV_);
  int rule = 1001;
  for (const auto& row : kRows) {
    auto caption =
        inquiry::addLabel(*resouceV_, Rect(15, 0, 85, kRowHeight), {row.caption, row.tag});
    // Every value starts where the screen moves the first and the state to.
    auto value =
        inquiry::addLabel(*resouceV_, Rect(w - kValueInset, 0, kValueInset - 10, kRowHeight),
                          {"", row.valueTag, row.member ? row.member : ""});
    if (row.valueTag == 111) selfpolL_ = value;
    if (row.valueTag == 112) assignL_ = value;
    if (row.valueTag == 113) problemL_ = value;
    panelRows_.push_back({caption, value});
    if (row.tag % 5 == 0)
      panelRules_.push_back(inquiry::addRule(*resouceV_, Rect(15, 0, w - 30, 0.5), rule++));
  }
  layPanel();
  selfpolL_->setOutletName("selfpolL");
  assignL_->setOutletName("assignL");
  problemL_->setOutletName("problemL");
}

// The rows close up so that every one shows in the panel (on a 568- or
// 480-point screen); a panel too short for the least pitch scrolls.
void BaoDanDetailViewController::layPanel() {
  const double height = resouceV_->bounds().height();
  if (height == laidHeight_) return;
  laidHeight_ = height;
  const double rowHeight = rowHeightToFit(height);
  double y = kPanelMargin;
  size_t rule = 0;
  for (size_t i = 0; i < panelRows_.size(); ++i) {
    for (const auto& label : panelRows_[i]) {
      Rect frame = label->frame();
      frame.origin.y = y;
      frame.size.height = rowHeight;
      label->setFrame(frame);
    }
    y += rowHeight;
    if ((i + 1) % 5 == 0 && rule < panelRules_.size()) {
      Rect frame = panelRules_[rule++]->frame();
      frame.origin.y = y + 2;
      panelRules_[rule - 1]->setFrame(frame);
      y += kRuleGap;
    }
  }
  if (auto panel = std::dynamic_pointer_cast<platform::ui::ScrollView>(resouceV_))
    panel->setContentSize({resouceV_->bounds().width(), y + kPanelMargin});
}

void BaoDanDetailViewController::viewDidLayoutSubviews() {
  UINavigationExtends::viewDidLayoutSubviews();
  if (resouceV_) layPanel();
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
