#include "platform/ui/web/web_view.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

#include "platform/foundation/background.h"
#include "platform/foundation/limit_settings.h"
#include "platform/foundation/local_file.h"
#include "platform/foundation/log.h"
#include "platform/foundation/settings.h"
#include "platform/net/http_queue.h"
#include "platform/net/http_request.h"
#include "platform/ui/application.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/screen.h"
#include "platform/ui/selectable_text.h"
#include "platform/ui/text_editing.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/unreadable_document.h"
#include "platform/ui/view_controller.h"
#include "platform/ui/web/page_tiles.h"

namespace platform::ui {

namespace {

// The page with the rules in a style element of their own ahead of the
// page's: at the start of its head, else at its very start.
std::string withStyleFirst(std::string page, const std::string& css) {
  const std::string style = "<style>" + css + "</style>";
  std::string lower(page.size(), ' ');
  std::transform(page.begin(), page.end(), lower.begin(), [](char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  });
  size_t at = 0;
  for (size_t head = lower.find("<head"); head != std::string::npos;
       head = lower.find("<head", head + 5)) {
    const char next = head + 5 < lower.size() ? lower[head + 5] : '\0';
    if (next != '>' && next != ' ' && next != '\t' && next != '\n' && next != '\r') continue;
    const size_t end = lower.find('>', head);
    if (end != std::string::npos) at = end + 1;
    break;
  }
  page.insert(at, style);
  return page;
}

// Pages and their resources travel on a queue of their own, beside the
// request layer's.
HttpQueue& webQueue() {
  static HttpQueue* queue = new HttpQueue(6);  // lives as long as the process
  return *queue;
}

std::string schemeOf(const std::string& url) {
  const auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) {
    const auto c = static_cast<unsigned char>(url[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    scheme += static_cast<char>(std::tolower(c));
  }
  return scheme;
}

std::string withoutFragment(const std::string& url) {
  return url.substr(0, url.find('#'));
}

// The path of a file: URL ("file:///a/b" and "file:/a/b"), with %-escapes
// decoded.
std::string filePath(const std::string& url) {
  std::string rest = withoutFragment(url).substr(5);
  if (rest.rfind("//", 0) == 0) {
    const auto slash = rest.find('/', 2);
    rest = slash == std::string::npos ? "/" : rest.substr(slash);
  }
  rest = rest.substr(0, rest.find('?'));
  std::string out;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == '%' && i + 2 < rest.size() &&
        std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
      out += static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += rest[i];
    }
  }
  return out;
}

bool isNetworkScheme(const std::string& scheme) {
  return scheme == "http" || scheme == "https";
}

// What a view keeps of its pages' pictures (decoded) and style sheets at
// the most: past it a picture or sheet is left out of the page, as one too
// large is, and what earlier pages kept goes when the next load begins.
constexpr size_t kMaxPicturePixelsKept = size_t{16} << 20;  // 64 MB of pixels
constexpr size_t kMaxStyleBytesKept = size_t{4} << 20;

// Adds `amount` to what is kept when it stays within `bound`.
bool keepWithin(size_t& kept, size_t amount, size_t bound) {
  if (amount > bound - kept) return false;
  kept += amount;
  return true;
}

size_t maxPageBytes() {
  return static_cast<size_t>(Settings::shared().number(setting::kMaxPageBytes, 8 << 20));
}

// A local file, read up to `limit` bytes; `tooLarge` tells whether it has
// more. Only a regular file is read: a FIFO would hold the reading thread
// for good, a device would answer without end.
std::optional<std::string> readFile(const std::string& path, size_t limit, bool& tooLarge) {
  auto file = readLocalFile(path, limit);
  tooLarge = file.tooLarge;
  if (!file.read()) return std::nullopt;
  return std::move(file.bytes);
}

WebError tooLargeError(const std::string& url) {
  return {WebError::kDataLengthExceedsMaximum, "The page is larger than this device takes.", url};
}

std::string contentTypeOfFile(const std::string& path) {
  const auto dot = path.rfind('.');
  std::string ext = dot == std::string::npos ? "" : path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == "png") return "image/png";
  if (ext == "txt") return "text/plain";
  if (ext == "css") return "text/css";
  if (ext == "pdf") return "application/pdf";
  return "text/html";
}

