// Scrolling and jumping through a long web page: the frames of a web view
// scrolled through an article of more than 18,000 elements, and its jumps to
// parts of the page not yet tiled (End, Home, a link to an anchor, a long
// drag), beside a bare litehtml program that draws the same page (the same
// default style sheet, fonts through Pango, boxes through Cairo) into a
// picture of the same size: every scroll frame, and the regions each jump
// lands on. Before a figure counts, a frame of the web view must show what
// the page drawn whole shows, and the bare program's frames must hold ink.
// The goal: no frame of the web view, jumps included, takes more than 8 ms,
// in the median of the runs (each a web view of its own, the page read
// afresh). Frames come every 16.7 ms, as a display asks for them; a scroll
// frame moves 24 points (a brisk fling), through twenty screens; after each
// jump the page scrolls on for half a second while its tiles are made. Not a
// timed test: run it by hand on a quiet machine, from a release build.
//   web_scroll_bench [RUNS]   (3 by default)
#include <cairo.h>
#include <litehtml/litehtml.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/background.h"
#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/work_in_flight.h"
#include "platform/render/renderer.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/web/default_style_sheet.h"
#include "platform/ui/web/web_view.h"
#include "proof.h"
#include "run_times.h"
#include "shown_stack.h"
#include "support/long_page.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kScale = 2;
constexpr int kWidth = 320, kHeight = 504;
constexpr double kStep = 24;
constexpr int kScreens = 20;
constexpr double kGoalMs = 8;
constexpr auto kFramePeriod = std::chrono::microseconds(16667);
// The article's sections: some 18,500 elements.
constexpr int kSections = 460;
constexpr size_t kMinElements = 18000;
// Frames scrolled on after a jump (half a second).
constexpr int kFramesAfterJump = 30;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

using bench::threadCpuMs;

// The bare program: litehtml's container over Pango and Cairo, no more.
class BareContainer : public litehtml::document_container {
 public:
  BareContainer() : pango_(pango_font_map_create_context(pango_cairo_font_map_get_default())) {}
  ~BareContainer() {
    for (auto* font : fonts_) pango_font_description_free(font);
    g_object_unref(pango_);
  }

  litehtml::uint_ptr create_font(const char*, int size, int weight, litehtml::font_style italic,
                                 unsigned int, litehtml::font_metrics* fm) override {
    auto* font = pango_font_description_from_string("sans-serif");
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_font_description_set_weight(font, static_cast<PangoWeight>(weight));
    if (italic == litehtml::fontStyleItalic)
      pango_font_description_set_style(font, PANGO_STYLE_ITALIC);
    fonts_.push_back(font);
    if (fm) {
      PangoFontMetrics* metrics = pango_context_get_metrics(pango_, font, nullptr);
      fm->ascent = pango_font_metrics_get_ascent(metrics) / PANGO_SCALE;
      fm->descent = pango_font_metrics_get_descent(metrics) / PANGO_SCALE;
      fm->height = fm->ascent + fm->descent;
      fm->x_height = fm->ascent / 2;
      pango_font_metrics_unref(metrics);
    }
    return reinterpret_cast<litehtml::uint_ptr>(font);
  }
  void delete_font(litehtml::uint_ptr) override {}
  int text_width(const char* text, litehtml::uint_ptr font) override {
    PangoLayout* layout = pango_layout_new(pango_);
    pango_layout_set_font_description(layout, reinterpret_cast<PangoFontDescription*>(font));
    pango_layout_set_text(layout, text, -1);
    int width = 0, height = 0;
    pango_layout_get_pixel_size(layout, &width, &height);
    g_object_unref(layout);
    return width;
  }
  void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr font,
                 litehtml::web_color color, const litehtml::position& pos) override {
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(layout, reinterpret_cast<PangoFontDescription*>(font));
    pango_layout_set_text(layout, text, -1);
    cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0, color.blue / 255.0,
                          color.alpha / 255.0);
    cairo_move_to(cr, pos.x, pos.y);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
  }
  int pt_to_px(int pt) const override { return pt * 96 / 72; }
  int get_default_font_size() const override { return 16; }
  const char* get_default_font_name() const override { return "sans-serif"; }
  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
    fill(hdc, marker.pos, marker.color);
  }
  void load_image(const char*, const char*, bool) override {}
  void get_image_size(const char*, const char*, litehtml::size& sz) override {
    sz.width = sz.height = 0;
  }
  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
    if (bg.color.alpha > 0) fill(hdc, bg.clip_box, bg.color);
  }
  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& b, const litehtml::position& p,
                    bool) override {
    if (b.top.width > 0) fill(hdc, {p.x, p.y, p.width, b.top.width}, b.top.color);
    if (b.bottom.width > 0)
      fill(hdc, {p.x, p.bottom() - b.bottom.width, p.width, b.bottom.width}, b.bottom.color);
    if (b.left.width > 0) fill(hdc, {p.x, p.y, b.left.width, p.height}, b.left.color);
    if (b.right.width > 0)
      fill(hdc, {p.right() - b.right.width, p.y, b.right.width, p.height}, b.right.color);
  }
  void set_caption(const char*) override {}
  void set_base_url(const char*) override {}
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const char*, const litehtml::element::ptr&) override {}
  void set_cursor(const char*) override {}
  void transform_text(litehtml::tstring&, litehtml::text_transform) override {}
  void import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) override {}
  void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool, bool) override {}
  void del_clip() override {}
  void get_client_rect(litehtml::position& client) const override {
    client = litehtml::position(0, 0, kWidth, kHeight);
  }
  std::shared_ptr<litehtml::element> create_element(
      const char*, const litehtml::string_map&,
      const std::shared_ptr<litehtml::document>&) override {
    return nullptr;
  }
  void get_media_features(litehtml::media_features& media) const override {
    media.type = litehtml::media_type_screen;
    media.width = media.device_width = kWidth;
    media.height = media.device_height = kHeight;
    media.color = 8;
    media.resolution = 96;
  }
  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "zh";
    culture = "zh-CN";
  }

 private:
  static void fill(litehtml::uint_ptr hdc, const litehtml::position& p,
                   const litehtml::web_color& c) {
    auto* cr = reinterpret_cast<cairo_t*>(hdc);
    cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0);
    cairo_rectangle(cr, p.x, p.y, p.width, p.height);
    cairo_fill(cr);
  }

  PangoContext* pango_;
  std::vector<PangoFontDescription*> fonts_;
};

