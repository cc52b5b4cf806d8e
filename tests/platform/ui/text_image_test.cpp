#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <fstream>
#include <future>
#include <iostream>
#include <iterator>

#include "platform/foundation/app_paths.h"
#include "platform/foundation/limit_settings.h"
#include "platform/foundation/settings.h"
#include "platform/ui/testing/ui_test.h"
#include "platform/ui/text_layout.h"
#include "support/printers.h"
#include "support/test_env.h"

namespace platform::ui {
namespace {

class TextImageTest : public UiTest {
 protected:
  // A w x h picture in one colour with a one-pixel border of another.
  static std::shared_ptr<Image> framedPicture(double w, double h, double scale) {
    return Image::draw({w, h}, scale, [&](GraphicsContext& g) {
      g.fillRect({0, 0, w, h}, Color::redColor());
      g.fillRect({1, 1, w - 2, h - 2}, Color::blueColor());
    });
  }
};

TEST_F(TextImageTest, MeasurementIsStableAndFollowsWidthLinesAndWeight) {
  const Font f = Font::systemFont(15);
  const Size one = measureText("客户管理", f);
  EXPECT_GT(one.width, 30);
  EXPECT_GT(one.height, 10);
  EXPECT_EQ(measureText("客户管理", f), one);  // the same answer every time
  EXPECT_EQ(one.width, std::ceil(one.width));  // whole points
  EXPECT_EQ(measureText("", f), (Size{0, 0}));

  const Size eight = measureText("客户管理客户管理", f);
  EXPECT_NEAR(eight.width, 2 * one.width, 2);
  EXPECT_EQ(eight.height, one.height);
  EXPECT_GE(measureText("客户管理", Font::boldSystemFont(15)).width, one.width);
  EXPECT_GT(measureText("客户管理", Font::systemFont(30)).width, one.width);
  EXPECT_GT(measureText("Agent 代理人", f).width, measureText("Agent", f).width);

  // Wrapping at half the width gives two lines; a line limit cuts them.
  const Size wrapped = measureText("客户管理客户管理", f, one.width + 1);
  EXPECT_LE(wrapped.width, one.width + 1);
  EXPECT_NEAR(wrapped.height, 2 * one.height, 2);
  EXPECT_EQ(measureText("客户管理客户管理", f, one.width + 1, 1), one);
  const Size truncated =
      measureText("客户管理客户管理", f, one.width + 1, 1, LineBreakMode::TruncateTail);
  EXPECT_LE(truncated.width, one.width + 1);
  EXPECT_EQ(truncated.height, one.height);

  // Labels size themselves through the same measurement.
  Label label;
  label.setFont(f);
  label.setText("客户管理");
  label.sizeToFit();
  EXPECT_EQ(label.bounds().size, one);
  EXPECT_GT(f.lineHeight(), 15);
  EXPECT_EQ(Font::named("Helvetica-Bold", 12).isBold(), true);
  EXPECT_EQ(Font::named("STHeitiSC-Light", 12).isBold(), false);
}

// A layout drawn in black on white at the top left of a picture of its own;
// its pixels as Cairo keeps them (0xAARRGGBB).
class DrawnText {
 public:
  DrawnText(const TextLayout& layout, int width, int height)
      : width_(width),
        height_(height),
        surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)) {
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    layout.draw(cr, {0, 0}, Color::blackColor());
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
  }
  ~DrawnText() { cairo_surface_destroy(surface_); }
  DrawnText(const DrawnText&) = delete;
  DrawnText& operator=(const DrawnText&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t pixel(int x, int y) const {
    const unsigned char* row =
        cairo_image_surface_get_data(surface_) + y * cairo_image_surface_get_stride(surface_);
    return reinterpret_cast<const uint32_t*>(row)[x];
  }

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
};

// A link is not broken inside where it fits on a line: a promotion's
// "http://" never stays alone at a line's end, whatever the width.
TEST_F(TextImageTest, ALinkThatFitsALineIsNeverBrokenInside) {
  const Font f = Font::systemFont(12);
  const std::string link = "http://www.example.com/spring";
  const std::string text = "春季健康保障月：活动期间投保指定产品享受保费优惠，详情请访问 " + link +
                           " 或致电 4008-123-456 咨询。";
  const size_t begin = text.find(link);
  const double linkWidth = measureText(link, f).width;
  int broken = 0;
  for (double width = linkWidth + 2; width <= 330; width += 3) {
    TextLayout layout(text, f, width, 0, LineBreakMode::WordWrap, TextAlignment::Left);
    if (layout.rangeRects(begin, begin + link.size()).size() != 1) ++broken;
  }
  EXPECT_EQ(broken, 0) << "widths at which the link was broken";
}

// Labels and text views wrap Chinese text as a page does: no line begins
// with a closing mark ("。", "，", "）", "」"...) or ends with an opening one,
// at any width that holds two characters and a mark.
TEST_F(TextImageTest, NoLineBeginsWithAClosingMarkOrEndsWithAnOpeningOne) {
  const Font f = Font::systemFont(14);
  const std::string text =
      "保险合同成立后，投保人可以解除合同。被保险人（受益人）须知：「保单」与『条款』一并交付！"
      "是否收到？请在《回执》上签字、盖章【必填】。他说“好的”，‘明白’。〈附〉已阅。";
  const std::vector<std::string> closing = {"。", "，", "、", "；", "：", "？", "！", "）",
                                            "」", "』", "”",  "’",  "》", "〉", "】"};
  const std::vector<std::string> opening = {"（", "「", "『", "“", "‘", "《", "〈", "【"};
  auto startsWith = [](std::string_view s, const std::string& mark) {
    return s.substr(0, mark.size()) == mark;
  };
  auto endsWith = [](std::string_view s, const std::string& mark) {
    return s.size() >= mark.size() && s.substr(s.size() - mark.size()) == mark;
  };
  int wraps = 0;
  for (double width = 50; width <= 320; width += 3) {
    TextLayout layout(text, f, width, 0, LineBreakMode::WordWrap, TextAlignment::Left);
    const auto lines = layout.lines();
    for (size_t k = 0; k + 1 < lines.size(); ++k) {
      ++wraps;
      const std::string_view ending(text.data() + lines[k].begin, lines[k].end - lines[k].begin);
      const std::string_view next(text.data() + lines[k + 1].begin,
                                  lines[k + 1].end - lines[k + 1].begin);
      for (const auto& mark : closing)
        EXPECT_FALSE(startsWith(next, mark)) << mark << " begins a line at width " << width;
      for (const auto& mark : opening)
        EXPECT_FALSE(endsWith(ending, mark)) << mark << " ends a line at width " << width;
    }
  }
  EXPECT_GT(wraps, 0);
}

// A word cut at the end of a line shows as it is written: the line's ink
// ends with its last character, and no hyphen is drawn after it (an e-mail
// address or a number cut in two reads as one).
TEST_F(TextImageTest, AWordCutAtALineEndGetsNoHyphen) {
  const Font f = Font::systemFont(15);
  for (const std::string text : {"zhangxiaoming.example.address@mail-of-the-company.example.cn",
                                 "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz"}) {
    TextLayout layout(text, f, 90, 0, LineBreakMode::WordWrap, TextAlignment::Left);
    const std::vector<Rect> lines = layout.rangeRects(0, text.size());
    ASSERT_GE(lines.size(), 3u) << text;
    const DrawnText drawn(layout, 160, static_cast<int>(std::ceil(layout.size().height)) + 4);
    for (size_t i = 0; i < lines.size(); ++i) {
      const Rect& line = lines[i];
      // The line's characters, and their width drawn on their own.
      const size_t from = layout.caretIndexAtPoint({0, line.midY()});
      const size_t to =
          i + 1 < lines.size() ? layout.caretIndexAtPoint({0, lines[i + 1].midY()}) : text.size();
      ASSERT_LT(from, to) << text;
      const std::string characters = text.substr(from, to - from);
      const double alone =
          TextLayout(characters, f, 0, 0, LineBreakMode::WordWrap, TextAlignment::Left)
              .size()
              .width;
      int inkEnd = -1;
      for (int y = static_cast<int>(line.minY()) + 1; y < static_cast<int>(line.maxY()) - 1; ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
          if ((drawn.pixel(x, y) & 0xff) < 160) inkEnd = std::max(inkEnd, x);  // a dark pixel
        }
      }
      EXPECT_LE(inkEnd, alone + 1) << text << ": ink past \"" << characters << "\"";
    }
  }
}

