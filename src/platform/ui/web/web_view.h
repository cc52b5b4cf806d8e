#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/scroll_view.h"
#include "platform/ui/web/html_document.h"
#include "platform/ui/web/page_build.h"

namespace platform {
class HttpRequest;
}

namespace platform::ui {

class ViewController;
class WebView;

// What a web view is asked to load.
struct URLRequest {
  std::string url;
  double timeout = 60;  // seconds without data before the load fails
  // Sent with the page's own request, and with the pages its links lead to
  // within its origin; never with its resources or with another origin's
  // pages.
  std::vector<std::pair<std::string, std::string>> headers;
};

enum class WebViewNavigationType {
  LinkClicked,
  FormSubmitted,
  BackForward,
  Reload,
  FormResubmitted,
  Other,
};

// Why a load failed, numbered as the platform numbers URL errors.
struct WebError {
  static constexpr int kCancelled = -999;
  static constexpr int kBadURL = -1000;
  static constexpr int kTimedOut = -1001;
  static constexpr int kUnsupportedURL = -1002;
  static constexpr int kCannotConnectToHost = -1004;
  static constexpr int kFileDoesNotExist = -1100;
  static constexpr int kDataLengthExceedsMaximum = -1103;
  int code = 0;
  std::string message;
  std::string url;
};

// What a web view asks and tells; every operation is optional. A delegate
// that refuses a request keeps the view from loading it (screens refuse
// their own application schemes this way).
class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  virtual bool shouldStartLoadWithRequest(WebView& /*view*/, const URLRequest& /*request*/,
                                          WebViewNavigationType /*type*/) {
    return true;
  }
  virtual void webViewDidStartLoad(WebView& /*view*/) {}
  virtual void webViewDidFinishLoad(WebView& /*view*/) {}
  virtual void didFailLoadWithError(WebView& /*view*/, const WebError& /*error*/) {}
};

// Shows web pages. http and https pages come through the HTTP client (the
// answer's status is not judged: an error page is a page), file: pages
// from the disk, and HTML handed over as a string. A page is read and laid
// out by HtmlDocument at the view's width and drawn by it; its style sheets
// and pictures load after it and lay it out again when they come. The page
// lies in the view's scroll view; each of its links is a view with the link
// trait, so that a tap (a person's, or the test driver's tapLink) follows
// it. Loads are announced to the delegate: should-start (which may refuse),
// did-start, then did-finish once the page and the resources it asked for
// have arrived, or did-fail. mailto:, tel: and sms: addresses go to the
// application's URL opening; other schemes fail as unsupported. What a page
// holds came from the server, whatever its address or base: its links and
// resources reach only the network, never a local file; only the
// application's own load of a file: address reads one (a view whose local
// pages are the application's own may let them reach files beside them:
// setLocalPagesReachFiles). A page larger
// than the setting maxPageBytes fails (kDataLengthExceedsMaximum), a larger
// style sheet or picture (maxPictureBytes) is left out, and so are the
// pictures and sheets past what a view keeps (64 MB of pictures' pixels,
// 4 MB of sheets; what earlier pages kept goes when a load begins once it
// is past half of that). A page is read
// within its bounds (HtmlDocument::pageBounds); past them it shows its
// beginning and a last line saying the rest was left out. Every page is
// read and laid out on a background thread, whatever its size, while the
// view goes on loading (the page before it, if any, still shown); and so
// again when a style sheet or picture comes or the width changes: the page
// shown stays as it was (drawn, sized, its links in place) until the new
// reading replaces it, and what comes while one is under way has one more
// reading after it. The main thread only draws. A page the view no longer
// wants (the view gone, another load begun) is dropped, and its reading
// told to stop; at most two pages are read at once in the process, the
// newest first. Style sheets are brought within their bounds and pictures
// decoded off the main thread too. PNG pictures and plain text show as they
// are; other documents show through a page renderer installed for their
// type (PDF, by the device library).
class WebView : public View {
 public:
  static constexpr double kMaximumZoom = 4;
  WebView();
  explicit WebView(const Rect& frame);
  ~WebView() override;