std::string escapeHtml(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '&':
        out += "&amp;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The name a document goes by: the last step of its address.
std::string documentNameOf(const std::string& url) {
  std::string path = schemeOf(url) == "file" ? filePath(url) : withoutFragment(url);
  path = path.substr(0, path.find('?'));
  return path.substr(path.rfind('/') + 1);
}

std::map<std::string, WebView::PageRenderer>& pageRenderers() {
  static std::map<std::string, WebView::PageRenderer> renderers;
  return renderers;
}

// The renderer installed for a content type, if any.
const WebView::PageRenderer* pageRendererFor(const std::string& type) {
  auto& renderers = pageRenderers();
  auto it = renderers.find(type);
  return it != renderers.end() && it->second ? &it->second : nullptr;
}

// What a page scaled to fit zooms: the page's view, between the fitted
// scale and kMaximumZoom times it (the scroll view's limits).
class PageZoom : public ScrollViewDelegate {
 public:
  explicit PageZoom(std::weak_ptr<View> page) : page_(std::move(page)) {}
  ViewPtr viewForZoomingInScrollView(ScrollView&) override { return page_.lock(); }

 private:
  std::weak_ptr<View> page_;
};

WebError errorOf(const HttpRequest& request, const std::string& url) {
  if (request.isTooLarge()) return tooLargeError(url);
  switch (request.error()) {
    case HttpError::kTimedOut:
      return {WebError::kTimedOut, "The request timed out.", url};
    case HttpError::kCancelled:
      return {WebError::kCancelled, "cancelled", url};
    default:
      return {WebError::kCannotConnectToHost, "Could not connect to the server.", url};
  }
}

}  // namespace

// The pictures a page drawn in the background takes: those kept when the
// drawing began, as long as the view keeps them (a view gone lets its
// pictures go at once, whatever drawing of its page is under way).
class KeptPictures : public HtmlResources {
 public:
  explicit KeptPictures(const std::map<std::string, ImagePtr>& pictures)
      : pictures_(pictures.begin(), pictures.end()) {}
  std::optional<std::string> styleSheet(const std::string&) override { return std::nullopt; }
  ImagePtr image(const std::string& url) override {
    auto it = pictures_.find(url);
    return it != pictures_.end() ? it->second.lock() : nullptr;
  }

 private:
  std::map<std::string, std::weak_ptr<Image>> pictures_;
};

// The page itself, as large as its layout. It lies on whole device pixels,
// so that its text is as sharp at every scroll position, and is drawn from
// tiles where it can: a frame scrolled within them walks none of its boxes.
// A watcher of the texts drawn sees the page drawn again. Its text is
// selected and copied as a message's is (SelectableText), the selection
// drawn over the tiles, from the pieces of text of what shows.
class WebView::PageView : public View, public SelectableText {
 public:
  explicit PageView(WebView* owner) : owner_(owner) { setUserInteractionEnabled(true); }
  void draw(GraphicsContext& context, const Rect&) override {
    if (!owner_ || !owner_->page_) return;
    cairo_t* cr = context.cairo();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy == 0 && m.yx == 0 && std::isfinite(m.x0) && std::isfinite(m.y0)) {
      m.x0 = std::round(m.x0);
      m.y0 = std::round(m.y0);
      cairo_set_matrix(cr, &m);
    }
    // Only what shows is drawn: a long page is drawn a screen at a time.
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    const Rect area(x1, y1, x2 - x1, y2 - y1);
    const Rect shown = bounds().intersection(area);
    if (shown.isEmpty()) return;
    if (TextDrawingWatcher::watching() ||
        !tiles.draw(
            cr, area, bounds(), owner_->page_,
            {owner_->backgroundColor(), owner_->scroll_->backgroundColor(), backgroundColor()},
            [owner = owner_] { return std::make_shared<KeptPictures>(owner->images_); }))
      owner_->page_->draw(context, shown);
    if (const auto* text = selectedIn())
      for (const Rect& piece : text->rectsIn(selection_, shown))
        context.fillRect(piece, kTextSelectionColor);
  }

  bool selectsText() const override { return owner_ && owner_->page_ && !pageText().empty(); }
  CaretPlace textPlaceAtPoint(Point point) const override { return {pageText().placeAt(point)}; }
  void selectTextBetween(size_t anchor, CaretPlace caret) override {
    select({std::min(anchor, caret.caret),
            std::max(anchor, caret.caret) - std::min(anchor, caret.caret)});
  }
  void selectTextUnitAtPoint(Point point, TextUnit unit) override {
    select(pageText().unitAt(point, unit));
  }
  void selectAllText() override { select({0, pageText().length()}); }
  std::string selectedText() const override {
    const auto* text = selectedIn();
    return text ? text->textIn(selection_) : std::string{};
  }
  void clearTextSelection() override {
    if (selection_.length == 0) return;
    selection_ = {};
    setNeedsDisplay();
  }

  WebView* owner_;  // the web view owns this view; cleared when it goes
  PageTiles tiles;  // of the page shown

 private:
  const LaidOutText& pageText() const {
    static const LaidOutText none;
    return owner_ && owner_->page_ ? owner_->page_->text() : none;
  }
  // The text the selection was made in, while the page shows it (a page
  // read again lets the selection go).
  const LaidOutText* selectedIn() const {
    auto text = selectedIn_.lock();
    return selection_.length > 0 && text && text.get() == &pageText() ? text.get() : nullptr;
  }
  void select(TextRange range) {
    if (!owner_ || !owner_->page_) return;
    if (range == selection_ && selectedIn()) return;
    selection_ = range;
    selectedIn_ = owner_->page_->sharedText();
    setNeedsDisplay();
  }

  TextRange selection_;
  std::weak_ptr<const LaidOutText> selectedIn_;
};