// An emoji in a text draws as the emoji, from a font that has it (the
// fonts' fallback), not as a box of its code drawn in the text's colour.
TEST_F(TextImageTest, AnEmojiDrawsInColourFromAFontThatHasIt) {
  const Font f = Font::systemFont(20);
  TextLayout layout("贺卡😀", f, 0, 0, LineBreakMode::WordWrap, TextAlignment::Left);
  const DrawnText drawn(layout, 120, 40);
  int coloured = 0;  // pixels far from grey: the text itself is black
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      const uint32_t p = drawn.pixel(x, y);
      const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      if (std::max({r, g, b}) - std::min({r, g, b}) > 80) ++coloured;
    }
  }
  EXPECT_GT(coloured, 20) << "the emoji drew without colour";
}

// A label that shrinks to fit sets a text too wide for it in a smaller font,
// no smaller than its minimum, and truncates only what still does not fit;
// one that does not shrink keeps its font.
TEST_F(TextImageTest, LabelsShrinkTheirFontToFitWhenAsked) {
  const std::string text = "8861002026000012345";
  const Font f = Font::systemFont(15);
  const double full = measureText(text, f).width;
  struct Case {
    const char* name;
    bool adjusts;
    double width, minScale, minSize;
    double expectedAtMost, expectedAtLeast;
  };
  const Case cases[] = {
      {"fits already", true, full + 4, 0, 0, 15, 15},
      {"does not shrink", false, full * 0.7, 0, 0, 15, 15},
      {"shrinks as far as needed", true, full * 0.7, 0, 0, 15 * 0.7 + 0.3, 15 * 0.7 - 0.6},
      {"stops at the minimum scale", true, full * 0.5, 0.8, 0, 12, 12},
      {"stops at the minimum size", true, full * 0.5, 0, 11, 11, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Label label(Rect{0, 0, c.width, 20});
    label.setFont(f);
    label.setText(text);
    label.setAdjustsFontSizeToFitWidth(c.adjusts);
    label.setMinimumScaleFactor(c.minScale);
    label.setMinimumFontSize(c.minSize);
    const Font drawn = label.fittedFont(label.bounds().size);
    EXPECT_LE(drawn.pointSize(), c.expectedAtMost);
    EXPECT_GE(drawn.pointSize(), c.expectedAtLeast);
    EXPECT_EQ(label.font(), f);  // the label's own font stays
    if (std::string(c.name) == "shrinks as far as needed") {
      EXPECT_LE(measureText(text, drawn).width, c.width + 0.01);
    }
    EXPECT_LE(label.textRectForBounds(label.bounds(), 1).width(), c.width);
  }

  // Drawn in the shrunk font: the same picture as a label set in that size.
  auto pictureOf = [&](const Font& font, bool adjusts) {
    Label label(Rect{0, 0, full * 0.7, 20});
    label.setFont(font);
    label.setText(text);
    label.setAdjustsFontSizeToFitWidth(adjusts);
    auto image = Image::draw({full * 0.7, 20}, 2, [&](GraphicsContext& g) { label.draw(g, {}); });
    return std::make_pair(image->pngData(), label.fittedFont(label.bounds().size));
  };
  const auto [shrunk, shrunkFont] = pictureOf(f, true);
  EXPECT_LT(shrunkFont.pointSize(), 15);
  EXPECT_EQ(shrunk, pictureOf(shrunkFont, false).first);
  EXPECT_NE(shrunk, pictureOf(f, false).first);
}

TEST_F(TextImageTest, NamedPicturesPreferTheScreensScaleAndMissingOnesAreNone) {
  const auto resources = testenv::freshDir("resources");
  std::filesystem::create_directories(resources / "images");
  AppPaths::shared().setResourcesDir(resources);
  ASSERT_TRUE(framedPicture(20, 10, 1)->writePng(resources / "images" / "icon.png"));
  ASSERT_TRUE(
      framedPicture(20, 10, 1)->writePng(resources / "images" / "icon@2x.png"));  // 10 x 5 pt
  ASSERT_TRUE(framedPicture(8, 8, 1)->writePng(resources / "plain.png"));

  auto twice = Image::named("icon.png");
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->scale(), 2);
  EXPECT_EQ(twice->size(), (Size{10, 5}));
  EXPECT_EQ(twice->name(), "icon.png");
  EXPECT_EQ(Image::named("icon")->scale(), 2);  // ".png" is implied
  EXPECT_EQ(Image::named("icon@2x.png")->size(), (Size{10, 5}));
  // A name that is its scale alone says it as well.
  ASSERT_TRUE(framedPicture(20, 10, 1)->writePng(resources / "images" / "@2x.png"));
  EXPECT_EQ(Image::named("@2x.png")->size(), (Size{10, 5}));
  EXPECT_EQ(Image::named("plain")->size(), (Size{8, 8}));  // found in the resources folder itself

  // An image view made with a picture takes its size; without one it is empty.
  ImageView view(Image::named("icon"));
  EXPECT_EQ(view.frame(), (Rect{0, 0, 10, 5}));
  EXPECT_EQ(ImageView(Image::named("missing")).frame(), (Rect{}));

  Settings::shared().set(setting::kScreenScale, "1");
  EXPECT_EQ(Image::named("icon.png")->size(), (Size{20, 10}));
  // On a screen of scale 4 the pictures of scale 3 are the finest taken, and
  // "@4x" is no scale a name says.
  ASSERT_TRUE(framedPicture(30, 15, 1)->writePng(resources / "images" / "icon@3x.png"));
  ASSERT_TRUE(framedPicture(40, 20, 1)->writePng(resources / "images" / "icon@4x.png"));
  Settings::shared().set(setting::kScreenScale, "4");
  EXPECT_EQ(Image::named("icon")->scale(), 3);
  EXPECT_EQ(Image::named("icon@4x")->scale(), 1);
  Settings::shared().set(setting::kScreenScale, "1");
  // A name with another extension is that file alone.
  EXPECT_EQ(Image::named("plain.jpg"), nullptr);

  EXPECT_EQ(Image::named("missing.png"), nullptr);
  EXPECT_EQ(Image::named(""), nullptr);
  EXPECT_EQ(Image::named("../resources/plain.png"), nullptr);  // stays inside the folder
  // A name no file can have, too long for one or holding a NUL, is none.
  EXPECT_EQ(Image::named(std::string(300, 'p')), nullptr);
  EXPECT_EQ(Image::named(std::string("plain\0.png", 10)), nullptr);
  std::ofstream(resources / "broken.png") << "not a picture";
  EXPECT_EQ(Image::named("broken.png"), nullptr);
  ASSERT_TRUE(framedPicture(8, 8, 1)->writePng(resources / "images" / ".png"));  // hidden
  EXPECT_EQ(Image::named(""), nullptr);
}