  std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

  void loadRequest(const URLRequest& request);
  void loadURL(const std::string& url) { loadRequest({url}); }
  // baseUrl resolves the page's relative addresses ("" leaves them as they
  // are).
  void loadHTMLString(const std::string& html, const std::string& baseUrl = {});
  void reload();
  // Stops the running load (and its resources) without telling the delegate.
  // A load ends so, too, when the screen showing the view goes (popped,
  // dropped, removed or dismissed): a page never outlives its screen.
  void stopLoading();
  bool canGoBack() const { return current_ > 0; }
  bool canGoForward() const { return current_ + 1 < static_cast<int>(history_.size()); }
  void goBack();
  void goForward();
  bool isLoading() const { return loading_; }
  // The address of the page shown (or loading).
  std::string url() const;
  std::string title() const;

  // Wider pages are scaled down to the view's width (the content keeps its
  // layout), and a pinch (Ctrl+wheel on the desktop) zooms the page up to
  // kMaximumZoom times that; otherwise they scroll sideways.
  bool scalesPageToFit() const { return scalesPageToFit_; }
  void setScalesPageToFit(bool scales);
  // Style rules of the view's own for the HTML pages it loads from now on,
  // read before each page's own style: where the page speaks, it wins.
  void setPageStyle(std::string css) { pageStyle_ = std::move(css); }
  // Lets the local pages this view loads (file: pages, and strings with a
  // file: base) reach the files they name: for pages the application wrote
  // itself, never for what came from the server. Off by default.
  void setLocalPagesReachFiles(bool reach) { localPagesReachFiles_ = reach; }
  const std::shared_ptr<ScrollView>& scrollView() const { return scroll_; }
  // The page shown (null before the first page has arrived).
  const HtmlDocument* document() const { return page_.get(); }
  // Scripts do not run; a few questions about the page are answered:
  // "document.body.scrollHeight", "document.body.scrollWidth",
  // "document.title", "document.body.innerText" and "window.location.href"
  // (a trailing ";" allowed). Anything else answers "".
  std::string stringByEvaluatingJavaScript(const std::string& script);

  // Follows a link of the page as a tap on it does.
  void followLink(const std::string& url);

  // Turns a document the view cannot read itself into pictures of its
  // pages, `width` points wide at `scale` pixels a point (none when the
  // bytes are not such a document, with why in `problem`, a reason of
  // unreadable_document.h; a document drawn only in part holds its first
  // pages and, in `problem`, the line said after them). Runs on a background thread, the document's
  // file read there too (up to kMaxDocumentBytes): the main thread only
  // shows the pictures. The device library installs one for PDF
  // (platform::device::installPdfPagesInWebViews); such a document then
  // shows as its pages one under the other, or, without a page to show, a
  // line saying it cannot be previewed and why.
  struct DocumentPages {
    std::vector<ImagePtr> pages;
    std::string problem;
    // Why a page without a picture has none, by its place among the pages
    // (a reason of unreadable_document.h; too large when not told).
    std::vector<std::string> pageProblems;
  };
  using PageRenderer =
      std::function<DocumentPages(const std::string& bytes, double width, double scale)>;
  static void setPageRenderer(const std::string& contentType, PageRenderer renderer);
  static constexpr size_t kMaxDocumentBytes = size_t{64} << 20;

  void layoutSubviews() override;
  // A load under way ends with the screen the view stands on now (one begun
  // before the view was placed on it as well).
  void didMoveToWindow() override;

 private:
  class PageView;
  class LinkView;
  class Resources;
  struct Entry {
    URLRequest request;
    // A page handed over as a string (shared, not copied: it may be large).
    std::shared_ptr<const std::string> html;
  };
  enum class Kind { Page, StyleSheet, Image };

