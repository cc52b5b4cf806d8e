#include "messages/information_page_screen.h"

#include "kit/look.h"
#include "service/codec/json_values.h"
#include "service/session/shared_instance.h"

InformationPageScreen::~InformationPageScreen() {
  endLoading();
}

void InformationPageScreen::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle(titleStr_);
  view()->setBackgroundColor(kit::look::background());
}

void InformationPageScreen::viewWillDisappear(bool animated) {
  UINavigationExtends::viewWillDisappear(animated);
  endLoading();
}

void InformationPageScreen::addWebView(const platform::ui::Rect& frame) {
  webV_ = std::make_shared<platform::ui::WebView>(frame);
  webV_->setBackgroundColor(platform::ui::Color::clearColor());
  webV_->setDelegate(
      std::weak_ptr<platform::ui::WebViewDelegate>(sharedAs<InformationPageScreen>()));
  view()->addSubview(webV_);
}

void InformationPageScreen::loadPage(const std::string& url) {
  if (webV_) webV_->loadURL(url);
}

std::string InformationPageScreen::itemText(const char* name) const {
  return service::textValue(service::member(resouceDic_, name));
}

void InformationPageScreen::webViewDidStartLoad(platform::ui::WebView&) {
  if (overlay_) overlay_->hide(false);
  overlay_ = NetActivity::initWithText(kLoadingText);
  SharedInstance::sharedInstance().setNetTip(overlay_);
}

void InformationPageScreen::webViewDidFinishLoad(platform::ui::WebView&) {
  if (overlay_) overlay_->hide(true);
}

void InformationPageScreen::didFailLoadWithError(platform::ui::WebView&,
                                                 const platform::ui::WebError&) {
  if (overlay_) overlay_->hide(true);
}

void InformationPageScreen::endLoading() {
  if (webV_ && webV_->isLoading()) webV_->stopLoading();
  if (overlay_ && overlay_->isShowing()) overlay_->hide(false);
}
