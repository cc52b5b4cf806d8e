/*
 * Fills the screen with a web view that loads the stored document from disk through a file URL.
 * The web view's delegate calls drive the overlay: a start puts it up, and both a finish and a
 * failure take it down through hideOverlay.
 */
#include "manage/knowledge_web_view_controller.h"

#include "platform/ui/screen.h"
#include "service/download/attachment_files.h"

void KnowledgeWebViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  if (resouce_) setTitle(resouce_->resouceName);
  const auto screen = platform::ui::Screen::main().bounds();
  webView_ = std::make_shared<platform::ui::WebView>(
      platform::ui::Rect(0, 0, screen.width(), screen.height()));
  webView_->setDelegate(sharedAs<KnowledgeWebViewController>());
  webView_->setScalesPageToFit(true);
  view()->addSubview(webView_);
  // Without a record, or without a path for it, nothing is loaded and the web view stays empty.
  if (const auto file = resouce_ ? attachmentFilePath(*resouce_) : std::nullopt)
    webView_->loadURL("file://" + file->string());
}

void KnowledgeWebViewController::webViewDidStartLoad(platform::ui::WebView&) {
  pageOverlay_.start(kReadingText);
}

void KnowledgeWebViewController::webViewDidFinishLoad(platform::ui::WebView&) {
  hideOverlay();
}

void KnowledgeWebViewController::didFailLoadWithError(platform::ui::WebView&,
                                                      const platform::ui::WebError&) {
  hideOverlay();
}

void KnowledgeWebViewController::hideOverlay() {
  pageOverlay_.finish();
}