// A named picture shows its own pixels once drawn, at the size its header
// announces; one whose PNG is cut short after its header shows as nothing
// at that size, and a picture of one pixel is read as any other.
TEST_F(TextImageTest, NamedPicturesShowTheirPixelsOrNothingWhenTheyDoNotDecode) {
  const auto resources = testenv::freshDir("resources");
  AppPaths::shared().setResourcesDir(resources);
  const auto png = framedPicture(20, 10, 1)->pngData();
  std::ofstream(resources / "framed.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  std::ofstream(resources / "cut.png", std::ios::binary)
      .write(reinterpret_cast<const char*>(png.data()), 40);
  ASSERT_TRUE(framedPicture(1, 1, 1)->writePng(resources / "dot.png"));

  const auto framed = Image::named("framed");
  ASSERT_TRUE(framed);
  EXPECT_EQ(framed->pixelAt(0, 0), Color::redColor());
  EXPECT_EQ(framed->pixelAt(19, 9), Color::redColor());
  EXPECT_EQ(framed->pixelAt(10, 5), Color::blueColor());
  const auto cut = Image::named("cut");
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size(), (Size{20, 10}));
  EXPECT_EQ(cut->pixelAt(10, 5), Color::clearColor());
  const auto dot = Image::named("dot");
  ASSERT_TRUE(dot);
  EXPECT_EQ(dot->size(), (Size{1, 1}));
  EXPECT_EQ(dot->pixelAt(0, 0), Color::redColor());
}

