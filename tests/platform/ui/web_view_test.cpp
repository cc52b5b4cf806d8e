#include "platform/ui/web/web_view.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <random>
#include <thread>

#include "platform/foundation/background.h"
#include "platform/foundation/limit_settings.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/test_gate.h"
#include "platform/foundation/work_in_flight.h"
#include "platform/net/answer_gate.h"
#include "platform/net/local_server.h"
#include "platform/render/renderer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/testing/ui_test.h"
#include "support/picture_contrast.h"
#include "support/test_env.h"
#include "support/wait_for.h"

namespace platform::ui {
namespace {

const char* kIndex = R"(<html><head><title>示例页面 Sample</title>
<link rel="stylesheet" href="style.css"></head>
<body><h1>标题 Heading</h1>
<p>第一段 First paragraph with <b>bold</b> text.</p>
<p><a href="second.html">下一页 Next</a> and <a href="app://close">关闭 Close</a></p>
<img src="logo.png" width="40" height="40">
<ul><li>one</li><li>two</li></ul></body></html>)";

const char* kSecond = R"(<html><head><title>Second</title></head>
<body><p>第二页 Second page</p><a href="/index.html">back home</a></body></html>)";

std::string logoPng() {
  auto image = Image::draw({20, 20}, 1, [](GraphicsContext& c) {
    c.fillRect({0, 0, 20, 20}, Color::rgb(0, 160, 0));
  });
  const auto bytes = image->pngData();
  return {bytes.begin(), bytes.end()};
}

// The page "/hostile.html" serves (set by the test before it loads it).
std::string gHostilePage;

// Serves a small site: two pages, a style sheet and a picture.
class Site {
 public:
  Site() {
    auto& r = server.routes();
    r.Get("/index.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kIndex, "text/html; charset=utf-8");
    });
    r.Get("/second.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(kSecond, "text/html; charset=utf-8");
    });
    r.Get("/style.css", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("body { background-color: #f2f2f2; } h1 { color: #fc8320; }", "text/css");
    });
    r.Get("/logo.png", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(logoPng(), "image/png");
    });
    r.Get("/hostile.html", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(gHostilePage, "text/html; charset=utf-8");
    });
    r.Get("/gbk.html", [](const httplib::Request&, httplib::Response& res) {
      // "中文" in GB18030.
      res.set_content(std::string("<p>\xd6\xd0\xce\xc4</p>"), "text/html; charset=GB18030");
    });
    // Each request's path and its "X-Key" header, in the order they came.
    r.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response&) {
      std::lock_guard lock(heardMutex);
      heard.emplace_back(req.path, req.get_header_value("X-Key"));
      return httplib::Server::HandlerResponse::Unhandled;
    });
    server.start();
  }
  std::string url(const std::string& path) const { return server.url(path); }
  // The "X-Key" header of each request for the path, in order ("" without one).
  std::vector<std::string> keysHeard(const std::string& path) {
    std::lock_guard lock(heardMutex);
    std::vector<std::string> keys;
    for (const auto& [heardPath, key] : heard)
      if (heardPath == path) keys.push_back(key);
    return keys;
  }

  nettest::LocalServer server;
  std::mutex heardMutex;
  std::vector<std::pair<std::string, std::string>> heard;
};

// Records the delegate calls and refuses the application's own scheme.
class PageLog : public WebViewDelegate {
 public:
  bool shouldStartLoadWithRequest(WebView&, const URLRequest& request,
                                  WebViewNavigationType type) override {
    asked.emplace_back(request.url, type);
    if (request.url.rfind("app:", 0) == 0) {
      log += "refused ";
      return false;
    }
    return true;
  }
  void webViewDidStartLoad(WebView&) override {
    log += "start ";
    ++started;
  }
  void webViewDidFinishLoad(WebView&) override {
    log += "finish ";
    ++finished;
  }
  void didFailLoadWithError(WebView&, const WebError& error) override {
    log += "fail(" + std::to_string(error.code) + ") ";
    ++failed;
  }

  std::string log;
  std::vector<std::pair<std::string, WebViewNavigationType>> asked;
  int started = 0;
  int finished = 0;
  int failed = 0;
};

class WebViewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<ViewController>();
    showWindow(screen);
    web = std::make_shared<WebView>(Rect{0, 64, 320, 504});
    log = std::make_shared<PageLog>();
    web->setDelegate(log);
    screen->view()->addSubview(web);
  }

  // Runs the loop until the load has ended (or a few seconds have passed).
  // A load that a tap started may already have ended while the tap was
  // driven, so this waits for every started load to end rather than for one
  // more ending. The threads that read its page have ended too, so that
  // none of them is still on its way out when a test closes the gate.
  bool waitForLoad() {
    return testsupport::waitFor([&] {
      return log->started > 0 && log->finished + log->failed >= log->started && !web->isLoading() &&
             backgroundThreadsRunning() == 0;
    });
  }

  // Runs the loop until the page shown is laid out for that width.
  bool waitForWidth(double width) {
    return testsupport::waitFor([&] {
      const HtmlDocument* page = web->document();
      return page && page->viewport().width == width;
    });
  }

  Site site;
  std::shared_ptr<ViewController> screen;
  std::shared_ptr<WebView> web;
  std::shared_ptr<PageLog> log;
};

TEST_F(WebViewTest, APageLoadsWithItsStyleSheetAndPictureAndShowsItsLinks) {
  web->loadURL(site.url("/index.html"));
  EXPECT_TRUE(web->isLoading());
  EXPECT_EQ(log->log, "") << "the start is told at the next turn of the run loop";
  ASSERT_TRUE(waitForLoad());
  EXPECT_EQ(log->log, "start finish ");
  EXPECT_EQ(web->title(), "示例页面 Sample");
  EXPECT_EQ(web->url(), site.url("/index.html"));
  ASSERT_NE(web->document(), nullptr);
  EXPECT_NE(web->document()->textContent().find("第一段 First paragraph with bold text."),
            std::string::npos);
  EXPECT_EQ(driver.visibleLinks(), (std::vector<std::string>{"下一页 Next", "关闭 Close"}));
  const long height = std::stol(web->stringByEvaluatingJavaScript("document.body.scrollHeight;"));
  EXPECT_GT(height, 150);
  EXPECT_EQ(web->scrollView()->contentSize().height, height);
  EXPECT_EQ(web->stringByEvaluatingJavaScript("alert(1)"), "") << "scripts do not run";

  // The picture arrived and has its size in the page.
  auto pictureLaidOut = web->document()->size().height;
  EXPECT_GT(pictureLaidOut, 40);
}