// One link of the page: a tap follows it.
class WebView::LinkView : public View {
 public:
  LinkView(std::weak_ptr<WebView> owner, HtmlDocument::Link link)
      : View(link.frame), owner_(std::move(owner)), link_(std::move(link)) {
    setAccessibilityTraits(kAccessibilityTraitLink);
  }
  const std::string& url() const { return link_.url; }
  std::string displayedText() const override { return link_.text; }
  void touchesBegan(const TouchList&, const Event&) override { pressed_ = true; }
  void touchesCancelled(const TouchList&, const Event&) override { pressed_ = false; }
  void touchesEnded(const TouchList& touches, const Event&) override {
    if (!std::exchange(pressed_, false) || touches.empty()) return;
    if (!bounds().contains(touches.front().locationInView(this))) return;
    if (auto owner = owner_.lock()) owner->followLink(link_.url);
  }

 private:
  std::weak_ptr<WebView> owner_;
  HtmlDocument::Link link_;
  bool pressed_ = false;
};

// The page's style sheets and pictures: what has arrived, and a fetch for
// what has not.
class WebView::Resources : public HtmlResources {
 public:
  explicit Resources(WebView* owner) : owner_(owner) {}
  std::optional<std::string> styleSheet(const std::string& url) override {
    auto it = owner_->styleSheets_.find(url);
    if (it != owner_->styleSheets_.end()) return it->second;
    owner_->fetch(url, Kind::StyleSheet, 30);
    return std::nullopt;
  }
  ImagePtr image(const std::string& url) override {
    auto it = owner_->images_.find(url);
    if (it != owner_->images_.end()) return it->second;
    owner_->fetch(url, Kind::Image, 30);
    return nullptr;
  }

 private:
  WebView* owner_;  // the web view owns this object
};

WebView::WebView() : WebView(Rect{}) {}

WebView::WebView(const Rect& frame) : View(frame) {
  setBackgroundColor(Color::whiteColor());
  scroll_ = std::make_shared<ScrollView>(bounds());
  scroll_->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  scroll_->setWheelGlides(true);
  pageView_ = std::make_shared<PageView>(this);
  scroll_->addSubview(pageView_);
  addSubview(scroll_);
  resources_ = std::make_shared<Resources>(this);
}

WebView::~WebView() {
  if (auto screen = screen_.lock()) screen->removeDepartureObserver(screenWatch_);
  pageView_->owner_ = nullptr;
  abandonRead();
  cancelRequests();
  // The page goes off the main thread, and at once even while its tiles
  // are drawn in the background for no one.
  if (page_) page_->leave();
  page_.reset();
}

// ---- Loading

void WebView::loadRequest(const URLRequest& request) {
  navigate({request, nullptr}, WebViewNavigationType::Other, -1);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseUrl) {
  navigate({{baseUrl.empty() ? "about:blank" : baseUrl}, std::make_shared<const std::string>(html)},
           WebViewNavigationType::Other, -1);
}

void WebView::reload() {
  if (current_ >= 0) navigate(history_[current_], WebViewNavigationType::Reload, current_);
}

void WebView::goBack() {
  if (!canGoBack()) return;
  navigate(history_[current_ - 1], WebViewNavigationType::BackForward, current_ - 1);
}