size_t elementsOf(const litehtml::element::ptr& element) {
  size_t count = 1;
  for (size_t i = 0; i < element->get_children_count(); ++i)
    count += elementsOf(element->get_child(static_cast<int>(i)));
  return count;
}

// Whether the picture holds a pixel other than white.
bool hasInk(cairo_surface_t* surface) {
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < cairo_image_surface_get_height(surface); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(surface); ++x)
      if (reinterpret_cast<const uint32_t*>(data + y * stride)[x] != 0xffffffffu) return true;
  return false;
}

struct Frames {
  std::vector<double> ms;
  double percentile(double p) const {
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    return sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * sorted.size()))];
  }
  double mean() const {
    double sum = 0;
    for (double m : ms) sum += m;
    return sum / ms.size();
  }
  void print(const char* what) const {
    std::printf(
        "%-44s frames %4zu   mean %6.2f ms   median %6.2f ms   p95 %6.2f ms   worst %6.2f ms\n",
        what, ms.size(), mean(), percentile(0.5), percentile(0.95), percentile(1.0));
  }
};

// The bare program: the page read and laid out once; each frame draws the
// visible part at a scroll offset, the page walked whole.
class BarePage {
 public:
  explicit BarePage(const std::string& html) {
    context_.load_master_stylesheet(platform::ui::defaultStyleSheet());
    document_ = litehtml::document::createFromUTF8(html.c_str(), &container_, &context_);
    document_->render(kWidth);
    bench::require(elementsOf(document_->root()) > kMinElements, "bare litehtml",
                   "fewer elements than the page has");
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth * kScale, kHeight * kScale);
  }
  ~BarePage() { cairo_surface_destroy(surface_); }
  BarePage(const BarePage&) = delete;
  BarePage& operator=(const BarePage&) = delete;

  // Draws the frame at offset y: how long it took, in ms.
  double frame(double y) {
    const auto start = Clock::now();
    cairo_t* cr = cairo_create(surface_);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_scale(cr, kScale, kScale);
    cairo_translate(cr, 0, -y);
    litehtml::position clip(0, static_cast<int>(y), kWidth, kHeight);
    document_->draw(reinterpret_cast<litehtml::uint_ptr>(cr), 0, 0, &clip);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    const double ms = msSince(start);
    bench::require(hasInk(surface_), "bare litehtml", "a blank frame at " + std::to_string(y));
    return ms;
  }

 private:
  BareContainer container_;
  litehtml::context context_;
  litehtml::document::ptr document_;
  cairo_surface_t* surface_ = nullptr;
};