TEST_F(WebViewTest, ARefusedNavigationLoadsNothingAndALinkLoadsTheNextPage) {
  web->loadURL(site.url("/index.html"));
  ASSERT_TRUE(waitForLoad());
  log->log.clear();

  ASSERT_TRUE(driver.tapLink("关闭 Close"));
  EXPECT_EQ(log->log, "refused ");
  EXPECT_EQ(log->asked.back(),
            (std::pair{std::string("app://close"), WebViewNavigationType::LinkClicked}));
  EXPECT_FALSE(web->isLoading());
  EXPECT_EQ(web->url(), site.url("/index.html"));

  log->log.clear();
  ASSERT_TRUE(driver.tapLink("下一页 Next"));
  EXPECT_EQ(log->asked.back().first, site.url("/second.html")) << "resolved against the page";
  ASSERT_TRUE(waitForLoad());
  EXPECT_EQ(log->log, "start finish ");
  EXPECT_EQ(web->title(), "Second");
  EXPECT_TRUE(web->canGoBack());
  EXPECT_FALSE(web->canGoForward());

  web->goBack();
  ASSERT_TRUE(waitForLoad());
  EXPECT_EQ(log->asked.back().second, WebViewNavigationType::BackForward);
  EXPECT_EQ(web->title(), "示例页面 Sample");
  EXPECT_TRUE(web->canGoForward());
  web->reload();
  ASSERT_TRUE(waitForLoad());
  EXPECT_EQ(log->asked.back().second, WebViewNavigationType::Reload);
  EXPECT_TRUE(web->canGoForward()) << "a reload keeps the history";
}

// A request's headers go with its page, its reloads and the pages its links
// lead to within its origin; never with the page's style sheets and
// pictures, nor with a link to another origin.
TEST_F(WebViewTest, ARequestsHeadersGoOnlyToItsOriginsPages) {
  Site elsewhere;
  gHostilePage =
      "<html><head><link rel=\"stylesheet\" href=\"style.css\"></head><body>"
      "<img src=\"logo.png\" width=\"20\" height=\"20\">"
      "<p><a href=\"second.html\">same</a></p><p><a href=\"" +
      elsewhere.url("/second.html") + "\">away</a></p></body></html>";
  URLRequest request{site.url("/hostile.html")};
  request.headers = {{"X-Key", "k1"}};
  web->loadRequest(request);
  ASSERT_TRUE(waitForLoad());
  web->reload();
  ASSERT_TRUE(waitForLoad());
  ASSERT_TRUE(driver.tapLink("same"));
  ASSERT_TRUE(waitForLoad());
  web->goBack();
  ASSERT_TRUE(waitForLoad());
  ASSERT_TRUE(driver.tapLink("away"));
  ASSERT_TRUE(waitForLoad());
  EXPECT_EQ(elsewhere.keysHeard("/second.html"), std::vector<std::string>{""});
  EXPECT_EQ(site.keysHeard("/hostile.html"), (std::vector<std::string>{"k1", "k1", "k1"}));
  EXPECT_EQ(site.keysHeard("/second.html"), std::vector<std::string>{"k1"});
  for (const char* resource : {"/style.css", "/logo.png"})
    for (const auto& key : site.keysHeard(resource)) EXPECT_EQ(key, "") << resource;
}