  // historyIndex: where the entry is in the history (-1: a new entry after
  // the current one, dropping the forward ones).
  void navigate(Entry entry, WebViewNavigationType type, int historyIndex);
  // Whether the page shown (or loading) came from the network.
  bool showsNetworkPage() const;
  // Whether the page shown (or loading) may reach local files by its links
  // and resources.
  bool pageReachesFiles() const;
  void startEntry(const Entry& entry);
  void fetch(const std::string& url, Kind kind, double timeout,
             const std::vector<std::pair<std::string, std::string>>& headers = {});
  void pageArrived(std::string body, const std::string& contentType);
  // A document a page renderer draws, from its bytes or from its file
  // (`path`), drawn in the background and then shown.
  void drawDocument(const PageRenderer& renderer, std::string body, std::string path);
  void showDocument(DocumentPages document);
  void resourceArrived(const std::string& url, Kind kind, std::shared_ptr<const std::string> body);
  void boundNextSheet();
  void sheetBounded(const std::string& url, std::string sheet);
  void sheetRefused(const std::string& url);
  void pictureArrived(const std::string& url, std::shared_ptr<const std::string> body);
  void show(std::string html, std::string baseUrl);
  void show(std::shared_ptr<const std::string> html, std::string baseUrl);
  // A page's text and where it came from.
  struct PageSource {
    std::shared_ptr<const std::string> html;
    std::string baseUrl;
    uint64_t generation = 0;  // of the load that showed it
  };
  // Reads a page into a document for the view's width, in the background
  // (building_ until pageRead); the page shown stays until then.
  void readPage(PageSource source);
  // Reads the page again (a style sheet or picture has come, the width has
  // changed): once the reading under way (if any) is back, else the page
  // shown.
  void readPageAgain();
  // Drops the reading under way, which stops soon.
  void abandonRead();
  // A page read off the main thread, laid out there for that viewport: the
  // view's page from now on.
  void pageRead(BuiltPage built, Size viewport, PageSource source);
  struct LaidOut {
    Size size;      // the page's
    Size viewport;  // what it was laid out for
  };
  // Sizes the page's view and places its links.
  void placePage(LaidOut laidOut);
  void placeLinks();
  void failLoad(WebError error);
  void finishIfDone();
  void cancelRequests();
  // Watches the screen that shows the view now, so that its going stops
  // the load.
  void endWithItsScreen();

  std::weak_ptr<WebViewDelegate> delegate_;
  std::shared_ptr<ScrollView> scroll_;
  std::shared_ptr<PageView> pageView_;
  std::vector<std::shared_ptr<LinkView>> links_;
  std::shared_ptr<Resources> resources_;
  std::shared_ptr<HtmlDocument> page_;  // drawn in the background too
  std::string pageStyle_;
  std::vector<Entry> history_;
  int current_ = -1;
  bool loading_ = false;
  bool scalesPageToFit_ = false;
  bool localPagesReachFiles_ = false;
  uint64_t generation_ = 0;               // of the load running
  std::weak_ptr<ViewController> screen_;  // whose going stops the load
  uint64_t screenWatch_ = 0;              // its departure observer
  uint64_t pageReading_ = 0;              // of the page being read: a read begun later wins
  bool building_ = false;                 // a page is being read in the background
  bool readAgain_ = false;                // and is to be read again when it is back
  BuildAbandon readAbandon_;              // set when that reading is no longer wanted
  PageSource shown_;                      // what page_ was read from
  double readWidth_ = -1;                 // the width the last reading began with
  std::vector<std::shared_ptr<HttpRequest>> requests_;
  std::set<std::string> pending_;  // resources asked for and not yet arrived
  std::map<std::string, std::string> styleSheets_;
  // Sheets that have come, to be brought within bounds one at a time.
  std::deque<std::pair<std::string, std::shared_ptr<const std::string>>> sheetsToBound_;
  bool boundingSheet_ = false;
  std::map<std::string, ImagePtr> images_;
  std::set<std::string> failed_;
  // Local files a network page named, and what was past what the view keeps.
  std::set<std::string> refused_;
  size_t picturePixelsKept_ = 0;              // of the pictures fetched
  size_t styleBytesKept_ = 0;                 // of the style sheets
  std::shared_ptr<ScrollViewDelegate> zoom_;  // what pinches scale: the page
};

using WebViewPtr = std::shared_ptr<WebView>;

}  // namespace platform::ui