// Draws the page whole (as it was drawn before tiles): a watcher of the
// texts drawn has the web view draw it so.
struct Watching : platform::ui::TextDrawingWatcher {
  void textDrawn(const platform::ui::DrawnText&) override { ++texts; }
  int texts = 0;
};

// Whether the frame drawn as the screen draws it (from tiles, or directly)
// shows what the page drawn whole shows. A glyph cut by the edge of a tile
// is drawn a few steps of 255 apart in a pixel or two of its edge: a pixel
// in ten thousand may differ, by 16 steps at the most.
bool sameFrame(platform::ui::WebView& web, int& texts) {
  auto tiled = platform::render::snapshot(web, kScale);
  Watching watching;
  auto whole = platform::render::snapshot(web, kScale);
  texts = watching.texts;
  int differing = 0;
  double largest = 0;
  for (int y = 0; y < tiled->pixelHeight(); ++y)
    for (int x = 0; x < tiled->pixelWidth(); ++x) {
      const auto a = tiled->pixelAt(x, y), b = whole->pixelAt(x, y);
      const double step = 255 * std::max({std::abs(a.red - b.red), std::abs(a.green - b.green),
                                          std::abs(a.blue - b.blue)});
      if (step > 2.5) ++differing;
      largest = std::max(largest, step);
    }
  return differing <= tiled->pixelWidth() * tiled->pixelHeight() / 10000 && largest <= 16;
}

// The median of a few figures (the upper one of an even count).
double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One run's figures.
struct Run {
  size_t elements = 0;
  double pageHeight = 0;
  Frames scroll;  // steady scrolling, from tiles
  uint64_t scrollWalks = 0;
  Frames jumps;       // each jump's frame
  Frames afterJumps;  // the frames scrolled on after the jumps
  Frames bareScroll;  // the bare program, the same scroll frames
  Frames bareJumps;   // the bare program, the regions the jumps land on
  Frames cpu;         // every frame of the web view: the main thread's CPU time
  double worst() const {
    return std::max({scroll.percentile(1.0), jumps.percentile(1.0), afterJumps.percentile(1.0)});
  }
};

// A frame of the web view drawn as the display asks for it: at its time,
// the run loop turning until then.
class Display {
 public:
  Display(bench::ShownStack& screen, platform::ui::WebView& web, Frames& cpu)
      : screen_(screen), web_(web), cpu_(cpu) {}
  double frameAt(double y) {
    due_ += kFramePeriod;
    platform::RunLoop::main().runUntil([&] { return Clock::now() >= due_; }, 1);
    web_.scrollView()->setContentOffset({0, y});
    const double cpu = threadCpuMs();
    const auto start = Clock::now();
    screen_.drawFrame();
    const double ms = msSince(start);
    cpu_.ms.push_back(threadCpuMs() - cpu);
    return ms;
  }

 private:
  bench::ShownStack& screen_;
  platform::ui::WebView& web_;
  Frames& cpu_;
  Clock::time_point due_ = Clock::now();
};