void WebView::goForward() {
  if (!canGoForward()) return;
  navigate(history_[current_ + 1], WebViewNavigationType::BackForward, current_ + 1);
}

void WebView::followLink(const std::string& url) {
  // A link within the page shown moves nothing.
  if (current_ >= 0 && url.find('#') != std::string::npos &&
      withoutFragment(url) == withoutFragment(history_[current_].request.url))
    return;
  URLRequest link{url};
  if (current_ >= 0 && staysWithOrigin(history_[current_].request.url, url))
    link.headers = history_[current_].request.headers;
  navigate({link, nullptr}, WebViewNavigationType::LinkClicked, -1);
}

bool WebView::showsNetworkPage() const {
  return current_ >= 0 && isNetworkScheme(schemeOf(history_[current_].request.url));
}

bool WebView::pageReachesFiles() const {
  return localPagesReachFiles_ && !showsNetworkPage();
}

void WebView::navigate(Entry entry, WebViewNavigationType type, int historyIndex) {
  auto keep = sharedAs<WebView>();
  if (type == WebViewNavigationType::LinkClicked && !pageReachesFiles() &&
      schemeOf(entry.request.url) == "file") {
    log("web view", "a page's link to a local file refused: " + entry.request.url);
    return;
  }
  if (auto d = delegate(); d && !d->shouldStartLoadWithRequest(*this, entry.request, type)) return;
  const std::string scheme = schemeOf(entry.request.url);
  if (!entry.html && (scheme == "mailto" || scheme == "tel" || scheme == "sms")) {
    Application::shared().openURL(entry.request.url);
    return;
  }
  // A load under way is given up, as the platform reports it.
  if (loading_) failLoad({WebError::kCancelled, "cancelled", url()});
  if (historyIndex < 0) {
    history_.resize(static_cast<size_t>(current_ + 1));
    history_.push_back(entry);
    current_ = static_cast<int>(history_.size()) - 1;
  } else if (historyIndex < static_cast<int>(history_.size())) {
    current_ = historyIndex;
  }
  startEntry(entry);
}

void WebView::startEntry(const Entry& entry) {
  cancelRequests();
  refused_.clear();
  if (picturePixelsKept_ > kMaxPicturePixelsKept / 2) {
    images_.clear();
    picturePixelsKept_ = 0;
  }
  if (styleBytesKept_ > kMaxStyleBytesKept / 2) {
    styleSheets_.clear();
    styleBytesKept_ = 0;
  }
  abandonRead();
  const uint64_t generation = ++generation_;
  loading_ = true;
  endWithItsScreen();
  std::weak_ptr<WebView> weak = sharedAs<WebView>();
  auto later = [weak, generation](std::function<void(WebView&)> step) {
    RunLoop::main().post([weak, generation, step] {
      auto self = weak.lock();
      if (self && self->generation_ == generation && self->loading_) step(*self);
    });
  };
  // The start is told at the next turn of the run loop, as on the platform.
  later([](WebView& self) {
    if (auto d = self.delegate()) d->webViewDidStartLoad(self);
  });
  const std::string url = entry.request.url;
  const std::string scheme = schemeOf(url);
  if (entry.html) {
    later([html = entry.html, url](WebView& self) {
      const std::string base = url == "about:blank" ? "" : url;
      if (self.pageStyle_.empty()) return self.show(html, base);
      self.show(withStyleFirst(*html, self.pageStyle_), base);
    });
  } else if (scheme == "http" || scheme == "https") {
    fetch(url, Kind::Page, entry.request.timeout, entry.request.headers);
  } else if (scheme == "file") {
    later([url](WebView& self) {
      const std::string path = filePath(url);
      if (auto renderer = pageRendererFor(contentTypeOfFile(path)))
        return self.drawDocument(*renderer, "", path);
      bool tooLarge = false;
      auto body = readFile(path, maxPageBytes(), tooLarge);
      if (tooLarge)
        self.failLoad(tooLargeError(url));
      else if (!body)
        self.failLoad({WebError::kFileDoesNotExist, "The requested file does not exist.", url});
      else
        self.pageArrived(std::move(*body), contentTypeOfFile(path));
    });
  } else if (scheme == "about") {
    later([url](WebView& self) { self.show("", url); });
  } else {
    later([url, scheme](WebView& self) {
      self.failLoad(
          {scheme.empty() ? WebError::kBadURL : WebError::kUnsupportedURL, "unsupported URL", url});
    });
  }
}

