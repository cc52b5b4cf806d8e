#include "policy/insurance_management_view_controller.h"

#include <algorithm>
#include <string>

#include "kit/alerts.h"
#include "kit/color_process.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "policy/detail_insurance_controller.h"
#include "policy/inquiry_support.h"
#include "service/codec/json_values.h"
#include "service/request/service_codes.h"

using platform::ui::Rect;

namespace {
constexpr const char* kFetchingText = "正在获取,请稍候";
}  // namespace

void InsuranceManagementViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("投保管理");
  const auto screen = platform::ui::Screen::main().bounds();
  const double w = screen.width();
  const double h = screen.height();
  TopObj_ =
      CustomerView::makePill(Rect(0, 0, w, 47), {"建议书", "投保书", "待缴费", "已预交", "已承保"});
  TopObj_->setDelegate(sharedAs<InsuranceManagementViewController>());
  TopObj_->setClipsToBounds(true);
  view()->addSubview(TopObj_);
  btnTag_ = 1;
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  view()->setFrame(Rect(0, 64, w, h - 64));
  addChildObj();
  // The tabs stay in sight over the failure state.
  const double below = TopObj_->frame().maxY();
  kit::failureState(*this).setFrame(
      Rect(0, below, view()->bounds().width(), view()->bounds().height() - below));
  getNetworkData(1);
  refreshControl_ = RefreshControl::make(proposal_, sharedAs<InsuranceManagementViewController>());
  refreshControl_->setTopEnabled(true);
  refreshControl_->setBottomEnabled(true);
}

void InsuranceManagementViewController::addChildObj() {
  const auto screen = platform::ui::Screen::main().bounds();
  proposal_ = ProposalTabelView::make(Rect(10, 47, screen.width() - 20, screen.height() - 64 - 47),
                                      platform::ui::TableViewStyle::Plain);
  proposal_->setOutletName("proposal");
  proposal_->setPRdelegate(sharedAs<InsuranceManagementViewController>());
  proposal_->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  proposal_->setSeparatorStyle(platform::ui::TableViewCellSeparatorStyle::None);
  view()->insertSubview(proposal_, 0);
  if (TopObj_) view()->bringSubviewToFront(TopObj_);
}

void InsuranceManagementViewController::getNetworkData(int64_t typeId, bool overlay) {
  // Every ending is checked against the tab shown when it arrives: a late
  // answer of a tab the agent has left is dropped. The tab's list is the
  // screen: after the alert, the failure state under the tabs says why and
  // asks again for the tab then shown.
  requests_.send(
      service::codes::kApplicationsByStatus, {{"typeId", std::to_string(typeId)}},
      {.overlayText = overlay ? kFetchingText : "",
       .fallbackText = inquiry::kListFailedText,
       .failureText = inquiry::kNoAnswerText,
       .definesScreen = true,
       .retry = [this] { getNetworkData(btnTag_); }},
      {.success = [this, typeId](const nlohmann::json& result) { answered(typeId, result); },
       .refusal =
           [this, typeId](const nlohmann::json& text) { failed(typeId, service::textValue(text)); },
       .failure =
           [this, typeId] {
             if (typeId == btnTag_) showList(false);
           }});
}

void InsuranceManagementViewController::answered(int64_t typeId, const nlohmann::json& result) {
  if (typeId != btnTag_) return;
  proposal_->setProposalArr(service::member(result, "insuranceList"));
  showList(!proposal_->proposalArr().empty());
  proposal_->reloadData();
  proposal_->setContentOffset({0, 0}, true);
}

void InsuranceManagementViewController::failed(int64_t typeId, const std::string& text) {
  if (typeId != btnTag_) return;
  kit::showAlertOr(text, inquiry::kListFailedText);
  showList(false);
}

// On: the list back on top of the screen's view, the no-data picture
// hidden; off: the list taken off, the picture shown.
void InsuranceManagementViewController::showList(bool shown) {
  if (shown) {
    view()->addSubview(proposal_);
    showNoData(false);
  } else {
    proposal_->removeFromSuperview();
    showNoData(true);
  }
}

void InsuranceManagementViewController::OnclickCustomerTag(int64_t tag) {
  if (tag == TopObj_->currentIndex()) return;
  endOlderTabsWork();
  proposal_->removeFromSuperview();
  showNoData(false);
  kit::failureState(*this).failureOver();  // another tab's failure is not this one's
  btnTag_ = tag;
  getNetworkData(tag);
}

