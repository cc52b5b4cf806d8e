/*
 * Shows a server page in a web view and ties a loading overlay to the web view's delegate calls. A
 * subclass calls addWebView before loadPage, which does nothing while there is no web view. A
 * finished or failed load takes the overlay down; leaving the screen does so through endLoading.
 */
#include "messages/information_page_screen.h"

#include "kit/look.h"
#include "service/codec/json_values.h"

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
  // Handed over as a weak pointer: the screen owns the web view, so a strong one back would keep
  // both alive.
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
  overlay_.start(kLoadingText);
}

void InformationPageScreen::webViewDidFinishLoad(platform::ui::WebView&) {
  overlay_.finish();
}

void InformationPageScreen::didFailLoadWithError(platform::ui::WebView&,
                                                 const platform::ui::WebError&) {
  overlay_.finish();
}

void InformationPageScreen::endLoading() {
  // Only a running load is stopped, but the overlay is finished in either case.
  if (webV_ && webV_->isLoading()) webV_->stopLoading();
  overlay_.finish(false);
}
