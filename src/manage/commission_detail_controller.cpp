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
  detailWeb_->loadURL(url);
}

void CommissionDetailController::webViewDidFinishLoad(platform::ui::WebView&) {
  platform::log("webView did finish....");
}

void CommissionDetailController::didFailLoadWithError(platform::ui::WebView&,
                                                      const platform::ui::WebError&) {
  // A failed load is left as it is; the page text carries the digest, so
  // the error is not written out.
  platform::log("webView error::::");
}
