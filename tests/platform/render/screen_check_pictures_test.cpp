// The screen check reads pictures: a control drawn as a picture, and text
// drawn into a picture, must stand out 3:1; a picture must not be drawn
// over a text.
#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "platform/render/screen_check.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "screen_check_fixture.h"

namespace platform::ui::checktest {
namespace {

using render::ScreenFault;

// A picture drawn here, named as a picture of the application's resources.
ImagePtr resource(const ImagePtr& drawn, const std::string& name) {
  cairo_surface_t* surface = cairo_surface_reference(drawn->surface());
  return std::make_shared<Image>(std::shared_ptr<cairo_surface_t>(surface, cairo_surface_destroy),
                                 drawn->scale(), name);
}

// Pictures as the artwork draws them, at two pixels per point.
ImagePtr star(Color colour) {
  return resource(Image::draw({24, 24}, 2,
                              [&](GraphicsContext& g) {
                                g.strokePolyline({{12, 2},
                                                  {15, 9},
                                                  {22, 9},
                                                  {16, 14},
                                                  {18, 21},
                                                  {12, 17},
                                                  {6, 21},
                                                  {8, 14},
                                                  {2, 9},
                                                  {9, 9},
                                                  {12, 2}},
                                                 colour, 2);
                              }),
                  "star");
}

// A tab's picture: its icon and its caption on the tab strip's colour.
ImagePtr tabPicture(Color fill, Color icon, Color caption) {
  return resource(Image::draw({80, 49}, 2,
                              [&](GraphicsContext& g) {
                                g.fillRect({0, 0, 80, 49}, fill);
                                g.fillEllipse({30, 4, 20, 20}, icon);
                                TextStyle style;
                                style.font = Font::systemFont(12);
                                style.color = caption;
                                style.alignment = TextAlignment::Center;
                                g.drawText("服务", {0, 28, 80, 16}, style);
                              }),
                  "tab");
}

// A button drawn whole as a picture: a rounded plate with its word on it.
ImagePtr plate(Color fill, Color word) {
  return resource(Image::draw({60, 30}, 2,
                              [&](GraphicsContext& g) {
                                g.fillRoundedRect({0, 0, 60, 30}, 5, fill);
                                TextStyle style;
                                style.font = Font::systemFont(14);
                                style.color = word;
                                style.alignment = TextAlignment::Center;
                                g.drawText("查看", {0, 6, 60, 18}, style);
                              }),
                  "plate");
}

// A tab's caption drawn alone as a picture, in bold.
ImagePtr word(const char* text, Color colour) {
  return resource(Image::draw({100, 30}, 2,
                              [&](GraphicsContext& g) {
                                TextStyle style;
                                style.font = Font::boldSystemFont(11);
                                style.color = colour;
                                style.alignment = TextAlignment::Center;
                                g.drawText(text, {0, 6, 100, 18}, style);
                              }),
                  "word");
}

ImagePtr arrow(Color colour) {
  return resource(Image::draw({12, 8}, 2,
                              [&](GraphicsContext& g) {
                                g.strokePolyline({{1, 1}, {6, 7}, {11, 1}}, colour, 2);
                              }),
                  "arrow");
}

std::shared_ptr<Button> pictureButton(const Rect& frame, ImagePtr background) {
  auto button = std::make_shared<Button>(frame);
  button->setBackgroundImage(std::move(background));
  return button;
}

// Each case lays a control drawn as a picture on a strip of the bar's light
// grey (or of the tab strip's orange) and expects a finding or none.
TEST_F(ScreenCheckTest, PicturesOfControlsStandOutFromTheirGround) {
  const Color bar = Color::rgb(0xf8, 0xf8, 0xf8);
  const Color orange = Color::rgb(0xff, 0x80, 0x00);
  struct Case {
    const char* name;
    Color strip;
    std::function<ViewPtr()> make;
    bool faint;
  };
  const Case cases[] = {
      {"a white star on the light bar", bar,
       [] {
         return pictureButton({20, 10, 24, 24}, star(Color::whiteColor()));
       },
       true},
      {"a dark star on the light bar", bar,
       [] {
         return pictureButton({20, 10, 24, 24}, star(Color::withWhite(0.3)));
       },
       false},
      {"a tab whose caption is light orange on orange", orange,
       [&] {
         auto tab = std::make_shared<View>(Rect{0, 0, 80, 49});
         tab->addSubview(std::make_shared<ImageView>(
             tabPicture(orange, Color::withWhite(0.1), Color::rgb(0xff, 0xc6, 0x8c))));
         tab->addSubview(std::make_shared<Button>(Rect{0, 0, 80, 49}));
         return tab;
       },
       true},
      {"a tab whose caption is dark on orange", orange,
       [&] {
         auto tab = std::make_shared<View>(Rect{0, 0, 80, 49});
         tab->addSubview(std::make_shared<ImageView>(
             tabPicture(orange, Color::withWhite(0.1), Color::withWhite(0.1))));
         tab->addSubview(std::make_shared<Button>(Rect{0, 0, 80, 49}));
         return tab;
       },
       false},
      {"a white plate with a white word on white", Color::whiteColor(),
       [] {
         return pictureButton({20, 10, 60, 30}, plate(Color::whiteColor(), Color::whiteColor()));
       },
       true},
      {"a light plate with a dark word", bar,
       [] {
         return pictureButton({20, 10, 60, 30},
                              plate(Color::withWhite(0.85), Color::withWhite(0.2)));
       },
       false},
      // The ground glimpsed between a word's strokes is no faint mark on
      // them.
      {"a dark bold word on orange", orange,
       [] {
         auto button = std::make_shared<Button>(Rect{20, 10, 100, 30});
         button->setImage(word("首页", Color::rgb(0x2b, 0x12, 0x00)));
         return button;
       },
       false},
      {"a drop-down arrow in white beside its title", bar,
       [] {
         auto button = std::make_shared<Button>(Rect{20, 10, 130, 25});
         button->setTitle("赠送记录");
         button->setTitleColor(Color::rgb(0x80, 0x40, 0x00));
         button->setImage(arrow(Color::whiteColor()));
         return button;
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto strip = box({0, 100, 320, 49}, c.strip);
    strip->addSubview(c.make());
    page->view()->addSubview(strip);
    const auto findings = check();
    EXPECT_EQ(count(findings, ScreenFault::FaintPicture), c.faint ? 1 : 0) << all(findings);
    EXPECT_EQ(findings.size(), c.faint ? 1u : 0u) << all(findings);
    strip->removeFromSuperview();
  }
}

// A view that draws its own text, as a web page does.
class Notice : public View {
 public:
  using View::View;
  void draw(GraphicsContext& context, const Rect&) override {
    TextStyle style;
    style.font = Font::systemFont(15);
    context.drawText("本资料供代理人学习使用，请勿外传。", {0, 0, bounds().width(), 20}, style);
  }
};

// The no-data picture (a frame) stamped over a document's body: over a
// label, over text a view draws itself, and behind a text that runs past
// it. A picture that holds the text laid on it (a banner) is its ground.
TEST_F(ScreenCheckTest, PicturesDrawnOverTexts) {
  auto noData = Image::draw({100, 100}, 2, [](GraphicsContext& g) {
    const Color grey = Color::rgb(0xc8, 0xc8, 0xc0);
    g.strokeRoundedRect({18, 30, 64, 48}, 6, grey, 3);
    g.strokeLine({18, 48}, {82, 48}, grey, 3);
  });
  const std::string body = "本资料供代理人学习使用，请勿外传。";
  struct Case {
    const char* name;
    std::function<ViewPtr()> text;
    Rect picture;
    bool pictureInFront;
    const char* finding;  // in the detail, or none
  };
  const Case cases[] = {
      {"over a label",
       [&] {
         return label(body, {10, 140, 300, 20});
       },
       {110, 100, 100, 100},
       true,
       "drawn over the text"},
      {"over a view's own text",
       [] {
         return std::make_shared<Notice>(Rect{10, 140, 300, 20});
       },
       {110, 100, 100, 100},
       true,
       "drawn over the text"},
      {"behind a label that runs past it",
       [&] {
         return label(body, {10, 140, 300, 20});
       },
       {110, 100, 100, 100},
       false,
       "is printed over it"},
      {"behind a label it holds",
       [&] {
         return label("保单", {125, 140, 60, 20});
       },
       {110, 100, 100, 100},
       false,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto text = c.text();
    auto picture = std::make_shared<ImageView>(noData);
    picture->setFrame(c.picture);
    page->view()->addSubview(c.pictureInFront ? text : picture);
    page->view()->addSubview(c.pictureInFront ? picture : text);
    const auto findings = check();
    EXPECT_EQ(findings.size(), c.finding ? 1u : 0u) << all(findings);
    if (c.finding && !findings.empty()) {
      EXPECT_EQ(findings[0].fault, ScreenFault::PictureOverText);
      EXPECT_EQ(findings[0].subject, picture);
      EXPECT_NE(findings[0].detail.find(c.finding), std::string::npos) << findings[0].detail;
    }
    text->removeFromSuperview();
    picture->removeFromSuperview();
  }
}

// A colour allowance holds one way round for pictures too: a grey the
// design puts on white does not let white pass on that grey. A white mark
// on a plate of the grey (the plate on the screen's grey, so that the mark
// is no hole showing the ground) stands 1.6:1 and is reported; a star in
// the grey on white is what the allowance names.
TEST_F(ScreenCheckTest, APictureColourAllowanceHoldsOneWayRound) {
  const Color grey = Color::rgb(0xcb, 0xcb, 0xcb);
  const std::array<Color, 1> onWhite = {Color::whiteColor()};
  const std::array<render::AllowedColour, 1> colours = {
      {{grey, onWhite, 1.5, "grey entries on white"}}};
  const render::ScreenAllowances allowances{{}, colours};
  struct Case {
    const char* name;
    Color strip;
    std::function<ViewPtr()> make;
    bool faint;
  };
  const Case cases[] = {
      {"a star in the grey on white", Color::whiteColor(),
       [&] {
         return pictureButton({20, 10, 24, 24}, star(grey));
       },
       false},
      {"a white bar on a plate of the grey", Color::rgb(0xf2, 0xf2, 0xf2),
       [&] {
         return pictureButton(
             {20, 10, 60, 30},
             resource(Image::draw({60, 30}, 2,
                                  [&](GraphicsContext& g) {
                                    g.fillRoundedRect({0, 0, 60, 30}, 5, grey);
                                    g.fillRect({15, 12, 30, 6}, Color::whiteColor());
                                  }),
                      "plate"));
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto strip = box({0, 100, 320, 49}, c.strip);
    strip->addSubview(c.make());
    page->view()->addSubview(strip);
    Application::shared().layoutIfNeeded();
    const auto findings = render::checkScreen(allowances);
    EXPECT_EQ(count(findings, ScreenFault::FaintPicture), c.faint ? 1 : 0) << all(findings);
    EXPECT_EQ(findings.size(), c.faint ? 1u : 0u) << all(findings);
    strip->removeFromSuperview();
  }
}

}  // namespace
}  // namespace platform::ui::checktest
