/*
 * Shows a web page addressed by the user's id and ties a waiting overlay to its loading. The start
 * of a load raises the overlay, and its finish or failure takes it down. The back item steps
 * through the page history before it leaves the screen.
 */
#include "account/kxq_survey_view_controller.h"

#include "platform/foundation/settings.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "service/session/shared_instance.h"

void KXQSurveyViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("问卷调查");
  const auto screen = platform::ui::Screen::main().bounds();
  webObj_ = std::make_shared<platform::ui::WebView>(
      platform::ui::Rect(0, 0, screen.width(), screen.height() - 64));
  // The delegate is set before requestUrl runs, so the first load's callbacks reach this screen.
  webObj_->setDelegate(
      std::weak_ptr<platform::ui::WebViewDelegate>(sharedAs<KXQSurveyViewController>()));
  webObj_->setBackgroundColor(platform::ui::Color::whiteColor());
  webObj_->scrollView()->setBounces(false);
  webObj_->scrollView()->setShowsVerticalScrollIndicator(true);
  webObj_->setScalesPageToFit(true);
  webObj_->setOutletName("webObj");
  view()->addSubview(webObj_);
  requestUrl();
}

std::string KXQSurveyViewController::pageAddress() {
  // With no user id the address simply ends after the list path.
  return platform::Settings::shared().text(platform::setting::kWebPortalBaseUrl) + kListPath +
         SharedInstance::sharedInstance().userId().value_or("");
}

void KXQSurveyViewController::requestUrl() {
  webObj_->loadURL(pageAddress());
}

void KXQSurveyViewController::backController(platform::ui::Control& sender) {
  // One press goes back one page and stays on the screen; when there is no earlier page, or no web
  // view yet, the base class handles the press.
  if (webObj_ && webObj_->canGoBack()) {
    webObj_->goBack();
    webObj_->reload();
    return;
  }
  UINavigationExtends::backController(sender);
}

bool KXQSurveyViewController::shouldStartLoadWithRequest(platform::ui::WebView&,
                                                         const platform::ui::URLRequest&,
                                                         platform::ui::WebViewNavigationType) {
  return true;
}

void KXQSurveyViewController::webViewDidStartLoad(platform::ui::WebView&) {
  pageOverlay_.start("获取中,请稍候");
}

void KXQSurveyViewController::hideOverlay() {
  pageOverlay_.finish();
}

void KXQSurveyViewController::viewWillDisappear(bool animated) {
  UINavigationExtends::viewWillDisappear(animated);
  // Leaving in the middle of a load stops it and closes the overlay directly, without waiting for
  // the page's callbacks.
  if (webObj_ && webObj_->isLoading()) webObj_->stopLoading();
  pageOverlay_.finish(false);
}

void KXQSurveyViewController::webViewDidFinishLoad(platform::ui::WebView&) {
  hideOverlay();
}

// A failed load shows no message; it only takes the overlay down.
void KXQSurveyViewController::didFailLoadWithError(platform::ui::WebView&,
                                                   const platform::ui::WebError&) {
  hideOverlay();
}