void WebView::fetch(const std::string& url, Kind kind, double timeout,
                    const std::vector<std::pair<std::string, std::string>>& headers) {
  if (kind != Kind::Page) {
    if (pending_.count(url) || failed_.count(url) || refused_.count(url) || !loading_) return;
    // A page reaches only the network: never the device's files. Not asked
    // for again while this page shows, and not held against a page that may
    // name the same file.
    if (schemeOf(url) == "file" && !pageReachesFiles()) {
      refused_.insert(url);
      log("web view", "a page's local resource refused: " + url);
      return;
    }
    pending_.insert(url);
  }
  const uint64_t generation = generation_;
  std::weak_ptr<WebView> weak = sharedAs<WebView>();
  if (schemeOf(url) == "file") {
    RunLoop::main().post([weak, generation, url, kind] {
      auto self = weak.lock();
      if (!self || self->generation_ != generation) return;
      bool tooLarge = false;
      auto body = readFile(filePath(url), maxPageBytes(), tooLarge);
      self->resourceArrived(url, kind,
                            body ? std::make_shared<const std::string>(std::move(*body)) : nullptr);
    });
    return;
  }
  const std::string scheme = schemeOf(url);
  if (!isNetworkScheme(scheme)) {
    RunLoop::main().post([weak, generation, url, kind] {
      auto self = weak.lock();
      if (self && self->generation_ == generation) self->resourceArrived(url, kind, nullptr);
    });
    return;
  }
  // Pages and style sheets, and pictures, stop at their bounds.
  auto request = kind == Kind::Image ? HttpRequest::getPicture(url) : HttpRequest::getPage(url);
  request->timeout = timeout;
  request->headers.insert(request->headers.end(), headers.begin(), headers.end());
  request->onFinished = [weak, generation, url, kind](HttpRequest& r) {
    auto self = weak.lock();
    if (!self || self->generation_ != generation) return;
    if (kind != Kind::Page) {
      // The body is read where it lies (it may be megabytes), and the
      // request is let go once it has been: no longer held by the view.
      auto held = r.shared_from_this();
      self->resourceArrived(url, kind,
                            std::shared_ptr<const std::string>(held, &held->response().body));
      RunLoop::main().post([weak, held] {
        if (auto self = weak.lock()) std::erase(self->requests_, held);
      });
      return;
    }
    const std::string type = r.response().contentType();
    self->pageArrived(r.response().text().value_or(r.response().body), type);
  };
  request->onFailed = [weak, generation, url, kind](HttpRequest& r) {
    auto self = weak.lock();
    if (!self || self->generation_ != generation) return;
    if (kind != Kind::Page) return self->resourceArrived(url, kind, nullptr);
    self->failLoad(errorOf(r, url));
  };
  requests_.push_back(request);
  webQueue().add(request);
}

void WebView::pageArrived(std::string body, const std::string& contentType) {
  const std::string base = url();
  std::string type;
  for (char c : contentType.substr(0, contentType.find(';')))
    type += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (type.rfind("image/", 0) == 0) {
    // Shown as a page of that one picture, decoded as a page's pictures are.
    images_.erase(base);
    failed_.erase(base);
    pending_.insert(base);
    pictureArrived(base, std::make_shared<const std::string>(std::move(body)));
    return show(
        "<html><body style=\"margin:0\"><img src=\"" + escapeHtml(base) + "\"></body></html>",
        base);
  }
  if (type == "text/plain")
    return show("<html><body><pre>" + escapeHtml(body) + "</pre></body></html>", base);
  if (auto renderer = pageRendererFor(type)) return drawDocument(*renderer, std::move(body), "");
  if (!pageStyle_.empty()) body = withStyleFirst(std::move(body), pageStyle_);
  show(std::move(body), base);
}

namespace {
constexpr double kDocumentMargin = 8;
}  // namespace

void WebView::drawDocument(const PageRenderer& renderer, std::string body, std::string path) {
  const double width = std::max(1.0, bounds().width() - 2 * kDocumentMargin);
  const double scale = Screen::main().scale();
  std::weak_ptr<WebView> weak = sharedAs<WebView>();
  const uint64_t generation = generation_;
  runInBackground<DocumentPages>(
      std::function<DocumentPages()>(
          [renderer, body = std::move(body), path = std::move(path), width, scale]() mutable {
            if (!path.empty()) {
              bool tooLarge = false;
              auto read = readFile(path, kMaxDocumentBytes, tooLarge);
              if (tooLarge) return DocumentPages{{}, kDocumentTooLarge, {}};
              if (!read) return DocumentPages{{}, kDocumentDamaged, {}};
              body = std::move(*read);
            }
            return renderer(body, width, scale);
          }),
      std::function<void(DocumentPages)>([weak, generation](DocumentPages document) {
        auto self = weak.lock();
        if (self && self->generation_ == generation && self->loading_)
          self->showDocument(std::move(document));
      }));
}

