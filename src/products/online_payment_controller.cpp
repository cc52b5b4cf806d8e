#include "products/online_payment_controller.h"

#include "platform/ui/screen.h"

OnlinePaymentController::~OnlinePaymentController() {
  if (loadingTip_) loadingTip_->hide(false);
}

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
  loadingTip_ = NetActivity::initWithText("获取中,请稍候", payWebView_);
  loadingTip_->show(true);
}

void OnlinePaymentController::hideTip() {
  if (!loadingTip_) return;
  loadingTip_->hide(true);
  loadingTip_.reset();
}

void OnlinePaymentController::viewWillDisappear(bool animated) {
  UINavigationExtends::viewWillDisappear(animated);
  // Leaving before the page has ended takes its overlay along.
  hideTip();
}

void OnlinePaymentController::webViewDidStartLoad(platform::ui::WebView&) {
  if (!loadingTip_) showTip();
}

void OnlinePaymentController::webViewDidFinishLoad(platform::ui::WebView&) {
  hideTip();
}

void OnlinePaymentController::didFailLoadWithError(platform::ui::WebView&,
                                                   const platform::ui::WebError&) {
  hideTip();
}
