/*
 * Draws two panels of tiles, six for news and three for greeting cards, and opens a list for the
 * tile tapped. viewDidLoad builds the news panel, which then places the card panel under itself.
 * The tiles of both panels report to onBtn, and the button's tag is what tells them apart: 1 to 3
 * for cards, 50 to 55 for news. The position of an entry in the tile arrays gives its tag, so the
 * order there decides which list opens.
 */
#include "messages/my_information_view_controller.h"

#include <array>
#include <cmath>

#include "kit/color_process.h"
#include "messages/information_list_view_controllers.h"
#include "messages/my_infor_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"

using platform::ui::Rect;

namespace {

struct TileText {
  const char* caption;
  const char* picture;
};

// Entry 0 gets tag 50 and entry 5 tag 55, and that tag goes to the news list as its type count;
// moving an entry changes the list its tile opens.
constexpr std::array<TileText, 6> kNewsTiles = {{{"开门红资讯", "homePage_a1.png"},
                                                 {"主题开拓资讯", "homePage_a3.png"},
                                                 {"健康", "homePage_a5.png"},
                                                 {"理财", "homePage_a7.png"},
                                                 {"养老/子女教育", "homePage_a9.png"},
                                                 {"产品资讯", "homePage_a11.png"}}};
// Entries 0 to 2 become tags 1 to 3 and card types "01" to "03".
constexpr std::array<TileText, 3> kCardTiles = {
    {{"生日", "homePage_a13.png"}, {"节日", "homePage_a15.png"}, {"问候", "homePage_a17.png"}}};

void rule(platform::ui::View& panel, const Rect& frame) {
  auto line = std::make_shared<platform::ui::ImageView>(frame);
  line->setBackgroundColor(Color_Process::colorWithHexString("cccccc"));
  panel.addSubview(line);
}

// The panel's heading: the coloured badge character and the plain one.
void heading(platform::ui::View& panel, const char* badge, const char* rest, const char* colour) {
  auto first = std::make_shared<platform::ui::Label>(Rect(10, 7, 21, 21));
  first->setText(badge);
  first->setTextAlignment(platform::ui::TextAlignment::Center);
  first->setTextColor(Color_Process::colorWithHexString("ffffff"));
  first->setFont(platform::ui::Font::systemFont(13));
  first->setBackgroundColor(Color_Process::colorWithHexString(colour));
  // Clipping is what lets the corner radius below round the label's coloured background.
  first->setClipsToBounds(true);
  first->layer().setBorderWidth(1);
  first->layer().setBorderColor(platform::ui::Color::clearColor());
  first->layer().setCornerRadius(5);
  panel.addSubview(first);
  auto second = std::make_shared<platform::ui::Label>(Rect(31, 7, 21, 21));
  second->setText(rest);
  second->setTextAlignment(platform::ui::TextAlignment::Center);
  second->setTextColor(Color_Process::colorWithHexString("3c2e1b"));
  second->setFont(platform::ui::Font::systemFont(13));
  second->setBackgroundColor(platform::ui::Color::clearColor());
  panel.addSubview(second);
}

}  // namespace

void MyInformationViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("我的资讯");
  view()->setBackgroundColor(Color_Process::colorWithHexString("#f2f2f2"));
  creatInformatinonView();
}