// The document's pages as pictures of the page's own, one under another.
void WebView::showDocument(DocumentPages document) {
  const std::string base = url();
  auto& pictures = document.pages;
  if (pictures.empty())
    return show("<html><body><p style=\"text-align:center;color:gray;margin-top:150px\">" +
                    escapeHtml(unreadableDocumentText(documentNameOf(base), document.problem)) +
                    "</p></body></html>",
                base);
  std::string html = "<html><body style=\"margin:0;background-color:#cccccc\">";
  int index = 0;
  for (size_t i = 0; i < pictures.size(); ++i) {
    const auto& picture = pictures[i];
    const std::string padding =
        "<div style=\"padding:" + std::to_string(static_cast<int>(kDocumentMargin)) + "px\">";
    if (!picture) {
      // A page too large or too complex to draw says so in its place.
      const std::string why = i < document.pageProblems.size() && !document.pageProblems[i].empty()
                                  ? document.pageProblems[i]
                                  : std::string(kPageTooLarge);
      html += padding + "<p style=\"text-align:center;color:#555555\">" +
              escapeHtml(unreadableDocumentText("", why)) + "</p></div>";
      continue;
    }
    const std::string name = "about:page-" + std::to_string(++index);
    images_[name] = picture;
    html += padding + "<img style=\"display:block\" src=\"" + name + "\" width=\"" +
            std::to_string(std::lround(picture->size().width)) + "\" height=\"" +
            std::to_string(std::lround(picture->size().height)) + "\"></div>";
  }
  if (!document.problem.empty())  // shown in part: says so last
    html += "<p style=\"text-align:center;color:#555555\">" + escapeHtml(document.problem) + "</p>";
  show(html + "</body></html>", base);
}

void WebView::show(std::string html, std::string baseUrl) {
  show(std::make_shared<const std::string>(std::move(html)), std::move(baseUrl));
}

void WebView::show(std::shared_ptr<const std::string> html, std::string baseUrl) {
  abandonRead();
  readPage({std::move(html), std::move(baseUrl), generation_});
}

void WebView::abandonRead() {
  ++pageReading_;
  building_ = false;
  readAgain_ = false;
  if (auto abandon = std::exchange(readAbandon_, nullptr)) *abandon = true;
}

void WebView::readPageAgain() {
  if (building_) {
    readAgain_ = true;
    return;
  }
  if (shown_.html) readPage(shown_);
}

void WebView::readPage(PageSource source) {
  const uint64_t reading = ++pageReading_;
  const Size viewport = bounds().size;
  readWidth_ = viewport.width;
  building_ = true;
  readAbandon_ = std::make_shared<std::atomic<bool>>(false);
  // Brought within its bounds where it is read: that too takes time with a
  // large page.
  BoundPage page = [html = source.html, abandon = readAbandon_] {
    return HtmlDocument::bound(*html, [abandon] { return buildAbandoned(abandon); });
  };
  std::weak_ptr<WebView> weak = sharedAs<WebView>();
  std::string baseUrl = source.baseUrl;
  buildPageInBackground(
      std::move(page), std::move(baseUrl), viewport, {styleSheets_, images_},
      [weak, reading, viewport, source = std::move(source)](BuiltPage built) mutable {
        // A view closed, or moved on to another page or reading, drops it
        // here on the main thread.
        auto self = weak.lock();
        if (self && self->pageReading_ == reading)
          self->pageRead(std::move(built), viewport, std::move(source));
      },
      readAbandon_);
}

void WebView::pageRead(BuiltPage built, Size viewport, PageSource source) {
  building_ = false;
  readAbandon_.reset();
  auto before = std::exchange(page_, std::move(built.document));
  pageView_->tiles.clear();
  page_->setResources(*resources_);
  shown_ = std::move(source);
  // Read again, once, when something came meanwhile or the width changed.
  bool again = std::exchange(readAgain_, false) || viewport.width != bounds().width();
  // What the page of the load under way asked for while it was read is
  // fetched now; what came meanwhile has it read again.
  if (shown_.generation == generation_) {
    for (const auto& url : built.styleSheetsAsked) again |= resources_->styleSheet(url).has_value();
    for (const auto& url : built.imagesAsked) again |= resources_->image(url) != nullptr;
  }
  placePage({built.size, viewport});
  // The page shown until now goes once the new one has taken its place, on
  // a thread of its own (a large page takes a while to free), whatever
  // drawing of it is still under way.
  if (before) before->leave();
  if (again) readPage(shown_);
  finishIfDone();
}