Run measure(const std::string& html, BarePage& bare) {
  Run run;
  bench::ShownStack screen;
  auto web = std::make_shared<platform::ui::WebView>(platform::ui::Rect{0, 64, kWidth, kHeight});
  screen.stack->topViewController()->view()->addSubview(web);
  web->loadHTMLString(html);
  const bool loaded = platform::RunLoop::main().runUntil(
      [&] { return !web->isLoading() && platform::backgroundThreadsRunning() == 0; }, 600);
  bench::require(loaded && web->document(), "web view", "the page did not load");
  const auto* page = web->document();
  run.elements = page->elementCount();
  bench::require(run.elements > kMinElements, "web view", "fewer than 18,000 elements");
  bench::require(page->textContent().find("the end") != std::string::npos, "web view",
                 "the page was cut");
  run.pageHeight = page->size().height;
  const double last = run.pageHeight - kHeight;
  // The page shows; the scrolling begins once what it set going is done.
  screen.drawFrame();
  platform::RunLoop::main().runUntil(
      [] { return platform::backgroundThreadsRunning() == 0 && platform::workInFlight() == 0; },
      60);

  // Scrolled as a display asks for frames: each frame's drawing timed.
  Display display(screen, *web, run.cpu);
  const double end = std::min(kScreens * double(kHeight), last);
  for (double y = kStep; y <= end; y += kStep) {
    const auto draws = platform::ui::HtmlDocument::workOnThisThread().draws;
    run.scroll.ms.push_back(display.frameAt(y));
    run.scrollWalks += platform::ui::HtmlDocument::workOnThisThread().draws - draws;
    run.bareScroll.ms.push_back(bare.frame(y));
  }
  for (const double y : {kStep * 3, end / 2, end}) {
    web->scrollView()->setContentOffset({0, y});
    int texts = 0;
    bench::require(sameFrame(*web, texts) && texts > 10, "web view",
                   "a frame from tiles is not the page drawn whole at " + std::to_string(y));
  }

  // Jumps to parts of the page not tiled: End, Home, links to anchors down
  // and up the page, and a long drag (two screens a frame, for four
  // frames); after each the page scrolls on.
  std::vector<double> targets = {last, 0, last * 0.37, last * 0.81, last * 0.55, last * 0.12};
  const double dragFrom = last * 0.25;
  for (int i = 1; i <= 4; ++i) targets.push_back(dragFrom + i * 2.0 * kHeight);
  for (const double target : targets) {
    const double y = std::round(std::clamp(target, 0.0, last));
    run.jumps.ms.push_back(display.frameAt(y));
    run.bareJumps.ms.push_back(bare.frame(y));
    int texts = 0;
    bench::require(sameFrame(*web, texts) && texts > 10, "web view",
                   "a jump's frame is not the page drawn whole at " + std::to_string(y));
    const double direction = y >= last ? -1 : 1;
    for (int i = 1; i <= kFramesAfterJump; ++i)
      run.afterJumps.ms.push_back(
          display.frameAt(std::clamp(y + direction * i * kStep, 0.0, last)));
  }
  return run;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = std::max(3, argc > 1 ? std::atoi(argv[1]) : 3);
  platform::RunLoop::main().reset(std::make_shared<platform::SystemClock>());
  const std::string html = testenv::longArticle(kSections);
  BarePage bare(html);
  std::vector<Run> all;
  for (int i = 0; i < runs; ++i) {
    all.push_back(measure(html, bare));
    const Run& run = all.back();
    std::printf("run %d: a page of %zu elements, %.0f points long\n", i + 1, run.elements,
                run.pageHeight);
    run.scroll.print("  web view, scrolled from tiles");
    std::printf("  %-42s %llu of %zu frames walked the page\n", "",
                static_cast<unsigned long long>(run.scrollWalks), run.scroll.ms.size());
    run.bareScroll.print("  bare litehtml, the same scroll frames");
    run.jumps.print("  web view, jumps");
    run.bareJumps.print("  bare litehtml, the regions jumped to");
    run.afterJumps.print("  web view, scrolled on after the jumps");
    run.cpu.print("  web view, every frame: main thread's CPU");
  }
  auto figure = [&](const char* what, auto of) {
    std::vector<double> values;
    for (const Run& run : all) values.push_back(of(run));
    std::printf("%-58s min %6.2f ms   median %6.2f ms\n", what,
                *std::min_element(values.begin(), values.end()), median(values));
    return median(values);
  };
  std::printf("over %d runs:\n", runs);
  figure("  worst scroll frame, web view", [](const Run& r) { return r.scroll.percentile(1.0); });
  figure("  worst scroll frame, bare litehtml",
         [](const Run& r) { return r.bareScroll.percentile(1.0); });
  figure("  median jump, web view", [](const Run& r) { return r.jumps.percentile(0.5); });
  figure("  median jump, bare litehtml (same regions)",
         [](const Run& r) { return r.bareJumps.percentile(0.5); });
  figure("  worst jump, web view", [](const Run& r) { return r.jumps.percentile(1.0); });
  figure("  worst jump, bare litehtml (same regions)",
         [](const Run& r) { return r.bareJumps.percentile(1.0); });
  figure("  worst frame after a jump, web view",
         [](const Run& r) { return r.afterJumps.percentile(1.0); });
  figure("  worst frame of all, web view: main thread's CPU",
         [](const Run& r) { return r.cpu.percentile(1.0); });
  const double worst =
      figure("  worst frame of all, web view", [](const Run& r) { return r.worst(); });
  if (worst > kGoalMs) {
    std::printf("goal missed: the worst frame took %.2f ms in the median run (goal %.0f ms)\n",
                worst, kGoalMs);
    return 1;
  }
  std::printf("goal met: every frame within %.0f ms in the median run\n", kGoalMs);
  return 0;
}