// A picture is read from the bytes it is given and no further: the first
// part of a PNG given alone is no picture, though the rest of it lies right
// after in memory.
TEST_F(TextImageTest, APictureIsReadFromItsBytesAndNoFurther) {
  const auto png = framedPicture(20, 10, 1)->pngData();
  const std::string whole(png.begin(), png.end());
  ASSERT_TRUE(Image::fromPngData(whole));
  EXPECT_EQ(Image::fromPngData(std::string_view(whole).substr(0, whole.size() - 12)), nullptr);
}

// A picture file is read by its path, named by its file's name; a file
// missing, past the pictures' bound or no PNG is no picture.
TEST_F(TextImageTest, APictureFileIsReadByItsPathOrIsNone) {
  const auto folder = testenv::freshDir("picture-files");
  ASSERT_TRUE(framedPicture(20, 10, 1)->writePng(folder / "framed.png"));
  std::ofstream(folder / "text.png") << "no picture at all";
  const auto framed = Image::fromFile(folder / "framed.png", 2);
  ASSERT_TRUE(framed);
  EXPECT_EQ(framed->name(), "framed.png");
  EXPECT_EQ(framed->size(), (Size{10, 5}));
  EXPECT_EQ(framed->pixelAt(10, 5), Color::blueColor());
  EXPECT_EQ(Image::fromFile(folder / "missing.png"), nullptr);
  EXPECT_EQ(Image::fromFile(folder / "text.png"), nullptr);
  const auto bound = static_cast<long long>(Settings::shared().number(setting::kMaxPictureBytes));
  Settings::shared().set(setting::kMaxPictureBytes, "100");
  EXPECT_EQ(Image::fromFile(folder / "framed.png"), nullptr);
  Settings::shared().set(setting::kMaxPictureBytes, std::to_string(bound));
}