void WebView::resourceArrived(const std::string& url, Kind kind,
                              std::shared_ptr<const std::string> body) {
  if (!body) {
    pending_.erase(url);
    failed_.insert(url);
  } else if (kind == Kind::StyleSheet) {
    sheetsToBound_.emplace_back(url, std::move(body));
    return boundNextSheet();
  } else {
    return pictureArrived(url, std::move(body));
  }
  // A page read without what failed stays as it is.
  finishIfDone();
}

// Sheets are brought within one page's style bounds off the main thread
// (each may be megabytes of rules), one at a time, then kept as a page may
// read them. Each stays pending until then.
void WebView::boundNextSheet() {
  while (!boundingSheet_ && !sheetsToBound_.empty()) {
    auto next = std::move(sheetsToBound_.front());
    sheetsToBound_.pop_front();
    std::string url = std::move(next.first);
    auto body = std::move(next.second);
    if (!pending_.count(url)) continue;  // its load is over
    if (styleBytesKept_ >= kMaxStyleBytesKept) {
      sheetRefused(url);
      continue;
    }
    boundingSheet_ = true;
    std::weak_ptr<WebView> weak = sharedAs<WebView>();
    runInBackground<std::string>([body = std::move(body)] { return StyleBudget().sheet(*body); },
                                 [weak, generation = generation_, url](std::string sheet) {
                                   auto self = weak.lock();
                                   if (!self) return;
                                   self->boundingSheet_ = false;
                                   if (self->generation_ == generation)
                                     self->sheetBounded(url, std::move(sheet));
                                   self->boundNextSheet();
                                 });
  }
}

void WebView::sheetBounded(const std::string& url, std::string sheet) {
  if (!keepWithin(styleBytesKept_, sheet.size(), kMaxStyleBytesKept)) return sheetRefused(url);
  pending_.erase(url);
  styleSheets_[url] = std::move(sheet);
  // Style sheets are read with the page: it is read again with those that
  // have come, off the main thread, one reading at a time.
  readPageAgain();
  finishIfDone();
}

void WebView::sheetRefused(const std::string& url) {
  pending_.erase(url);
  refused_.insert(url);
  log("web view", "a style sheet past what the view keeps is left out: " + url);
  finishIfDone();
}

// A picture is weighed by what its header announces, before it is decoded,
// and decoded off the main thread. It stays pending meanwhile.
void WebView::pictureArrived(const std::string& url, std::shared_ptr<const std::string> body) {
  const size_t pixels = Image::pngPixels(*body);
  if (!keepWithin(picturePixelsKept_, pixels, kMaxPicturePixelsKept)) {
    pending_.erase(url);
    refused_.insert(url);
    log("web view", "a picture past what the view keeps is left out: " + url);
    return finishIfDone();
  }
  std::weak_ptr<WebView> weak = sharedAs<WebView>();
  runInBackground<ImagePtr>([body = std::move(body)] { return Image::fromPngData(*body); },
                            [weak, generation = generation_, url, pixels](ImagePtr picture) {
                              auto self = weak.lock();
                              if (!self) return;
                              // Kept for the pages to come even when this load has ended.
                              // The page shown draws it from now on: its tiles go.
                              if (picture) {
                                self->images_[url] = picture;
                                self->pageView_->tiles.clear();
                              } else {
                                self->picturePixelsKept_ -=
                                    std::min(pixels, self->picturePixelsKept_);
                              }
                              if (self->generation_ != generation) return;
                              self->pending_.erase(url);
                              if (picture)
                                self->readPageAgain();
                              else
                                self->failed_.insert(url);
                              self->finishIfDone();
                            });
}

void WebView::finishIfDone() {
  // Done once the load's own page shows, laid out with all that came.
  if (!loading_ || !page_ || shown_.generation != generation_ || building_ || !pending_.empty())
    return;
  loading_ = false;
  requests_.clear();
  auto keep = sharedAs<WebView>();
  if (auto d = delegate()) d->webViewDidFinishLoad(*this);
}

