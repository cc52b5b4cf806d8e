#include "manage/commission_detail_controller.h"

#include "manage/commission_page_address.h"
#include "platform/foundation/log.h"
#include "platform/ui/screen.h"

void CommissionDetailController::viewDidLoad() {
  setTitle("佣金详情");
  UINavigationExtends::viewDidLoad();
  detailWeb_ = std::make_shared<platform::ui::WebView>(view()->frame());
  detailWeb_->scrollView()->setShowsVerticalScrollIndicator(false);
  detailWeb_->setPageStyle(kCommissionPageStyle);
  view()->addSubview(detailWeb_);
}

void CommissionDetailController::viewWillAppear(bool animated) {
  UINavigationExtends::viewWillAppear(animated);
  detailWeb_->setFrame(platform::ui::Rect(0, 0, platform::ui::Screen::main().bounds().width(),
                                          view()->frame().height()));
  detailWeb_->setDelegate(
      std::weak_ptr<platform::ui::WebViewDelegate>(sharedAs<CommissionDetailController>()));
  fillDetailInfo(detailUrl_);
}

void CommissionDetailController::fillDetailInfo(const std::string& url) {
  detailWeb_->loadRequest(commissionPageRequest(url));
}

void CommissionDetailController::webViewDidFinishLoad(platform::ui::WebView&) {
  platform::log("webView did finish....");
  kit::failureState(*this).failureOver();
}

void CommissionDetailController::didFailLoadWithError(platform::ui::WebView&,
                                                      const platform::ui::WebError& error) {
  // The page text carries the digest, so the error is not written out.
  platform::log("webView error::::");
  // Stopped for the next load or on leaving: nobody is there to be told.
  if (error.code == platform::ui::WebError::kCancelled) return;
  // The page is the whole screen: in its place, why, and a retry that loads it again.
  std::weak_ptr<CommissionDetailController> weak = sharedAs<CommissionDetailController>();
  kit::failureState(*this).answerFailed(kPageFailedText, [weak] {
    if (auto self = weak.lock()) self->fillDetailInfo(self->detailUrl());
  });
}