// A PNG's sides are read from its header as it announces them, however
// large, before anything of it is decoded: nothing when the bytes are no
// PNG's header (too short, another signature, another first chunk).
TEST_F(TextImageTest, APngsSidesAreReadFromItsHeaderAsAnnounced) {
  auto header = [](uint32_t width, uint32_t height) {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const uint32_t side : {width, height})
      for (const int shift : {24, 16, 8, 0}) bytes += static_cast<char>((side >> shift) & 0xff);
    return bytes;
  };
  const struct {
    const char* name;
    std::string bytes;
    size_t pixels;
    bool tooLarge;
  } cases[] = {
      {"a small picture", header(20, 10), 200, false},
      {"at the bound", header(4096, 4096), size_t{4096} * 4096, false},
      {"wide past the bound", header(4097, 1), 4097, true},
      {"tall past the bound", header(1, 4097), 4097, true},
      {"every byte of each side", header(0x01020304, 0x05060708), size_t{0x01020304} * 0x05060708,
       true},
      {"too short", header(20, 10).substr(0, 23), 0, false},
      {"another signature", "\x89PNH" + header(20, 10).substr(4), 0, false},
      {"another first chunk", header(20, 10).replace(12, 4, "IDAT"), 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Image::pngPixels(c.bytes), c.pixels);
    EXPECT_EQ(Image::pngTooLarge(c.bytes), c.tooLarge);
  }
}

// A drawing is made at the scale asked, or at 1 when none is, with as many
// pixels as its points need at that scale; a drawing larger than a picture
// can be is none, and one with nothing to draw is transparent. A picture
// made from its pixels or its PNG takes the scale given, or 1.
TEST_F(TextImageTest, PicturesTakeTheScaleAskedOrOne) {
  const struct {
    const char* name;
    Size size;
    double scale;
    int pixelWidth, pixelHeight;
    double madeScale;
  } cases[] = {
      {"twice", {10, 5}, 2, 20, 10, 2},
      {"half", {10, 5}, 0.5, 5, 3, 0.5},
      {"no scale", {10, 5}, 0, 10, 5, 1},
      {"a scale below nought", {10, 5}, -2, 10, 5, 1},
      {"no size", {0, 0}, 1, 0, 0, 1},
      // Sides a rounding's hair past whole pixels (under a millionth) take
      // those pixels, not one more.
      {"a hair past whole pixels", {10.0000005, 5.0000005}, 1, 10, 5, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto drawn = Image::draw(c.size, c.scale, [](GraphicsContext& g) {
      g.fillRect({0, 0, 100, 100}, Color::redColor());
    });
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->pixelWidth(), c.pixelWidth);
    EXPECT_EQ(drawn->pixelHeight(), c.pixelHeight);
    EXPECT_EQ(drawn->scale(), c.madeScale);
    if (c.pixelWidth > 0) {
      EXPECT_EQ(drawn->pixelAt(c.pixelWidth - 1, c.pixelHeight - 1), Color::redColor());
    }
  }
  EXPECT_EQ(Image::draw({100000, 10}, 1, [](GraphicsContext&) {}), nullptr);
  const auto blank = Image::draw({4, 4}, 1, nullptr);
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->pixelAt(2, 2), Color::clearColor());

  const auto png = framedPicture(20, 10, 1)->pngData();
  const std::string bytes(png.begin(), png.end());
  for (const auto& [given, made] : {std::pair{2.0, 2.0}, {0.5, 0.5}, {0.0, 1.0}, {-1.0, 1.0}}) {
    SCOPED_TRACE(given);
    const auto picture = Image::fromPngData(bytes, given);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->scale(), made);
    EXPECT_EQ(picture->size(), (Size{20 / made, 10 / made}));
  }
}