void WebView::failLoad(WebError error) {
  if (!loading_) return;
  auto keep = sharedAs<WebView>();
  loading_ = false;
  cancelRequests();
  if (auto d = delegate()) d->didFailLoadWithError(*this, error);
}

void WebView::stopLoading() {
  cancelRequests();
  loading_ = false;
  ++generation_;
  abandonRead();
}

void WebView::endWithItsScreen() {
  ViewController* holder = nullptr;
  for (const View* view = this; view && !holder; view = view->superviewPtr())
    holder = view->viewControllerPtr();
  auto watched = screen_.lock();
  if (watched.get() == holder) return;
  if (watched) watched->removeDepartureObserver(screenWatch_);
  screen_.reset();
  screenWatch_ = 0;
  auto screen = holder ? holder->sharedAs<ViewController>() : nullptr;
  if (!screen) return;
  screenWatch_ = screen->addDepartureObserver([weak = std::weak_ptr<WebView>(sharedAs<WebView>())] {
    if (auto self = weak.lock(); self && self->loading_) self->stopLoading();
  });
  screen_ = screen;
}

void WebView::didMoveToWindow() {
  if (loading_) endWithItsScreen();
}

void WebView::cancelRequests() {
  auto running = std::exchange(requests_, {});
  for (auto& request : running) request->clearCallbacksAndCancel();
  pending_.clear();
  sheetsToBound_.clear();
}

void WebView::setPageRenderer(const std::string& contentType, PageRenderer renderer) {
  pageRenderers()[contentType] = std::move(renderer);
}

// ---- Layout

void WebView::setScalesPageToFit(bool scales) {
  scalesPageToFit_ = scales;
  // Only the page's scale changes: its layout stays.
  if (page_) placePage({page_->size(), page_->viewport()});
}

void WebView::placePage(LaidOut laidOut) {
  const Size viewport = laidOut.viewport;
  const Size size = laidOut.size;
  const double scale = scalesPageToFit_ && size.width > viewport.width && size.width > 0
                           ? viewport.width / size.width
                           : 1;
  // The scroll view scales the page (and keeps its content size): a page
  // scaled to fit zooms, as a pinch on the phone's does, up to
  // kMaximumZoom times the fitted scale; each layout starts fitted.
  if (!zoom_) {
    zoom_ = std::make_shared<PageZoom>(pageView_);
    scroll_->setDelegate(zoom_);
  }
  pageView_->setTransform(Transform::identity());
  pageView_->setBounds({0, 0, size.width, size.height});
  scroll_->setMinimumZoomScale(scale);
  scroll_->setMaximumZoomScale(scalesPageToFit_ ? scale * kMaximumZoom : scale);
  scroll_->setZoomScale(scale);
  pageView_->setNeedsDisplay();
  placeLinks();
}

void WebView::placeLinks() {
  for (auto& link : links_) link->removeFromSuperview();
  links_.clear();
  if (!page_) return;
  for (auto& link : page_->links()) {
    if (link.frame.isEmpty()) continue;
    auto view = std::make_shared<LinkView>(sharedAs<WebView>(), link);
    links_.push_back(view);
    pageView_->addSubview(view);
  }
}

void WebView::layoutSubviews() {
  scroll_->setFrame(bounds());
  // A new width has the page read again for it (the page shown stays
  // meanwhile).
  if ((page_ || building_) && readWidth_ != bounds().width()) readPageAgain();
}

// ---- Questions

std::string WebView::url() const {
  return current_ >= 0 ? history_[current_].request.url : std::string{};
}

std::string WebView::title() const {
  return page_ ? page_->title() : std::string{};
}

std::string WebView::stringByEvaluatingJavaScript(const std::string& script) {
  std::string s = script;
  while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.back())) || s.back() == ';'))
    s.pop_back();
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(0, 1);
  const Size size = page_ ? page_->size() : Size{};
  if (s == "document.body.scrollHeight" || s == "document.documentElement.scrollHeight")
    return std::to_string(static_cast<long>(size.height));
  if (s == "document.body.scrollWidth" || s == "document.documentElement.scrollWidth")
    return std::to_string(static_cast<long>(size.width));
  if (s == "document.title") return title();
  if (s == "document.body.innerText" || s == "document.documentElement.innerText")
    return page_ ? page_->textContent() : std::string{};
  if (s == "window.location.href" || s == "document.URL" || s == "location.href") return url();
  return {};
}

}  // namespace platform::ui
