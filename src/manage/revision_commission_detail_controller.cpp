/*
 * Shows a month's commission page in a web view above a share button. The year and month in
 * dataModel_ give one address, used both for loading the page and for the share panel, so what is
 * shared is what is shown. The web view's callbacks drive the waiting overlay and, on a failure,
 * put a retry in the page's place.
 */
#include "manage/revision_commission_detail_controller.h"

#include "kit/color_process.h"
#include "kit/share_view.h"
#include "manage/commission_page_address.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/screen.h"

namespace {
using platform::ui::Rect;
}  // namespace

void Revision_CommissionDetailController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("佣金详情");
  // The button comes first because the web view's height is taken from its top edge: on a screen
  // 568 high the button starts at 454 and the web view ends at 444, leaving a gap of 10.
  auto button = shareButton();
  view()->addSubview(button);
  const double w = platform::ui::Screen::main().bounds().width();
  commissDetaWeb_ =
      std::make_shared<platform::ui::WebView>(Rect(0, 0, w, button->frame().y() - 10));
  commissDetaWeb_->setBackgroundColor(platform::ui::Color::clearColor());
  commissDetaWeb_->setPageStyle(kCommissionPageStyle);
  // The delegate is set before loadPage, so that the start of the first load already raises the
  // overlay.
  commissDetaWeb_->setDelegate(std::weak_ptr<platform::ui::WebViewDelegate>(
      sharedAs<Revision_CommissionDetailController>()));
  view()->addSubview(commissDetaWeb_);
  loadPage();
}

// Used for the first load and for the retry; the address is built anew each time.
void Revision_CommissionDetailController::loadPage() {
  commissDetaWeb_->loadRequest(commissionPageRequest(returnShareUrlS()));
}

void Revision_CommissionDetailController::viewWillDisappear(bool animated) {
  UINavigationExtends::viewWillDisappear(animated);
  // Leaving before the page has come: the load stops and its overlay goes.
  endLoading();
}

// Can be called with no web view or no load under way: the load is stopped only if one is running,
// while the overlay is ended in either case.
void Revision_CommissionDetailController::endLoading() {
  if (commissDetaWeb_ && commissDetaWeb_->isLoading()) commissDetaWeb_->stopLoading();
  webNetTip_.finish(false);
}

std::shared_ptr<platform::ui::Button> Revision_CommissionDetailController::shareButton() {
  const auto screen = platform::ui::Screen::main().bounds();
  auto button = std::make_shared<platform::ui::Button>(
      Rect(10, screen.height() - 114, screen.width() - 20, 40));
  button->setTitle("分 享");
  button->titleLabel()->setFont(platform::ui::Font::systemFont(15));
  button->setTitleColor(Color_Process::colorWithHexString("#ffffff"));
  if (auto picture = platform::ui::Image::named("check.png"))
    button->setBackgroundImage(picture->stretchable(50, 25));
  button->setRestorationIdentifier("shareButton");
  button->addTarget(sharedAs<Revision_CommissionDetailController>(),
                    &Revision_CommissionDetailController::toShare,
                    platform::ui::kControlEventTouchUpInside);
  return button;
}

// A missing year or month goes into the address as an empty string.
std::string Revision_CommissionDetailController::returnShareUrlS() const {
  return commissionDetailAddress(dataModel_.year.value_or(""), dataModel_.moth.value_or(""));
}

void Revision_CommissionDetailController::toShare(platform::ui::Control&) {
  const auto screen = platform::ui::Screen::main().bounds();
  auto panel = ShareView::make(
      Rect(0, screen.height() - ShareView::kPanelHeight, screen.width(), ShareView::kPanelHeight));
  panel->setPictureName("share_yongjin");
  panel->setShareUrl(returnShareUrlS());
  panel->setContent("佣金分享");
  panel->setMessage("快来看看我的佣金明细，你也可以哦!");
  panel->show();
}

void Revision_CommissionDetailController::webViewDidStartLoad(platform::ui::WebView&) {
  webNetTip_.start("获取中，请稍候");
}

void Revision_CommissionDetailController::webViewDidFinishLoad(platform::ui::WebView&) {
  webNetTip_.finish();
  // Takes away the failure state that an earlier failed load may have left, once a retry succeeds.
  kit::failureState(*this).failureOver();
}

void Revision_CommissionDetailController::didFailLoadWithError(
    platform::ui::WebView&, const platform::ui::WebError& error) {
  // Ends the overlay before the error is looked at, so a cancelled load clears it too.
  webNetTip_.finish();
  // Stopped on leaving: nobody is there to be told.
  if (error.code == platform::ui::WebError::kCancelled) return;
  // The page is the whole screen: in its place, why, and a retry that loads it again.
  std::weak_ptr<Revision_CommissionDetailController> weak =
      sharedAs<Revision_CommissionDetailController>();
  // The retry holds the screen weakly, so a kept failure state does not keep the screen alive, and
  // a retry after it has gone does nothing.
  kit::failureState(*this).answerFailed(kPageFailedText, [weak] {
    if (auto self = weak.lock()) self->loadPage();
  });
}