// A picture wider or taller than a picture may be (kMaxPictureSide) is
// refused, whichever side passes, from bytes and from the resources alike;
// one at the bound on either side is read.
TEST_F(TextImageTest, PicturesPastTheSideBoundAreRefusedWhicheverSidePasses) {
  const auto resources = testenv::freshDir("resources");
  AppPaths::shared().setResourcesDir(resources);
  constexpr double kEdge = Image::kMaxPictureSide;
  const struct {
    const char* name;
    double width, height;
    bool read;
  } cases[] = {
      {"wide.png", kEdge + 1, 8, false},
      {"tall.png", 8, kEdge + 1, false},
      {"as-wide-as-may-be.png", kEdge, 8, true},
      {"as-tall-as-may-be.png", 8, kEdge, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto picture = framedPicture(c.width, c.height, 1);
    const auto png = picture->pngData();
    ASSERT_TRUE(picture->writePng(resources / c.name));
    const auto fromBytes = Image::fromPngData(std::string(png.begin(), png.end()));
    const auto named = Image::named(c.name);
    EXPECT_EQ(fromBytes != nullptr, c.read);
    EXPECT_EQ(named != nullptr, c.read);
    if (c.read) {
      EXPECT_EQ(fromBytes->pixelHeight(), c.height);
      EXPECT_EQ(named->pixelWidth(), c.width);
    }
  }
}

// A colour drawn half see-through reads back as itself, not darkened by
// the see-through part: what the screen checks judge a picture's colours by.
TEST_F(TextImageTest, AHalfSeeThroughColourReadsBackAsItself) {
  const Color orange = Color::rgb(0xf3, 0x7c, 0x12, 0.5);
  auto picture = Image::draw({4, 4}, 1, [&](GraphicsContext& g) {
    g.fillRect({0, 0, 4, 4}, orange);
  });
  const Color read = picture->pixelAt(1, 1);
  EXPECT_NEAR(read.red, orange.red, 1.0 / 128);
  EXPECT_NEAR(read.green, orange.green, 1.0 / 128);
  EXPECT_NEAR(read.blue, orange.blue, 1.0 / 128);
  EXPECT_NEAR(read.alpha, 0.5, 1.0 / 128);
}

// A PNG without an alpha channel (colour type 2) is an opaque picture, in
// its own colours (blue on the left, red on the right: no channel of either
// is touched by making them opaque); a point past either side of a picture
// reads as nothing.
TEST_F(TextImageTest, APictureWithoutAlphaIsOpaqueAndNothingLiesPastItsSides) {
  cairo_surface_t* rgb = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 4);
  cairo_t* cr = cairo_create(rgb);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 4, 0, 4, 4);
  cairo_fill(cr);
  cairo_destroy(cr);
  std::string png;
  cairo_surface_write_to_png_stream(
      rgb,
      [](void* out, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
      },
      &png);
  cairo_surface_destroy(rgb);
  ASSERT_EQ(static_cast<unsigned char>(png.at(25)), 2u) << "not a PNG without alpha";
  const auto picture = Image::fromPngData(png);
  ASSERT_TRUE(picture);
  for (const auto& [x, y] : {std::pair{0, 0}, {3, 3}, {2, 1}})
    EXPECT_EQ(picture->pixelAt(x, y), Color::blueColor()) << x << "," << y;
  for (const auto& [x, y] : {std::pair{4, 0}, {7, 3}, {5, 2}})
    EXPECT_EQ(picture->pixelAt(x, y), Color::redColor()) << x << "," << y;
  for (const auto& [x, y] : {std::pair{8, 0}, {0, 4}, {-1, 0}, {0, -1}})
    EXPECT_EQ(picture->pixelAt(x, y), Color::clearColor()) << x << "," << y;
}

// A picture's last pixel reads as itself where the picture's memory ends
// right after it (the next page of memory cannot be read): no read goes
// past the pixel asked for.
TEST_F(TextImageTest, TheLastPixelReadsWithoutReachingPastThePicture) {
  constexpr int kWidth = 3, kHeight = 2;
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, kWidth);
  ASSERT_EQ(stride, kWidth * 4);
  const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  void* pages =
      ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(pages, MAP_FAILED);
  ASSERT_EQ(::mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
  auto* data = static_cast<unsigned char*>(pages) + page - stride * kHeight;
  auto* pixels = reinterpret_cast<uint32_t*>(data);
  for (int i = 0; i < kWidth * kHeight; ++i) pixels[i] = 0xff0000ffu;  // opaque blue
  pixels[kWidth * kHeight - 1] = 0xffff0000u;                          // the last one red
  {
    const auto picture = std::make_shared<Image>(
        std::shared_ptr<cairo_surface_t>(
            cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, kWidth, kHeight, stride),
            cairo_surface_destroy),
        1, "");
    EXPECT_EQ(picture->pixelAt(kWidth - 1, kHeight - 1), Color::redColor());
    EXPECT_EQ(picture->pixelAt(kWidth - 2, kHeight - 1), Color::blueColor());
    // Past the last row or the last column is nothing, and nothing is read.
    EXPECT_EQ(picture->pixelAt(0, kHeight), Color::clearColor());
    EXPECT_EQ(picture->pixelAt(kWidth, kHeight - 1), Color::clearColor());
    // A pixel whose colour passes its alpha (pixels another program wrote)
    // reads as full colour at most.
    pixels[0] = 0x80ffffffu;
    const Color over = picture->pixelAt(0, 0);
    EXPECT_EQ((Color{over.red, over.green, over.blue, 1}), Color::whiteColor());
    EXPECT_NEAR(over.alpha, 0x80 / 255.0, 1e-9);
  }
  ::munmap(pages, 2 * page);
}