void MyInformationViewController::creatInformatinonView() {
  const double w = platform::ui::Screen::main().bounds().width();
  // Three columns with a one-point gap between them fill the width: at 320 points a tile is 106
  // wide, and the columns start at 0, 107 and 214.
  const double cw = (w - 2) / 3;
  // The heading takes the top 37 points, then come two square tile rows, the gap between them and
  // the closing rule: 251 points high on a 320-point screen.
  newsPanel_ = std::make_shared<platform::ui::View>(Rect(0, 10, w, 2 * cw + 39));
  auto& panel = *newsPanel_;
  panel.setBackgroundColor(platform::ui::Color::whiteColor());
  rule(panel, Rect(0, 0, w, 0.5));
  heading(panel, "资", "讯", "#6a961d");
  rule(panel, Rect(0, 36, w, 0.5));
  rule(panel, Rect(cw, 36, 0.5, 2 * cw + 2));
  rule(panel, Rect(0, 36 + cw, w, 0.5));
  rule(panel, Rect(2 * cw + 1, 36, 0.5, 2 * cw + 2));
  // The buttons belong to this screen's own view, so their actions hold the screen weakly; a
  // strong pointer would keep it alive for good.
  std::weak_ptr<MyInformationViewController> weak = sharedAs<MyInformationViewController>();
  auto onTap = [weak](platform::ui::Control& sender) {
    if (auto self = weak.lock()) self->onBtn(sender.tag());
  };
  for (size_t i = 0; i < kNewsTiles.size(); ++i) {
    const double col = static_cast<double>(i % 3);
    // The second row starts one point below the first: at 106-point tiles the rows begin at 37 and
    // 144, and the second ends at 250, where the closing rule is drawn.
    const double y = i < 3 ? 37 : cw + 38;
    auto tile = MyInforView::make(Rect(col * (cw + 1), y, cw, cw), kNewsTiles[i].caption,
                                  kNewsTiles[i].picture);
    tile->button()->setTag(50 + static_cast<int64_t>(i));
    tile->button()->addAction(platform::ui::kControlEventTouchUpInside, onTap);
    panel.addSubview(tile);
  }
  rule(panel, Rect(0, 2 * cw + 38, w, 0.5));
  view()->addSubview(newsPanel_);
  // The panel itself starts at 10, so its height plus 10 is its lower edge, rounded down to whole
  // points: 261 on a 320-point screen.
  creatGreetingCard(static_cast<int64_t>(std::floor(panel.frame().height() + 10)));
}

void MyInformationViewController::creatGreetingCard(int64_t top) {
  const double w = platform::ui::Screen::main().bounds().width();
  const double cw = (w - 2) / 3;
  // Adds the gap between the panels to the edge passed in: with a top of 261 the cards start at
  // 271.
  cardPanel_ =
      std::make_shared<platform::ui::View>(Rect(0, static_cast<double>(top) + 10, w, cw + 37));
  auto& panel = *cardPanel_;
  panel.setBackgroundColor(platform::ui::Color::whiteColor());
  rule(panel, Rect(0, 0, w, 0.5));
  heading(panel, "贺", "卡", "#c87070");
  rule(panel, Rect(0, 36, w, 0.5));
  rule(panel, Rect(cw, 36, 0.5, cw));
  rule(panel, Rect(0, 36 + (w - 3) / 3, w, 0.5));
  rule(panel, Rect(2 * cw + 1, 36, 0.5, cw));
  std::weak_ptr<MyInformationViewController> weak = sharedAs<MyInformationViewController>();
  for (size_t i = 0; i < kCardTiles.size(); ++i) {
    auto tile = MyInforView::make(Rect(static_cast<double>(i) * (cw + 1), 37, cw, cw),
                                  kCardTiles[i].caption, kCardTiles[i].picture);
    // Card tags start at 1, clear of the news tags from 50 on; onBtn relies on the two ranges not
    // overlapping.
    tile->button()->setTag(static_cast<int64_t>(i) + 1);
    tile->button()->addAction(platform::ui::kControlEventTouchUpInside,
                              [weak](platform::ui::Control& sender) {
                                if (auto self = weak.lock()) self->onBtn(sender.tag());
                              });
    panel.addSubview(tile);
  }
  view()->addSubview(cardPanel_);
}

void MyInformationViewController::onBtn(int64_t tag) {
  std::shared_ptr<platform::ui::ViewController> screen;
  if (tag >= 1 && tag <= 3) {
    auto cards = std::make_shared<MyGreetingCardListViewController>();
    // The card list takes a two-character type: tag 2 gives "02".
    cards->setTypeStr("0" + std::to_string(tag));
    screen = cards;
  } else {
    // A tag outside 1 to 3 lands here and is passed on unchanged, so a new kind of tile needs its
    // own branch above.
    auto news = std::make_shared<MyInformationListViewController>();
    news->setTypeCount(tag);
    screen = news;
  }
  if (auto nav = navigationController()) nav->pushViewController(screen, true);
}
