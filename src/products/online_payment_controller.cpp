/*
 * Loads a payment address into a web view and keeps a waiting overlay in step with it. The address
 * has to be set before viewDidLoad runs, because loadData does nothing with an empty one; the web
 * view's callbacks then take the overlay down.
 */
#include "products/online_payment_controller.h"

#include "platform/ui/screen.h"

void OnlinePaymentController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("在线支付");
  const auto bounds = platform::ui::Screen::main().bounds();
  payWebView_ = std::make_shared<platform::ui::WebView>();
  payWebView_->setFrame({0, 0, bounds.width(), bounds.height() - 64});
  payWebView_->setOutletName("payWebView");
  payWebView_->setDelegate(
      std::static_pointer_cast<platform::ui::WebViewDelegate>(sharedAs<OnlinePaymentController>()));
  view()->addSubview(payWebView_);
  loadData();
}

void OnlinePaymentController::loadData() {
  if (payUrlString_.empty()) return;
  payWebView_->loadURL(payUrlString_);
  showTip();
}

void OnlinePaymentController::showTip() {
  pageOverlay_.start("获取中,请稍候");
}

void OnlinePaymentController::hideTip() {
  pageOverlay_.finish();
}

void OnlinePaymentController::webViewDidStartLoad(platform::ui::WebView&) {
  // An overlay still up is kept; a load begun after it came down raises a new one.
  if (!pageOverlay_.showing()) showTip();
}

void OnlinePaymentController::webViewDidFinishLoad(platform::ui::WebView&) {
  hideTip();
}

void OnlinePaymentController::didFailLoadWithError(platform::ui::WebView&,
                                                   const platform::ui::WebError&) {
  hideTip();
}