// The tab left takes its request and its pull's pending step with it (their
// overlay comes down), and a pull's header open for it closes.
void InsuranceManagementViewController::endOlderTabsWork() {
  requests_.cancelAll();
  if (!refreshControl_) return;
  if (refreshControl_->refreshingDirection() == RefreshControl::kRefreshingTop)
    refreshControl_->finishRefreshingDirection(RefreshControl::kDirectionTop);
  if (refreshControl_->refreshingDirection() == RefreshControl::kRefreshingBottom)
    refreshControl_->finishRefreshingDirection(RefreshControl::kDirectionBottom);
}

void InsuranceManagementViewController::refreshControlDidEngageRefreshDirection(RefreshControl&,
                                                                                int direction) {
  if (direction == RefreshControl::kDirectionTop)
    requests_.after(kRefreshDelay, [this] { pulledDown(); });
  else
    requests_.after(kRefreshDelay, [this] { pulledUp(); });
}

// Asks again for the tab shown, without an overlay; the header closes at
// once, before the answer.
void InsuranceManagementViewController::pulledDown() {
  getNetworkData(TopObj_->currentIndex(), false);
  refreshControl_->finishRefreshingDirection(RefreshControl::kDirectionTop);
}

void InsuranceManagementViewController::pulledUp() {
  loadMoreStatues();
  proposal_->reloadData();
  refreshControl_->finishRefreshingDirection(RefreshControl::kDirectionBottom);
}

void InsuranceManagementViewController::loadMoreStatues() {
  const auto total = static_cast<int64_t>(proposal_->proposalArr().size());
  const int64_t rest = total - static_cast<int64_t>(proposal_->nDownload());
  nlohmann::json more = nlohmann::json::array();
  if (rest < 1) {
    refreshControl_->finishRefreshingDirection(RefreshControl::kDirectionBottom);
    presentNewStatusCount(0);
    appendTableWith(more);
    return;
  }
  const int64_t n = std::min<int64_t>(rest, ProposalTabelView::kStep);
  presentNewStatusCount(n);
  if (n == rest) label_->setText(kAllLoaded);
  for (int64_t i = 0; i < n; ++i) {
    const auto at = proposal_->nDownload() + static_cast<size_t>(i);
    if (at < proposal_->proposalArr().size()) more.push_back(proposal_->proposalArr()[at]);
  }
  appendTableWith(more);
}

void InsuranceManagementViewController::appendTableWith(nlohmann::json& applications) {
  auto& items = proposal_->items();
  for (auto& application : applications) items.push_back(application);
  proposal_->setNDownload(proposal_->nDownload() + applications.size());
  applications = nlohmann::json::array();
  refreshControl_->finishRefreshingDirection(RefreshControl::kDirectionBottom);
}

// The banner drops from above the top edge in 1 s, waits 1 s, goes back up
// in 1 s and leaves; each pull-up has its own.
void InsuranceManagementViewController::presentNewStatusCount(int64_t count) {
  const double w = platform::ui::Screen::main().bounds().width();
  auto banner = std::make_shared<platform::ui::Label>(Rect(0, -kBannerHeight, w, kBannerHeight));
  banner->setText(count ? "加载了" + std::to_string(count) + "条数据" : kAllLoaded);
  banner->setBackgroundColor(platform::ui::Color::orangeColor());
  banner->setTextColor(platform::ui::Color::whiteColor());
  banner->setTextAlignment(platform::ui::TextAlignment::Center);
  banner->setOutletName("label");
  view()->addSubview(banner);
  label_ = banner;
  // The animations hold the banner weakly: one cut short leaves no cycle.
  std::weak_ptr<platform::ui::Label> weak = banner;
  auto slide = [weak](double by) {
    return [weak, by] {
      if (auto b = weak.lock()) b->setFrame(b->frame().offsetBy(0, by));
    };
  };
  platform::ui::View::animate(kBannerSlide, slide(kBannerHeight), [weak, slide](bool) {
    platform::ui::View::animate(kBannerSlide, kBannerSlide, {}, slide(-kBannerHeight),
                                [weak](bool) {
                                  if (auto b = weak.lock()) b->removeFromSuperview();
                                });
  });
}

void InsuranceManagementViewController::PR_tableView(ProposalTabelView& list,
                                                     const platform::ui::IndexPath& path) {
  const auto section = static_cast<size_t>(path.section);
  if (section >= list.items().size()) return;
  auto detail = std::make_shared<DetailInsuranceController>();
  detail->setProposalDic(list.items()[section]);
  detail->setTypeId(btnTag_);
  if (auto nav = navigationController()) nav->pushViewController(detail, true);
}