// A PNG written straight into a file is the picture's PNG, whole, also for
// a caller whose last failed call was interrupted (errno left at EINTR); a
// write the file system cuts short (past the largest file this process may
// write, as a full disk would), or a file that cannot be opened, says the
// picture was not written. Each ends
// within a minute.
TEST_F(TextImageTest, APngWrittenToAFileIsWholeOrSaidNotWritten) {
  const auto folder = testenv::freshDir("png-writes");
  const auto picture = framedPicture(64, 48, 1);
  const auto png = picture->pngData();
  ASSERT_GT(png.size(), 100u);
  const struct {
    const char* name;
    bool interrupted;  // errno at EINTR when the write begins
    rlim_t limit;      // the largest file this process may write
    bool written;
  } cases[] = {
      {"whole.png", false, RLIM_INFINITY, true},
      {"after-an-interrupted-call.png", true, 1 << 20, true},
      {"cut-short.png", false, 64, false},
      {"a-folder-stands-there.png", false, RLIM_INFINITY, false},
  };
  std::filesystem::create_directories(folder / "a-folder-stands-there.png");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = folder / c.name;
    struct rlimit limit {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    struct rlimit bounded = limit;
    bounded.rlim_cur = std::min(c.limit, limit.rlim_max);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &bounded), 0);
    auto done = std::async(std::launch::async, [&] {
      if (c.interrupted) errno = EINTR;
      return picture->writePng(file);
    });
    const bool ended = done.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    if (!ended) {
      std::cerr << c.name << ": still writing after 60 s\n";
      std::_Exit(1);
    }
    EXPECT_EQ(done.get(), c.written);
    if (c.written) {
      std::ifstream in(file, std::ios::binary);
      const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
      EXPECT_EQ(bytes, png) << "not the picture's PNG";
    }
  }
}

// A picture whose header announces a side of nought is refused like a
// broken one, whichever side, by name and from its bytes.
TEST_F(TextImageTest, PicturesWithASideOfNoughtAreRefused) {
  const auto resources = testenv::freshDir("resources");
  AppPaths::shared().setResourcesDir(resources);
  const auto png = framedPicture(8, 8, 1)->pngData();
  for (const size_t side : {16u, 20u}) {  // the header's width, then its height
    SCOPED_TRACE(side);
    std::string bytes(png.begin(), png.end());
    bytes.replace(side, 4, std::string(4, '\0'));
    std::ofstream(resources / "nought.png", std::ios::binary) << bytes;
    EXPECT_EQ(Image::named("nought.png"), nullptr);
    EXPECT_EQ(Image::fromPngData(bytes), nullptr);
  }
}

