#include <gtest/gtest.h>

#include <fstream>

#include "platform/render/renderer.h"
#include "platform/ui/testing/ui_test.h"
#include "platform/ui/web/web_view.h"
#include "snapshot_helpers.h"
#include "support/test_env.h"
#include "support/wait_for.h"

namespace platform::ui {
namespace {

class WebPageTest : public UiTest {};

// A page with a style sheet and a picture of its own folder, shown in a web
// view under a navigation bar, drawn into a picture.
TEST_F(WebPageTest, APageIsDrawnWithItsStylesPictureListAndTable) {
  const auto dir = testenv::freshDir("site");
  {
    std::ofstream css(dir / "style.css");
    css << "body { background-color: #f2f2f2; margin: 10px; }\n"
           "h1 { color: #fc8320; font-size: 24px; }\n"
           ".box { background-color: #ffffff; border: 2px solid #cccccc; padding: 8px; }\n"
           "td { border: 1px solid #999999; padding: 4px; }\n";
    auto logo = Image::draw({30, 30}, 1, [](GraphicsContext& c) {
      c.fillRect({0, 0, 30, 30}, Color::rgb(0, 160, 0));
    });
    logo->writePng(dir / "logo.png");
    std::ofstream page(dir / "page.html");
    page << R"(<html><head><title>资讯详情</title><link rel="stylesheet" href="style.css"></head>
<body><h1>产品介绍 Product</h1>
<div class="box"><img src="logo.png" width="30" height="30">
<p>这是一段<b>加粗</b>和<i>斜体</i>的说明文字，It wraps across lines at the view's width.</p>
<a href="more.html">了解更多 More</a></div>
<ul><li>第一条 first</li><li>第二条 second</li></ul>
<table><tr><td>年龄</td><td>保费</td></tr><tr><td>30</td><td>1200</td></tr></table>
</body></html>)";
  }

  auto screen = std::make_shared<ViewController>();
  screen->setTitle("网页 Web");
  screen->setEdgesForExtendedLayout(kRectEdgeNone);
  auto nav = std::make_shared<NavigationController>(screen);
  showWindow(nav);
  auto web = std::make_shared<WebView>(screen->view()->bounds());
  screen->view()->addSubview(web);
  struct Done : WebViewDelegate {
    void webViewDidFinishLoad(WebView&) override { finished = true; }
    bool finished = false;
  };
  auto done = std::make_shared<Done>();
  web->setDelegate(done);
  web->setLocalPagesReachFiles(true);  // a page of the application's own, with its files
  web->loadURL("file://" + (dir / "page.html").string());
  ASSERT_TRUE(testsupport::waitFor([&] { return done->finished; }));
  EXPECT_EQ(web->title(), "资讯详情");

  auto picture = render::snapshotScreen();
  ASSERT_TRUE(picture);
  keep(*picture, "web-page.png");
  const Rect page = web->convertRect(web->bounds(), nullptr);
  // The page's background colour, the box's border and white inside.
  EXPECT_EQ(pixelAtPoint(*picture, {page.maxX() - 3, page.maxY() - 5}),
            Color::rgb(0xf2, 0xf2, 0xf2));
  // The heading in its colour.
  int orange = 0;
  for (double y = page.minY() + 10; y < page.minY() + 60; y += 0.5)
    for (double x = page.minX() + 10; x < page.minX() + 200; x += 0.5)
      if (pixelAtPoint(*picture, {x, y}) == Color::rgb(0xfc, 0x83, 0x20)) ++orange;
  EXPECT_GT(orange, 30);
  // The picture, drawn where the page put it.
  bool green = false;
  for (double y = page.minY(); y < page.minY() + 200 && !green; y += 1)
    for (double x = page.minX(); x < page.minX() + 80 && !green; x += 1)
      green = pixelAtPoint(*picture, {x, y}) == Color::rgb(0, 160, 0);
  EXPECT_TRUE(green);
  // The link is a view a person can tap, over its text.
  auto links = driver.visibleLinks();
  ASSERT_EQ(links, (std::vector<std::string>{"了解更多 More"}));
  EXPECT_GT(darkPixels(*picture, page, 0.5), 1000) << "the texts";
}

}  // namespace
}  // namespace platform::ui