// A page loads while its screen stays, covered or not; once the screen goes
// (popped, or dropped from its stack) its load ends there, without a word,
// and the answer that comes late shows nothing. So too for a page whose
// load began before it was placed on the screen.
TEST_F(WebViewTest, APagesLoadEndsWithItsScreen) {
  const struct {
    const char* name;
    bool dropped;
    bool placedLate;  // placed on its screen after its load began
  } cases[] = {
      {"popped", false, false},
      {"dropped", true, false},
      {"popped, the page placed after its load began", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto stack = std::make_shared<NavigationController>(std::make_shared<ViewController>());
    showWindow(stack);
    auto screenOfPage = std::make_shared<ViewController>();
    stack->pushViewController(screenOfPage, false);
    auto page = std::make_shared<WebView>(Rect{0, 0, 320, 400});
    auto pageLog = std::make_shared<PageLog>();
    page->setDelegate(pageLog);
    if (!c.placedLate) screenOfPage->view()->addSubview(page);
    {
      AnswerGate held(AnswerGate::urlContains("/second.html"));
      page->loadURL(site.url("/second.html"));
      ASSERT_TRUE(testsupport::waitFor([&] { return held.holding() > 0; }));
      if (c.placedLate) screenOfPage->view()->addSubview(page);
      stack->pushViewController(std::make_shared<ViewController>(), false);
      EXPECT_TRUE(page->isLoading()) << "a screen covered by another stopped its page";
      if (c.dropped)
        stack->setViewControllers({stack->viewControllers().front()}, false);
      else
        stack->popToRootViewControllerAnimated(false);
      EXPECT_FALSE(page->isLoading()) << "the page goes on loading after its screen went";
      held.open();
    }
    driver.wait(1.0);
    EXPECT_EQ(pageLog->log, "start ");
    EXPECT_FALSE(page->document()) << "the late answer was shown";
  }
}

TEST_F(WebViewTest, FailuresAndOtherSchemes) {
  // Nothing listens on the port any more.
  const std::string gone = site.url("/index.html");
  site.server.stop();
  web->loadURL(gone);
  ASSERT_TRUE(waitForLoad());
  EXPECT_EQ(log->log, "start fail(-1004) ");

  log->log.clear();
  web->loadURL("gopher://example/");
  ASSERT_TRUE(waitForLoad());
  EXPECT_EQ(log->log, "start fail(-1002) ");

  log->log.clear();
  web->loadURL("file:///no/such/file.html");
  ASSERT_TRUE(waitForLoad());
  EXPECT_EQ(log->log, "start fail(-1100) ");

  // What is not a regular file is not read: a FIFO nobody writes would hold
  // the reading for good, a device would answer without end.
  const auto odd = testenv::freshDir("odd-local-pages");
  ASSERT_EQ(::mkfifo((odd / "fifo.html").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", odd / "zero.html");
  for (const char* name : {"fifo.html", "zero.html"}) {
    SCOPED_TRACE(name);
    log->log.clear();
    web->loadURL("file://" + (odd / name).string());
    ASSERT_TRUE(waitForLoad());
    EXPECT_EQ(log->log, "start fail(-1100) ");
  }

  Application::shared().setURLOpener([](const std::string&) { return true; });
  log->log.clear();
  web->loadURL("tel:10086");
  EXPECT_EQ(Application::shared().openedURLs().back(), "tel:10086");
  EXPECT_FALSE(web->isLoading());
  EXPECT_EQ(log->log, "");

  // A new load gives up the one under way.
  web->loadHTMLString("<p>one</p>");
  web->loadHTMLString("<p>two</p>");
  ASSERT_TRUE(waitForLoad());
  EXPECT_EQ(log->log, "fail(-999) start finish ");
  EXPECT_EQ(web->document()->textContent(), "two");
}

TEST_F(WebViewTest, HtmlStringsFilesAndCharacterSets) {
  web->loadHTMLString(R"(<p>Hello <a href="page.html">relative</a></p>)",
                      "http://example.com/dir/");
  ASSERT_TRUE(waitForLoad());
  ASSERT_EQ(web->document()->links().size(), 1u);
  EXPECT_EQ(web->document()->links()[0].url, "http://example.com/dir/page.html");
  // A short page is as tall as its text, not as the view that shows it, so
  // a screen that sizes the view to the page can put more under it.
  const long height = std::stol(web->stringByEvaluatingJavaScript("document.body.scrollHeight"));
  EXPECT_GT(height, 0);
  EXPECT_LT(height, 100) << "the view is " << web->frame().height() << " high";

  const auto dir = testenv::freshDir("pages");
  {
    std::ofstream out(dir / "local.html");
    out << "<html><head><title>Local</title></head><body>本地 local</body></html>";
  }
  web->loadURL("file://" + (dir / "local.html").string());
  ASSERT_TRUE(waitForLoad());
  EXPECT_EQ(web->title(), "Local");
  EXPECT_EQ(web->document()->textContent(), "本地 local");

  web->loadURL(site.url("/gbk.html"));
  ASSERT_TRUE(waitForLoad());
  EXPECT_EQ(web->document()->textContent(), "中文") << "read in the answer's character set";
}

// The view's own style comes ahead of each page's: it holds where the page
// is silent, the page's own rule wins where it speaks, and the page keeps
// its head (its title) whether it is a file or a string.
TEST_F(WebViewTest, TheViewsPageStyleComesBeforeThePagesOwn) {
  web->setPageStyle("body { padding-top: 300px }");
  struct Case {
    const char* what;
    const char* page;
    bool styled;
  };
  const Case cases[] = {
      {"a bare fragment", "<p>样式 style</p>", true},
      {"a page with a head",
       "<!DOCTYPE html><html><HEAD><title>T</title></HEAD><body><p>样式</p></body></html>", true},
      {"a page with its own rule",
       "<html><head><title>T</title><style>body { padding-top: 0 }</style></head>"
       "<body><p>样式</p></body></html>",
       false},
  };
  const auto dir = testenv::freshDir("styled");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(dir / "page.html") << c.page;
    for (const bool file : {true, false}) {
      SCOPED_TRACE(file ? "file" : "string");
      if (file)
        web->loadURL("file://" + (dir / "page.html").string());
      else
        web->loadHTMLString(c.page);
      ASSERT_TRUE(waitForLoad());
      const long height =
          std::stol(web->stringByEvaluatingJavaScript("document.body.scrollHeight"));
      EXPECT_EQ(height >= 300, c.styled) << height;
      EXPECT_NE(web->document()->textContent().find("样式"), std::string::npos);
      if (std::string(c.page).find("<title>") != std::string::npos) {
        EXPECT_EQ(web->title(), "T");
      }
    }
  }
}

// A page from the server may name the device's files; it reaches none of
// them, whatever its address or base: from the network, handed over as a
// string, or downloaded to the disk. Only a view told that its local pages
// are the application's own lets them reach the files they name.
TEST_F(WebViewTest, ANetworkPageReachesNoLocalFile) {
  const auto dir = testenv::freshDir("local-files");
  {
    std::ofstream(dir / "secret.html") << "<p>secret store</p>";
    // A tall picture and a style sheet that makes the page tall: either
    // read would lengthen the page.
    auto tall = Image::draw({10, 3000}, 1, [](GraphicsContext& c) {
      c.fillRect({0, 0, 10, 3000}, Color::rgb(200, 0, 0));
    });
    const auto png = tall->pngData();
    std::ofstream(dir / "secret.png", std::ios::binary) << std::string(png.begin(), png.end());
    std::ofstream(dir / "big.css") << "p.probe { height: 2000px; }";
  }
  const std::string local = "file://" + dir.string() + "/";
  gHostilePage = "<html><head><link rel=\"stylesheet\" href=\"" + local +
                 "big.css\"></head><body><p class=\"probe\">probe</p><img src=\"" + local +
                 "secret.png\"><a href=\"" + local + "secret.html\">open</a></body></html>";
  web->loadURL(site.url("/hostile.html"));
  ASSERT_TRUE(waitForLoad());
  EXPECT_EQ(log->log, "start finish ");
  const double remoteHeight = web->document()->size().height;
  EXPECT_LT(remoteHeight, 1000) << "neither the local style sheet nor the picture was read";

  log->log.clear();
  ASSERT_TRUE(driver.tapLink("open"));
  RunLoop::main().runFor(1);
  EXPECT_EQ(log->log, "") << "the local link is not followed";
  EXPECT_EQ(web->url(), site.url("/hostile.html"));
  EXPECT_EQ(web->document()->textContent().find("secret store"), std::string::npos);

  // The same page as a string (whatever its base) or as a file the server
  // sent: neither its files nor its link come.
  std::ofstream(dir / "page.html") << gHostilePage;
  const std::function<void()> loads[] = {
      [&] { web->loadHTMLString(gHostilePage); },
      [&] { web->loadHTMLString(gHostilePage, local); },
      [&] { web->loadURL(local + "page.html"); },
  };
  for (const auto& load : loads) {
    log->log.clear();
    load();
    ASSERT_TRUE(waitForLoad());
    SCOPED_TRACE(web->url());
    EXPECT_EQ(log->log, "start finish ");
    EXPECT_LT(web->document()->size().height, 1000) << "a local file was read";
    const std::string shown = web->url();
    ASSERT_TRUE(driver.tapLink("open"));
    RunLoop::main().runFor(1);
    EXPECT_EQ(log->log, "start finish ") << "the local link is not followed";
    EXPECT_EQ(web->url(), shown);
  }

  // A page of the application's own, in a view that lets it: its files come.
  web->setLocalPagesReachFiles(true);
  log->log.clear();
  web->loadURL(local + "page.html");
  ASSERT_TRUE(waitForLoad());
  EXPECT_GT(web->document()->size().height, 5000);
  // Its link (far down the tall page) is followed as a tap follows it.
  ASSERT_EQ(web->document()->links().size(), 1u);
  web->followLink(web->document()->links()[0].url);
  ASSERT_TRUE(waitForLoad());
  EXPECT_EQ(web->document()->textContent(), "secret store");
}

// Pages and pictures past their bounds: the page fails as a failed load
// does, the picture is left out of a page that still shows.
TEST_F(WebViewTest, OversizedPagesFailAndOversizedPicturesAreLeftOut) {
  auto& settings = Settings::shared();
  settings.set(setting::kMaxPageBytes, "4096");
  gHostilePage = "<html><body><p>" + std::string(20000, 'x') + "</p></body></html>";
  web->loadURL(site.url("/hostile.html"));
  ASSERT_TRUE(waitForLoad());
  EXPECT_EQ(log->log, "start fail(" + std::to_string(WebError::kDataLengthExceedsMaximum) + ") ");

  // A local file is bounded the same way.
  const auto dir = testenv::freshDir("large-page");
  std::ofstream(dir / "large.html") << gHostilePage;
  log->log.clear();
  web->loadURL("file://" + (dir / "large.html").string());
  ASSERT_TRUE(waitForLoad());
  EXPECT_EQ(log->log, "start fail(" + std::to_string(WebError::kDataLengthExceedsMaximum) + ") ");

  settings.set(setting::kMaxPageBytes, "8388608");
  settings.set(setting::kMaxPictureBytes, "64");  // smaller than logo.png
  log->log.clear();
  web->loadURL(site.url("/index.html"));
  ASSERT_TRUE(waitForLoad());
  EXPECT_EQ(log->log, "start finish ");
  EXPECT_NE(web->document()->textContent().find("First paragraph"), std::string::npos);
  settings.clearOverrides();
}

// A page of many rows under a link, large enough to take a while to read.
std::string largePage(const std::string& title) {
  std::string page =
      "<html><head><title>" + title + "</title></head><body><p><a href=\"#top\">到顶部 top</a></p>";
  for (int i = 0; i < 2500; ++i) page += "<p>row " + std::to_string(i) + " of a long page</p>";
  return page + "</body></html>";
}

// While a large page is read (held at the gate), the main loop goes on and
// the view is loading; then the page shows and the load finishes.
TEST_F(WebViewTest, ALargePageIsReadWhileTheMainLoopRuns) {
  web->loadHTMLString("<p>before</p>");
  ASSERT_TRUE(waitForLoad());
  log->log.clear();
  std::optional<TestGate> gate(std::in_place, kPageBuildGate);
  web->loadHTMLString(largePage("Large"), "http://example.com/");
  ASSERT_TRUE(testsupport::waitFor([&] { return gate->waiting() == 1; }));
  int ticks = 0;
  auto timer = RunLoop::main().every(1, [&] { ++ticks; });
  RunLoop::main().runFor(5);
  timer.cancel();
  EXPECT_EQ(ticks, 5) << "the main loop runs while the page is read";
  EXPECT_TRUE(web->isLoading());
  EXPECT_EQ(log->log, "start ");
  EXPECT_EQ(web->document()->textContent(), "before") << "the page before stays until then";

  gate.reset();
  ASSERT_TRUE(waitForLoad());
  EXPECT_EQ(log->log, "start finish ");
  EXPECT_EQ(web->title(), "Large");
  EXPECT_NE(web->document()->textContent().find("row 2499 of a long page"), std::string::npos);
  EXPECT_GT(web->document()->size().height, 4000);
}

// Whether the page's text stands out 3:1 from its white in the top of the
// view as drawn now (a blank view does not).
bool showsText(WebView& web) {
  auto picture = render::snapshot(web, 1);
  return screentest::inkContrast(*picture, Color::whiteColor(), Rect{0, 0, 200, 100}) >= 3;
}

// While the page is read again for a new width (held at the gate), the
// main loop goes on and the view keeps showing the page as it was: the same
// document, drawn, its size, links and scroll position; then the page laid
// out for the new width takes its place.
TEST_F(WebViewTest, APageReadAgainShowsAsItWasUntilTheNewReadingIsBack) {
  web->loadHTMLString(largePage("Large"), "http://example.com/");
  ASSERT_TRUE(waitForLoad());
  const HtmlDocument* shown = web->document();
  ASSERT_NE(shown, nullptr);
  const Size size = shown->size();
  EXPECT_EQ(size.width, 320);
  const Point offset{0, 400};
  web->scrollView()->setContentOffset(offset);
  const auto links = driver.visibleLinks();
  EXPECT_EQ(links, std::vector<std::string>{"到顶部 top"});
  EXPECT_TRUE(showsText(*web));

  std::optional<TestGate> gate(std::in_place, kPageBuildGate);
  web->setFrame({0, 64, 200, 504});
  web->layoutIfNeeded();
  ASSERT_TRUE(testsupport::waitFor([&] { return gate->waiting() == 1; }));
  int ticks = 0;
  auto timer = RunLoop::main().every(1, [&] { ++ticks; });
  RunLoop::main().runFor(5);
  timer.cancel();
  EXPECT_EQ(ticks, 5) << "the main loop runs while the page is read again";
  EXPECT_EQ(web->document(), shown) << "the page shown stays";
  EXPECT_EQ(web->scrollView()->contentSize(), size);
  EXPECT_EQ(web->scrollView()->contentOffset(), offset);
  EXPECT_EQ(driver.visibleLinks(), links);
  EXPECT_TRUE(showsText(*web)) << "the page is drawn, never blank";
  EXPECT_EQ(web->stringByEvaluatingJavaScript("document.title"), "Large");

  gate.reset();
  ASSERT_TRUE(waitForWidth(200));
  EXPECT_EQ(web->scrollView()->contentSize(), web->document()->size());
  EXPECT_EQ(web->scrollView()->contentOffset(), offset) << "the reader stays where he was";
  EXPECT_EQ(driver.visibleLinks(), links);
  EXPECT_TRUE(showsText(*web));
  EXPECT_NE(web->document()->textContent().find("row 2499 of a long page"), std::string::npos);
}

// The main thread only draws: a page, the style sheet and picture that come
// after it, new widths and scaling to fit are read and laid out on the
// build threads, a small page's as a large one's; a page wider than the
// view and scaled to fit is fitted again at each width.
TEST_F(WebViewTest, NoPageIsReadOrLaidOutOnTheMainThread) {
  struct Case {
    const char* what;
    std::function<void()> load;
  };
  const Case cases[] = {
      {"a small page with its sheet and picture", [&] { web->loadURL(site.url("/index.html")); }},
      {"a large page", [&] { web->loadHTMLString(largePage("Large")); }},
      {"a page wider than the view",
       [&] { web->loadHTMLString(R"(<div style="width:640px">wide 宽</div>)"); }},
  };
  const auto before = HtmlDocument::workOnThisThread();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    web->setScalesPageToFit(false);
    web->setFrame({0, 64, 320, 504});
    c.load();
    ASSERT_TRUE(waitForLoad());
    ASSERT_NE(web->document(), nullptr);
    web->setScalesPageToFit(true);
    for (const double width : {200.0, 280.0}) {
      web->setFrame({0, 64, width, 504});
      web->layoutIfNeeded();
      ASSERT_TRUE(waitForWidth(width));
      const double pageWidth = web->document()->size().width;
      EXPECT_EQ(web->scrollView()->zoomScale(), std::min(1.0, width / pageWidth));
    }
  }
  EXPECT_GT(web->document()->size().width, 600) << "the wide page keeps its width";
  const auto after = HtmlDocument::workOnThisThread();
  EXPECT_EQ(after.reads, before.reads) << "pages read on the main thread";
  EXPECT_EQ(after.layouts, before.layouts) << "pages laid out on the main thread";
}

// What comes while the page is read again (pictures, new widths) has it
// read once more after that reading, with all that came, at the newest
// width: a storm is not a queue of readings.
TEST_F(WebViewTest, WhatComesWhileAPageIsReadAgainHasItReadOnceMore) {
  const auto dir = testenv::freshDir("pictures");
  constexpr int kPictures = 10;
  std::string page = "<html><body><p>pictures</p>";
  for (int i = 0; i < kPictures; ++i) {
    std::ofstream(dir / ("p" + std::to_string(i) + ".png"), std::ios::binary) << logoPng();
    page += "<img src=\"p" + std::to_string(i) + ".png\" style=\"display:block\">";
  }
  page += "</body></html>";
  auto workSince = [](const HtmlDocument::Work& before) {
    const auto now = HtmlDocument::workInProcess();
    return std::pair{now.reads - before.reads, now.layouts - before.layouts};
  };
  ASSERT_TRUE(testsupport::waitFor([] { return backgroundThreadsRunning() == 0; }));
  const auto beforeLoad = HtmlDocument::workInProcess();
  std::optional<TestGate> gate(std::in_place, kPageBuildGate);
  web->setLocalPagesReachFiles(true);
  web->loadHTMLString(page, "file://" + dir.string() + "/");
  ASSERT_TRUE(testsupport::waitFor([&] { return gate->waiting() == 1; }));
  // The page's first reading goes through; the next waits at the gate, as
  // the pictures come one after another.
  gate->open();
  while (gate->waiting() != 0) std::this_thread::yield();
  gate.emplace(kPageBuildGate);
  ASSERT_TRUE(testsupport::waitFor([&] { return web->document() != nullptr; }));
  // Every picture is decoded and has come: what is in flight is only the
  // build threads, each waiting at the gate, and the one reading they hold.
  ASSERT_TRUE(testsupport::waitFor([&] {
    const int threads = backgroundThreadsRunning();
    return threads > 0 && gate->waiting() == threads && workInFlight() == threads + 1;
  }));
  EXPECT_TRUE(web->isLoading()) << "not finished before the pictures are laid out";
  gate.reset();
  ASSERT_TRUE(waitForLoad());
  EXPECT_EQ(log->log, "start finish ");
  EXPECT_GE(web->document()->size().height, kPictures * 20);
  ASSERT_TRUE(testsupport::waitFor([] { return backgroundThreadsRunning() == 0; }));
  EXPECT_EQ(workSince(beforeLoad), (std::pair<uint64_t, uint64_t>{3, 3}))
      << "the page, once with the first picture, once with the rest";

  const auto beforeWidths = HtmlDocument::workInProcess();
  gate.emplace(kPageBuildGate);
  for (const double width : {200.0, 240.0, 260.0, 300.0, 180.0}) {
    web->setFrame({0, 64, width, 504});
    web->layoutIfNeeded();
    web->setScalesPageToFit(!web->scalesPageToFit());
    RunLoop::main().runFor(0.1);
  }
  ASSERT_TRUE(testsupport::waitFor([&] { return gate->waiting() == 1; }));
  gate.reset();
  ASSERT_TRUE(waitForWidth(180));
  ASSERT_TRUE(testsupport::waitFor([] { return backgroundThreadsRunning() == 0; }));
  RunLoop::main().runFor(1);
  EXPECT_EQ(workSince(beforeWidths), (std::pair<uint64_t, uint64_t>{2, 2}))
      << "the first width, then the newest";
  EXPECT_EQ(web->document()->size().width, 180);
}

// A view closed, or sent to another page, while its page is read drops
// what was read, safely.
TEST_F(WebViewTest, APageReadAfterItsViewMovedOnIsDropped) {
  auto allRead = [] {
    return testsupport::waitFor([] { return backgroundThreadsRunning() == 0; });
  };
  {
    TestGate gate(kPageBuildGate);
    web->loadHTMLString(largePage("Closed"));
    ASSERT_TRUE(testsupport::waitFor([&] { return gate.waiting() == 1; }));
    web->removeFromSuperview();
    web.reset();
    screen.reset();
  }
  ASSERT_TRUE(allRead());
  RunLoop::main().runFor(1);
  EXPECT_EQ(log->log, "start ") << "nothing finished for a view that is gone";

  screen = std::make_shared<ViewController>();
  showWindow(screen);
  web = std::make_shared<WebView>(Rect{0, 64, 320, 504});
  web->setDelegate(log);
  screen->view()->addSubview(web);
  log->log.clear();
  log->started = log->finished = log->failed = 0;
  {
    TestGate gate(kPageBuildGate);
    web->loadHTMLString(largePage("Left"));
    ASSERT_TRUE(testsupport::waitFor([&] { return gate.waiting() == 1; }));
    web->loadHTMLString("<p>next page</p>");
    // Every page is read off the main thread, the small one too.
    ASSERT_TRUE(testsupport::waitFor([&] { return gate.waiting() == 2; }));
    gate.open();
    ASSERT_TRUE(waitForLoad());
  }
  ASSERT_TRUE(allRead());
  RunLoop::main().runFor(1);
  EXPECT_EQ(web->document()->textContent(), "next page") << "the page left behind never shows";
  EXPECT_EQ(log->log, "start fail(-999) start finish ");
}

// A page read again for a new width, for a view that then moves on to
// another page or is closed before the reading begins: the reading is
// dropped as it waits, never read nor shown.
TEST_F(WebViewTest, APageReadAgainForAViewThatMovedOnIsDropped) {
  for (const bool closed : {false, true}) {
    SCOPED_TRACE(closed ? "closed" : "moved on");
    web->setFrame({0, 64, 320, 504});
    web->loadHTMLString(largePage("Shown"));
    ASSERT_TRUE(waitForLoad());
    ASSERT_TRUE(testsupport::waitFor([] { return backgroundThreadsRunning() == 0; }));
    const auto before = HtmlDocument::workInProcess();
    {
      TestGate gate(kPageBuildGate);
      web->setFrame({0, 64, 200, 504});
      web->layoutIfNeeded();
      ASSERT_TRUE(testsupport::waitFor([&] { return gate.waiting() == 1; }));
      if (closed) {
        web->removeFromSuperview();
        web.reset();
      } else {
        web->loadHTMLString("<p>next page</p>");
        ASSERT_TRUE(testsupport::waitFor([&] { return gate.waiting() == 2; }));
      }
    }
    ASSERT_TRUE(testsupport::waitFor([] { return backgroundThreadsRunning() == 0; }));
    RunLoop::main().runFor(1);
    EXPECT_EQ(HtmlDocument::workInProcess().reads - before.reads, closed ? 0u : 1u)
        << "only the next page is read";
    if (!closed) {
      EXPECT_EQ(web->document()->textContent(), "next page");
      EXPECT_EQ(web->document()->viewport().width, 200);
    }
  }
}

// 50,000 nested elements (the builder and the layout recurse once per
// level) and a table of 20,000 rows: the page shows, within its bounds.
// A page's style sheets and pictures, none of which have come.
struct NoResources : HtmlResources {
  std::optional<std::string> styleSheet(const std::string&) override { return std::nullopt; }
  ImagePtr image(const std::string&) override { return nullptr; }
};

TEST(HtmlDocumentTest, DeepAndHugePagesShowWithinBounds) {
  NoResources resources;
  std::string deep = "<html><body>";
  for (int i = 0; i < 50000; ++i) deep += "<b><i>";
  deep += "deep text";
  for (int i = 0; i < 50000; ++i) deep += "</i></b>";
  deep += "<p>after</p></body></html>";
  HtmlDocument nested(deep, "", resources);
  EXPECT_GT(nested.layout({320, 480}).height, 0);
  EXPECT_NE(nested.textContent().find("deep text"), std::string::npos);
  EXPECT_NE(nested.textContent().find("after"), std::string::npos);

  // A smaller bound than the application's keeps the test quick. The page
  // ends at the row past it, and says so below the table.
  Settings::shared().set(setting::kMaxPageElements, "3000");
  std::string table = "<table>";
  for (int i = 0; i < 20000; ++i) table += "<tr><td>r" + std::to_string(i) + " </td></tr>";
  table += "</table>";
  HtmlDocument rows(table, "", resources);
  EXPECT_GT(rows.layout({320, 480}).height, 1496 * 10) << "the rows within the bound";
  const std::string text = rows.textContent();
  EXPECT_EQ(text.find("r0 r1 "), 0u);
  EXPECT_NE(text.find("r1496 "), std::string::npos);
  EXPECT_EQ(text.find("r1497 "), std::string::npos);
  const std::string note = HtmlDocument::kCutPageNote;
  EXPECT_EQ(text.substr(text.size() - note.size()), note);
  Settings::shared().clearOverrides();
}

// A box's gradient background is drawn from its first colour to its last
// along its direction (in the older prefixed forms too), or, where it is
// not a linear one, in its first colour; in tiles of its background-size;
// not at all when it does not read. The box's text, black, reads on it.
TEST(HtmlDocumentTest, GradientBackgroundsAreDrawnUnderTheirText) {
  struct Sample {
    Point at;  // in the 200 x 100 box
    Color color;
  };
  struct Case {
    const char* style;
    std::vector<Sample> samples;
  };
  const Color white = Color::whiteColor(), lilac = Color::rgb(0x80, 0x80, 0xff);
  const Color pink = Color::rgb(255, 0xc0, 0xc0), sky = Color::rgb(0xc0, 0xc0, 255);
  const Color ground = Color::rgb(0x99, 0xcc, 0x99);  // under the page
  const Case cases[] = {
      {"background:linear-gradient(white, #8080ff)", {{{150, 0}, white}, {{150, 99}, lilac}}},
      {"background:-webkit-linear-gradient(top, #fff, #8080ff)",
       {{{150, 0}, white}, {{150, 99}, lilac}}},
      {"background-image:linear-gradient(to bottom, rgba(255,255,255,1), hsl(240, 100%, 75%))",
       {{{150, 0}, white}, {{150, 99}, lilac}}},
      {"background:linear-gradient(to right, #ffc0c0, #c0c0ff)",
       {{{0, 60}, pink}, {{199, 60}, sky}}},
      {"background:linear-gradient(90deg, #ffc0c0 50%, #c0c0ff 50%)",
       {{{98, 60}, pink}, {{101, 60}, sky}}},
      {"background:linear-gradient(to top left, #c0c0ff, #ffc0c0)",
       {{{0, 0}, pink}, {{199, 99}, sky}}},
      {"background:repeating-linear-gradient(to right, #ffc0c0 0, #ffc0c0 10px, #c0c0ff 10px, "
       "#c0c0ff 20px)",
       {{{5, 60}, pink}, {{15, 60}, sky}, {{185, 60}, pink}, {{195, 60}, sky}}},
      {"background:radial-gradient(#ffff80, #ffffff)",
       {{{150, 0}, Color::rgb(255, 255, 0x80)}, {{199, 99}, Color::rgb(255, 255, 0x80)}}},
      // Tiles of a background-size, repeated over the box (and one tile of
      // a no-repeat).
      {"background:linear-gradient(to right, #ffc0c0, #c0c0ff);background-size:50px 100%",
       {{{1, 60}, pink}, {{48, 60}, sky}, {{51, 60}, pink}, {{198, 60}, sky}}},
      {"background:linear-gradient(to bottom, #ffc0c0, #c0c0ff) no-repeat;"
       "background-size:100% 50px",
       {{{150, 1}, pink}, {{150, 48}, sky}, {{150, 60}, ground}, {{150, 98}, ground}}},
      // Values that do not read: the declaration is dropped, as a browser
      // drops it, and what was under the box shows.
      {"background:linear-gradient(rgba(1e309,NaN,-inf,2), red 1e400%)",
       {{{150, 0}, ground}, {{150, 99}, ground}}},
      {"background:linear-gradient(#ffc0c0, red 1e400%)",
       {{{150, 0}, ground}, {{150, 99}, ground}}},
      {"background:rgba(1e309,NaN,-inf,2)", {{{150, 0}, ground}, {{150, 99}, ground}}},
      {"background:radial-gradient(hsl(NaN,1,1), red)", {{{150, 0}, ground}, {{150, 99}, ground}}},
  };
  NoResources resources;
  for (const auto& c : cases) {
    HtmlDocument document(std::string("<html><body style='margin:0'><div style='width:200px;"
                                      "height:100px;color:#000;font-size:16px;") +
                              c.style + "'>Text</div></body></html>",
                          "", resources);
    document.layout({200, 100});
    auto picture = Image::draw({200, 100}, 1, [&](GraphicsContext& g) {
      g.fillRect({0, 0, 200, 100}, ground);
      document.draw(g, {0, 0, 200, 100});
    });
    for (const auto& sample : c.samples) {
      const Color got =
          picture->pixelAt(static_cast<int>(sample.at.x), static_cast<int>(sample.at.y));
      EXPECT_NEAR(got.red, sample.color.red, 0.05)
          << c.style << " at " << sample.at.x << ", " << sample.at.y;
      EXPECT_NEAR(got.green, sample.color.green, 0.05)
          << c.style << " at " << sample.at.x << ", " << sample.at.y;
      EXPECT_NEAR(got.blue, sample.color.blue, 0.05)
          << c.style << " at " << sample.at.x << ", " << sample.at.y;
    }
    // The text over the box's first colour.
    const Color ground = picture->pixelAt(60, 2);
    EXPECT_GE(screentest::inkContrast(*picture, ground, Rect{0, 0, 40, 20}), 3.0) << c.style;
  }
}

// A page left by its owner while it is drawn off the main thread stops
// drawing at its next piece (held here at its picture, after its first
// words), and what it was read into goes as that drawing ends, while the
// page is still held.
TEST(HtmlDocumentTest, APageLeftWhileItIsDrawnStopsAtItsNextPieceAndGoes) {
  // Holds the drawing at its picture until let go.
  struct HeldAtThePicture : HtmlResources {
    std::optional<std::string> styleSheet(const std::string&) override { return std::nullopt; }
    ImagePtr image(const std::string&) override {
      std::unique_lock lock(mutex);
      asked = true;
      changed.notify_all();
      changed.wait(lock, [&] { return letGo; });
      return nullptr;
    }
    std::mutex mutex;
    std::condition_variable changed;
    bool asked = false, letGo = false;
  };
  struct Words : TextDrawingWatcher {
    void textDrawn(const DrawnText& text) override { drawn += text.text + " "; }
    std::string drawn;
  };
  NoResources resources;
  const uint64_t heldBefore = HtmlDocument::pagesHeldInProcess();
  HtmlDocument document(
      "<p>first words</p><p><img src='x.png' width=10 height=10></p><p>later words</p>", "",
      resources);
  document.layout({320, 480});
  ASSERT_EQ(HtmlDocument::pagesHeldInProcess(), heldBefore + 1);
  HeldAtThePicture held;
  std::string drawn;
  std::thread drawing([&] {
    Words words;
    Image::draw({320, 200}, 1, [&](GraphicsContext& g) {
      document.drawWithPictures(g, {0, 0, 320, 200}, &held);
    });
    drawn = words.drawn;
  });
  {
    std::unique_lock lock(held.mutex);
    held.changed.wait(lock, [&] { return held.asked; });
  }
  document.leave();
  {
    std::lock_guard lock(held.mutex);
    held.letGo = true;
  }
  held.changed.notify_all();
  drawing.join();
  EXPECT_NE(drawn.find("first"), std::string::npos) << drawn;
  EXPECT_EQ(drawn.find("later"), std::string::npos) << drawn;
  EXPECT_EQ(HtmlDocument::pagesHeldInProcess(), heldBefore);
  EXPECT_EQ(document.textContent(), "");
}

// Whatever the markup, the builder makes no more elements and pieces of
// text than the bounds counted: tag soup, from a fixed seed, of the
// elements the builder has rules of its own for, misnested, unclosed and
// closed twice.
TEST(HtmlDocumentTest, TheBuilderMakesNoMoreThanTheBoundsCount) {
  const char* const tags[] = {"p",
                              "b",
                              "i",
                              "a",
                              "div",
                              "span",
                              "table",
                              "tr",
                              "td",
                              "th",
                              "tbody",
                              "thead",
                              "caption",
                              "col",
                              "colgroup",
                              "li",
                              "ul",
                              "dd",
                              "dt",
                              "dl",
                              "h1",
                              "h2",
                              "select",
                              "option",
                              "optgroup",
                              "form",
                              "button",
                              "nobr",
                              "svg",
                              "math",
                              "foreignObject",
                              "template",
                              "style",
                              "script",
                              "title",
                              "textarea",
                              "xmp",
                              "pre",
                              "br",
                              "img",
                              "input",
                              "hr",
                              "font",
                              "u",
                              "noscript",
                              "iframe",
                              "body",
                              "html",
                              "head",
                              "object",
                              "marquee",
                              "ruby",
                              "rt",
                              "plaintext",
                              "frameset",
                              "image",
                              "menuitem",
                              "listing",
                              "big",
                              "code",
                              "area",
                              "wbr",
                              "address"};
  std::mt19937 random(51);
  auto any = [&](size_t n) { return static_cast<size_t>(random() % n); };
  NoResources resources;
  for (int page = 0; page < 200; ++page) {
    std::string html;
    for (size_t k = any(200); k > 0; --k) {
      const std::string tag = tags[any(std::size(tags))];
      switch (any(5)) {
        case 0:
        case 1:
          html +=
              "<" + tag + (any(4) == 0 ? " colspan=5 rowspan=3" : "") + (any(5) == 0 ? "/>" : ">");
          break;
        case 2:
          html += "</" + tag + ">";
          break;
        case 3:
          html += "x y 中文 ";
          break;
        default:
          html += "<!--c-->z";
      }
    }
    HtmlDocument document(html, "", resources);
    document.layout({320, 480});
    EXPECT_LE(document.elementCount(), document.cost()) << html;
  }
}

TEST(HtmlDocumentTest, AddressesResolveAsOnTheWeb) {
  struct Case {
    const char* base;
    const char* reference;
    const char* expected;
  };
  const Case cases[] = {
      {"http://h/a/b.html", "c.html", "http://h/a/c.html"},
      {"http://h/a/b.html", "../c.html", "http://h/c.html"},
      {"http://h/a/b.html", "/x/y", "http://h/x/y"},
      {"http://h/a/b.html", "?q=1", "http://h/a/b.html?q=1"},
      {"http://h/a/b.html", "https://other/z", "https://other/z"},
      {"http://h/a/", "app://close", "app://close"},
      {"http://h/a/b/c", "./d/./e/../f", "http://h/a/b/d/f"},
      {"http://h/a/b.html", "#top", "http://h/a/b.html#top"},
      {"http://h", "x.html", "http://h/x.html"},
      {"file:///data/docs/a.html", "img/p.png", "file:///data/docs/img/p.png"},
      {"", "plain.html", "plain.html"},
  };
  for (const auto& c : cases) EXPECT_EQ(resolveUrl(c.base, c.reference), c.expected) << c.reference;
}

// Where a stretch of a page's text on one line shows: the rectangles of
// its pieces together.
Rect rectOf(const LaidOutText& text, const std::string& piece) {
  const size_t at = text.text().find(piece);
  if (at == std::string::npos) return {};
  const TextRange range{utf16Length(text.text().substr(0, at)), utf16Length(piece)};
  Rect all;
  for (const Rect& rect : text.rectsIn(range, {0, 0, 1e6, 1e6}))
    all = all.isEmpty() ? rect : all.unionWith(rect);
  return all;
}

TextRange rangeOf(const LaidOutText& text, const std::string& piece) {
  const size_t at = text.text().find(piece);
  return {utf16Length(text.text().substr(0, at)), utf16Length(piece)};
}

// A page's text reads as it shows, for selecting and copying it: its
// pieces in document order, a line break between blocks and at a <br>, one
// space where a line wraps between words, nothing hidden; and what lies at
// a point is found from where the pieces were laid out.
TEST(HtmlDocumentTest, APagesTextReadsAsItShowsAndIsFoundWhereItLies) {
  NoResources resources;
  HtmlDocument page(
      "<html><head><title>T</title><style>.x{display:none}</style></head><body>"
      "<h1>标题 Heading</h1><p>first <b>bold</b> words<span class=x> hidden</span></p>"
      "<p>line<br>after</p><ul><li>one</li><li>two</li></ul>"
      "<p>wrapping words wrapping words wrapping words</p>"
      "<table><tr><td>年龄</td><td>保费</td></tr></table></body></html>",
      "", resources);
  page.layout({150, 480});
  const LaidOutText& text = page.text();
  EXPECT_EQ(text.text(),
            "标题 Heading\nfirst bold words\nline\nafter\none\ntwo\n"
            "wrapping words wrapping words wrapping words\n年龄\n保费");
  EXPECT_EQ(text.length(), utf16Length(text.text()));
  const auto wrapped = text.rectsIn(rangeOf(text, "wrapping words wrapping words wrapping words"),
                                    {0, 0, 150, 1000});
  ASSERT_FALSE(wrapped.empty());
  EXPECT_GT(wrapped.back().y(), wrapped.front().y()) << "the paragraph wraps";

  const TextRange bold = rangeOf(text, "bold");
  const Rect box = rectOf(text, "bold");
  ASSERT_FALSE(box.isEmpty());
  EXPECT_EQ(text.textIn(bold), "bold");
  EXPECT_EQ(text.placeAt({box.x() + 1, box.midY()}), bold.location);
  EXPECT_EQ(text.placeAt({box.maxX() - 1, box.midY()}), bold.location + bold.length);
  EXPECT_EQ(text.unitAt(box.center(), TextUnit::Word), bold);
  EXPECT_EQ(text.unitAt(box.center(), TextUnit::Line), rangeOf(text, "first bold words"));
  // Past a line's end: its end; between lines: the nearer line; below the
  // text, at the right: its end; a word within a cell.
  const TextRange words = rangeOf(text, "words\n");
  EXPECT_EQ(text.placeAt({149, box.midY()}), words.location + words.length - 1);
  EXPECT_EQ(text.placeAt({box.x() + 1, box.maxY() + 1}), bold.location);
  EXPECT_EQ(text.placeAt({149, 5000}), text.length());
  const Rect age = rectOf(text, "年龄");
  EXPECT_EQ(text.textIn(text.unitAt(age.center(), TextUnit::Line)), "年龄");
  // A part of a piece shows as that part.
  const auto part = text.rectsIn({bold.location + 1, 2}, {0, 0, 150, 1000});
  ASSERT_EQ(part.size(), 1u);
  EXPECT_GT(part[0].x(), box.x());
  EXPECT_LT(part[0].maxX(), box.maxX());
  EXPECT_TRUE(text.rectsIn(bold, {0, box.maxY() + 1, 150, 100}).empty()) << "outside the area";
}

// Chinese text wraps between any two characters, but a closing mark ("。",
// "，", "）", "」", and ")" or "." after a CJK character) keeps to the
// character before it and an opening one to the character after it: at
// every width, no line of a paragraph begins with a closing mark or ends
// with an opening one.
TEST(HtmlDocumentTest, NoLineBeginsWithAClosingMarkOrEndsWithAnOpeningOne) {
  const std::string closing = "。，、；：？！）」』”’》〉】).,";
  const std::string opening = "（「『“‘《〈【(";
  const std::vector<std::string> paragraphs = {
      "保险合同成立后，投保人可以解除合同。被保险人（受益人）须知：「保单」与『条款』一并交付！"
      "是否收到？请在《回执》上签字、盖章【必填】。他说“好的”，‘明白’。〈附〉已阅。",
      "首期保费共计人民币(大写)壹仟元整).详见附件(一),请于三日内缴清.逾期(含当日)不予受理.",
  };
  NoResources resources;
  for (const auto& paragraph : paragraphs) {
    // The paragraph's characters, one UTF-16 unit each.
    std::vector<std::string> characters;
    for (size_t i = 0; i < paragraph.size();) {
      const auto lead = static_cast<unsigned char>(paragraph[i]);
      const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
      characters.push_back(paragraph.substr(i, length));
      i += length;
    }
    ASSERT_EQ(characters.size(), utf16Length(paragraph));
    bool wrapped = false;
    for (double width = 60; width <= 320; width += 3) {
      HtmlDocument page("<html><body><p>" + paragraph + "</p></body></html>", "", resources);
      page.layout({width, 2000});
      const LaidOutText& text = page.text();
      ASSERT_EQ(text.text(), paragraph);
      std::vector<double> lineOf;
      for (size_t k = 0; k < characters.size(); ++k) {
        const auto rects = text.rectsIn({k, 1}, {0, 0, 1e6, 1e6});
        ASSERT_EQ(rects.size(), 1u) << k;
        lineOf.push_back(rects.front().y());
      }
      for (size_t k = 1; k < characters.size(); ++k) {
        if (lineOf[k] <= lineOf[k - 1]) continue;
        wrapped = true;
        EXPECT_EQ(closing.find(characters[k]), std::string::npos)
            << "\"" << characters[k] << "\" begins a line at width " << width;
        EXPECT_EQ(opening.find(characters[k - 1]), std::string::npos)
            << "\"" << characters[k - 1] << "\" ends a line at width " << width;
      }
    }
    EXPECT_TRUE(wrapped) << paragraph;
  }
}

// Finding what lies at a point, and drawing a selection, walk the pieces
// near it, however long the page: a press-drag on a long page is as light
// as on a label.
TEST(HtmlDocumentTest, WhatLiesAtAPointIsFoundAmongThePiecesNearIt) {
  NoResources resources;
  std::string html = "<html><body>";
  for (int i = 0; i < 3000; ++i) html += "<p>段落 paragraph " + std::to_string(i) + "</p>";
  HtmlDocument page(html + "</body></html>", "", resources);
  const Size size = page.layout({320, 480});
  const LaidOutText& text = page.text();
  ASSERT_EQ(text.text().find("段落 paragraph 0\n段落 paragraph 1\n"), 0u);
  const Rect last = rectOf(text, "2999");
  ASSERT_FALSE(last.isEmpty());
  const uint64_t before = LaidOutText::piecesWalkedOnThisThread();
  const size_t place = text.placeAt(last.center(), true);
  EXPECT_EQ(text.textIn({place, 1}), "9");
  EXPECT_EQ(text.textIn(text.unitAt(last.center(), TextUnit::Word)), "2999");
  const auto shown =
      text.rectsIn({0, text.length()}, {0, size.height / 2, 320, 480});  // all selected
  EXPECT_GT(shown.size(), 20u);
  EXPECT_LT(LaidOutText::piecesWalkedOnThisThread() - before, 400u)
      << "of " << page.elementCount() << " elements";
}

}  // namespace
}  // namespace platform::ui