TEST_F(TextImageTest, StretchablePicturesKeepTheirCapsAndStretchTheMiddle) {
  auto picture = framedPicture(10, 10, 1)->stretchable(4, 4);
  EXPECT_TRUE(picture->isStretchable());
  EXPECT_EQ(picture->capInsets(), (EdgeInsets{4, 4, 5, 5}));
  auto drawn = Image::draw({100, 30}, 1, [&](GraphicsContext& g) {
    g.drawImage(*picture, {0, 0, 100, 30});
  });
  // The one-pixel red border stays one pixel wide all round.
  EXPECT_EQ(drawn->pixelAt(0, 0), Color::redColor());
  EXPECT_EQ(drawn->pixelAt(99, 29), Color::redColor());
  EXPECT_EQ(drawn->pixelAt(50, 0), Color::redColor());
  EXPECT_EQ(drawn->pixelAt(2, 15), Color::blueColor());
  EXPECT_EQ(drawn->pixelAt(50, 15), Color::blueColor());
  EXPECT_EQ(drawn->pixelAt(97, 27), Color::blueColor());

  // Stretched top to bottom only, on a one-pixel cap: the border stays one
  // pixel high at the top and the foot.
  auto tall = Image::draw({10, 30}, 1, [&](GraphicsContext& g) {
    g.drawImage(*framedPicture(10, 10, 1)->stretchable(0, 1), {0, 0, 10, 30});
  });
  EXPECT_EQ(tall->pixelAt(5, 0), Color::redColor());
  EXPECT_EQ(tall->pixelAt(5, 1), Color::blueColor());
  EXPECT_EQ(tall->pixelAt(5, 28), Color::blueColor());
  EXPECT_EQ(tall->pixelAt(5, 29), Color::redColor());

  // Caps as asked, none below nought, and the far cap never past the
  // picture; a picture with no cap either way is not stretchable.
  const struct {
    const char* name;
    std::shared_ptr<Image> picture;
    bool stretchable;
    EdgeInsets caps;
    int leftCap, topCap;
  } capped[] = {
      {"top only", framedPicture(10, 10, 1)->stretchable(0, 1), true, {1, 0, 8, 0}, 0, 1},
      {"left only", framedPicture(10, 10, 1)->stretchable(1, 0), true, {0, 1, 0, 8}, 1, 0},
      {"to the last pixel", framedPicture(10, 10, 1)->stretchable(9, 9), true, {9, 9, 0, 0}, 9, 9},
      {"none", framedPicture(10, 10, 1)->stretchable(0, 0), false, {}, 0, 0},
      {"below nought", framedPicture(10, 10, 1)->stretchable(-3, -3), false, {}, 0, 0},
      {"given", framedPicture(10, 10, 1)->resizable({2, 3, 4, 5}), true, {2, 3, 4, 5}, 3, 2},
  };
  for (const auto& c : capped) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.picture->isStretchable(), c.stretchable);
    EXPECT_EQ(c.picture->capInsets(), c.caps);
    EXPECT_EQ(c.picture->leftCapWidth(), c.leftCap);
    EXPECT_EQ(c.picture->topCapHeight(), c.topCap);
  }
  // Stretched side to side only, on a one-pixel cap: the border stays one
  // pixel wide on the left and the right.
  auto wide = Image::draw({30, 10}, 1, [&](GraphicsContext& g) {
    g.drawImage(*framedPicture(10, 10, 1)->stretchable(1, 0), {0, 0, 30, 10});
  });
  EXPECT_EQ(wide->pixelAt(0, 5), Color::redColor());
  EXPECT_EQ(wide->pixelAt(1, 5), Color::blueColor());
  EXPECT_EQ(wide->pixelAt(28, 5), Color::blueColor());
  EXPECT_EQ(wide->pixelAt(29, 5), Color::redColor());

  // Unstretched, the same picture is scaled as a whole: the border thickens.
  auto scaled = Image::draw({100, 30}, 1, [&](GraphicsContext& g) {
    g.drawImage(*framedPicture(10, 10, 1), {0, 0, 100, 30});
  });
  EXPECT_EQ(scaled->pixelAt(2, 15), Color::redColor());

  // Pictures drawn at scale 2 have twice the pixels.
  auto retina = framedPicture(10, 5, 2);
  EXPECT_EQ(retina->pixelWidth(), 20);
  EXPECT_EQ(retina->size(), (Size{10, 5}));
  const auto png = retina->pngData();
  auto round = Image::fromPngData(std::string(png.begin(), png.end()), 2);
  ASSERT_TRUE(round);
  EXPECT_EQ(round->size(), (Size{10, 5}));
  EXPECT_EQ(Image::fromPngData("junk"), nullptr);
}

// A plain stretched picture drawn at places and sizes off the pixel grid (a
// button 9 % of the screen high) is plain all over: its parts meet without a
// lighter seam where they join.
TEST_F(TextImageTest, StretchedPicturesShowNoSeamWhereTheirPartsMeet) {
  const Color orange = Color::rgb(0xf3, 0x7c, 0x12);
  auto plain = Image::draw({21, 21}, 2, [&](GraphicsContext& g) {
                 g.fillRect({0, 0, 21, 21}, orange);
               })->stretchable(10, 10);
  for (const Rect where : {Rect{10.3, 7.7, 120.45, 41.35}, Rect{0, 0.25, 99.5, 30.6}}) {
    SCOPED_TRACE(where.x());
    auto image = Image::draw({140, 60}, 2, [&](GraphicsContext& g) {
      g.fillRect({0, 0, 140, 60}, Color::whiteColor());
      g.drawImage(*plain, where);
    });
    int seams = 0;
    for (int y = static_cast<int>(std::ceil(where.minY() * 2)); y < int(where.maxY() * 2) - 1; ++y)
      for (int x = static_cast<int>(std::ceil(where.minX() * 2)); x < int(where.maxX() * 2) - 1;
           ++x)
        if (image->pixelAt(x, y) != orange) ++seams;
    EXPECT_EQ(seams, 0);
  }
}

}  // namespace
}  // namespace platform::ui
