#include "platform/ui/web/html_document.h"

#include <litehtml/litehtml.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

#include "platform/foundation/background.h"
#include "platform/foundation/heap_policy.h"
#include "platform/foundation/limit_settings.h"
#include "platform/foundation/plugin.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/foundation/test_gate.h"
#include "platform/ui/font.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/screen.h"
#include "platform/ui/text_layout.h"
#include "platform/ui/web/default_style_sheet.h"
#include "platform/ui/web/html_engine.h"
#include "platform/ui/web/page_gradients.h"
#include "platform/ui/web/page_lengths.h"
#include "platform/ui/web/text_widths.h"

namespace platform::ui {

namespace {

// CSS pixels per point: a page's pixel is one point on the screen.
constexpr double kPointsPerCssPoint = 96.0 / 72.0;
constexpr int kDefaultFontSize = 16;
// How far past the area being drawn the page's shapes reach, so that their
// edges and strokes fall outside it: nothing drawn reaches Cairo further
// out (its coordinates overflow past a few million pixels).
constexpr double kDrawMargin = kPageDrawMargin;
// A page laid out taller than kMaxPageExtent is shown down to it, the
// band at its end covered by the note that says the rest was left out.
constexpr int kCutNoteBand = 48;
constexpr int kCutNoteTop = kMaxPageExtent - kCutNoteBand;
// What the heap keeps free once a page has gone: pages opened and closed
// one after another hold no more than one open page does.
constexpr size_t kHeapKeptAfterAPage = 1 << 20;
// A gradient has no size of its own: litehtml is told this one (square), so
// that it works out a background-size given; a gradient drawn at this size
// had none given, and covers its box.
constexpr int kGradientNominalSide = 1 << 20;
// A background-size repeats a gradient in tiles, this many at most in one
// drawing (a screen or a tile of the page): past it (tiles of a pixel or so
// over a large box) the gradient covers the box once, for each tile is a
// gradient of its own to work out.
constexpr double kMaxGradientTiles = 4096;

// The places of a background's picture of w x h over `clip`, repeated as
// its background-repeat says; false, none given, past `most` of them.
bool backgroundTiles(const litehtml::background_paint& bg, const Rect& clip, double w, double h,
                     double most, const std::function<void(const Rect&)>& each) {
  const double x0 = bg.position_x, y0 = bg.position_y;
  const bool repeatX = bg.repeat == litehtml::background_repeat_repeat ||
                       bg.repeat == litehtml::background_repeat_repeat_x;
  const bool repeatY = bg.repeat == litehtml::background_repeat_repeat ||
                       bg.repeat == litehtml::background_repeat_repeat_y;
  const double startX = repeatX ? x0 - std::ceil((x0 - clip.minX()) / w) * w : x0;
  const double startY = repeatY ? y0 - std::ceil((y0 - clip.minY()) / h) * h : y0;
  const double columns = repeatX ? std::ceil((clip.maxX() - startX) / w) : 1;
  const double rows = repeatY ? std::ceil((clip.maxY() - startY) / h) : 1;
  if (!(columns * rows <= most)) return false;
  for (double y = startY; y < (repeatY ? clip.maxY() : startY + 1); y += h)
    for (double x = startX; x < (repeatX ? clip.maxX() : startX + 1); x += w) each({x, y, w, h});
  return true;
}

// The pages this thread, and the process, have read and laid out.
thread_local HtmlDocument::Work tPageWork;
std::atomic<uint64_t> gPagesRead{0};
std::atomic<uint64_t> gPagesLaidOut{0};
std::atomic<uint64_t> gPagesDrawn{0};
std::atomic<uint64_t> gBoxesWalked{0};
// Pieces of text the pages' layouts have measured in the process.
std::atomic<uint64_t> gTextsMeasured{0};

Color colorOf(const litehtml::web_color& c) {
  return Color::rgb(c.red, c.green, c.blue, c.alpha / 255.0);
}

Rect rectOf(const litehtml::position& p) {
  return {static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.width),
          static_cast<double>(p.height)};
}

GraphicsContext& contextOf(litehtml::uint_ptr hdc) {
  return *reinterpret_cast<GraphicsContext*>(hdc);
}

std::string collapseSpaces(const std::string& text) {
  std::string out;
  bool space = false;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) {
      space = !out.empty();
      continue;
    }
    if (space) out += ' ';
    space = false;
    out += c;
  }
  return out;
}

}  // namespace

namespace {

// The five parts of a URI reference (RFC 3986, appendix B).
struct UriParts {
  std::optional<std::string> scheme, authority, query, fragment;
  std::string path;
};

UriParts splitUri(const std::string& s) {
  UriParts p;
  size_t i = 0;
  const size_t colon = s.find(':');
  const size_t stop = s.find_first_of("/?#");
  if (colon != std::string::npos && colon > 0 && (stop == std::string::npos || colon < stop)) {
    p.scheme = s.substr(0, colon);
    i = colon + 1;
  }
  if (s.compare(i, 2, "//") == 0) {
    const size_t end = s.find_first_of("/?#", i + 2);
    p.authority = s.substr(i + 2, end == std::string::npos ? std::string::npos : end - i - 2);
    i = end == std::string::npos ? s.size() : end;
  }
  const size_t pathEnd = s.find_first_of("?#", i);
  p.path = s.substr(i, pathEnd == std::string::npos ? std::string::npos : pathEnd - i);
  i = pathEnd == std::string::npos ? s.size() : pathEnd;
  if (i < s.size() && s[i] == '?') {
    const size_t end = s.find('#', i);
    p.query = s.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
    i = end == std::string::npos ? s.size() : end;
  }
  if (i < s.size() && s[i] == '#') p.fragment = s.substr(i + 1);
  return p;
}

std::string removeDotSegments(std::string in) {
  std::string out;
  while (!in.empty()) {
    if (in.rfind("../", 0) == 0) {
      in.erase(0, 3);
    } else if (in.rfind("./", 0) == 0) {
      in.erase(0, 2);
    } else if (in.rfind("/./", 0) == 0) {
      in.erase(0, 2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.rfind("/../", 0) == 0 || in == "/..") {
      in = in == "/.." ? "/" : in.substr(3);
      const size_t cut = out.rfind('/');
      out.erase(cut == std::string::npos ? 0 : cut);
    } else if (in == "." || in == "..") {
      in.clear();
    } else {
      const size_t next = in.find('/', in[0] == '/' ? 1 : 0);
      out += in.substr(0, next);
      in.erase(0, next == std::string::npos ? in.size() : next);
    }
  }
  return out;
}

std::string joinUri(const UriParts& p) {
  std::string out;
  if (p.scheme) out += *p.scheme + ":";
  if (p.authority) out += "//" + *p.authority;
  out += p.path;
  if (p.query) out += "?" + *p.query;
  if (p.fragment) out += "#" + *p.fragment;
  return out;
}

}  // namespace

std::string resolveUrl(const std::string& base, const std::string& reference) {
  if (base.empty()) return reference;
  const UriParts b = splitUri(base);
  const UriParts r = splitUri(reference);
  UriParts t;
  if (r.scheme) {
    t = r;
    t.path = removeDotSegments(r.path);
  } else {
    t.scheme = b.scheme;
    if (r.authority) {
      t.authority = r.authority;
      t.path = removeDotSegments(r.path);
      t.query = r.query;
    } else {
      t.authority = b.authority;
      if (r.path.empty()) {
        t.path = b.path;
        t.query = r.query ? r.query : b.query;
      } else {
        if (r.path[0] == '/') {
          t.path = removeDotSegments(r.path);
        } else {
          std::string merged;
          if (b.authority && b.path.empty())
            merged = "/" + r.path;
          else
            merged = b.path.substr(0, b.path.rfind('/') + 1) + r.path;
          t.path = removeDotSegments(merged);
        }
        t.query = r.query;
      }
    }
    t.fragment = r.fragment;
  }
  return joinUri(t);
}

// The page's window on the platform: fonts and text through Pango, shapes
// and pictures through the drawing context, resources from the owner.
class HtmlDocument::Container : public HtmlHost {
 public:
  Container(std::string baseUrl, HtmlResources& resources, Size viewport, StyleBudget style,
            std::function<bool()> abandoned)
      : baseUrl_(std::move(baseUrl)),
        viewport_(viewport),
        resources_(&resources),
        style_(std::move(style)),
        abandoned_(std::move(abandoned)) {}

  struct FontEntry {
    Font font = Font::systemFont(kDefaultFontSize);
    unsigned decoration = 0;
    int ascent = 0;
  };

  std::string baseUrl_;
  std::string title_;
  Size viewport_;
  HtmlResources* resources_;
  StyleBudget style_;  // what is left for the sheets the page links and imports
  std::function<bool()> abandoned_;
  // Set when the page's owner leaves it: drawings stop at their next piece.
  std::atomic<bool> left_{false};
  std::vector<std::unique_ptr<FontEntry>> fonts_;
  std::vector<litehtml::position> clips_;
  Rect area_;  // being drawn
  // Held while the page is drawn or walked: a page is drawn on one thread
  // at a time, and walked by none meanwhile.
  std::mutex drawing_;
  HtmlResources* drawWith_ = nullptr;  // the pictures of the drawing under way, if not resources_
  // Those waiting for drawing_ other than drawings made ahead: a drawing
  // made ahead gives way to them.
  std::atomic<int> waiting_{0};
  // The drawing under way is made ahead, and stops where it is once this
  // says so (or another waits); whether it stopped.
  const std::function<bool()>* aheadStops_ = nullptr;
  bool stoppedAhead_ = false;

  // Takes drawing_ before any drawing made ahead goes on.
  class Precedence {
   public:
    explicit Precedence(Container& container) : container_(container) {
      ++container_.waiting_;
      container_.drawing_.lock();
      --container_.waiting_;
    }
    ~Precedence() { container_.drawing_.unlock(); }
    Precedence(const Precedence&) = delete;
    Precedence& operator=(const Precedence&) = delete;

   private:
    Container& container_;
  };

  bool drawHalted() override {
    if (left()) return true;  // drawn for no one
    if (!aheadStops_ || stoppedAhead_) return stoppedAhead_;
    stoppedAhead_ = waiting_.load() > 0 || (*aheadStops_)();
    return stoppedAhead_;
  }

  HtmlResources& pictures() { return drawWith_ ? *drawWith_ : *resources_; }

  // The part of a shape that can show in the area being drawn.
  Rect visible(const Rect& shape) const {
    return shape.intersection(area_.insetBy(-kDrawMargin, -kDrawMargin));
  }

  std::string absolute(const char* src, const char* base) const {
    const std::string from = base && *base ? resolveUrl(baseUrl_, base) : baseUrl_;
    return resolveUrl(from, src ? src : "");
  }

  // Runs draw with the page's clip rectangles applied.
  template <class F>
  void clipped(GraphicsContext& gc, F&& draw) {
    gc.save();
    for (const auto& clip : clips_) gc.clip(visible(rectOf(clip)));
    draw();
    gc.restore();
  }

  litehtml::uint_ptr create_font(const char*, int size, int weight, litehtml::font_style italic,
                                 unsigned int decoration, litehtml::font_metrics* fm) override {
    auto entry = std::make_unique<FontEntry>();
    const double points = pageFontSize(size);
    entry->font = (weight >= 600 ? Font::boldSystemFont(points) : Font::systemFont(points))
                      .withItalic(italic == litehtml::fontStyleItalic);
    entry->decoration = decoration;
    entry->ascent = static_cast<int>(std::ceil(entry->font.ascender()));
    if (fm) {
      fm->ascent = entry->ascent;
      fm->descent = static_cast<int>(std::ceil(entry->font.descender()));
      fm->height = fm->ascent + fm->descent;
      fm->x_height = static_cast<int>(std::lround(entry->ascent * 0.52));
      fm->draw_spaces = italic == litehtml::fontStyleItalic || decoration != 0;
    }
    fonts_.push_back(std::move(entry));
    return reinterpret_cast<litehtml::uint_ptr>(fonts_.back().get());
  }

  void delete_font(litehtml::uint_ptr) override {}  // fonts live as long as the page

  bool abandoned() const { return abandoned_ && abandoned_(); }
  bool left() const { return left_.load(std::memory_order_relaxed); }

  int text_width(const char* text, litehtml::uint_ptr font) override {
    if (!text || !*text || !font || abandoned()) return 0;
    gTextsMeasured.fetch_add(1, std::memory_order_relaxed);
    const auto* entry = reinterpret_cast<const FontEntry*>(font);
    return TextWidths::width(entry->font, text, [&] {
      TextLayout layout(text, entry->font, 0, 1, LineBreakMode::Clip, TextAlignment::Left);
      return static_cast<int>(std::lround(layout.size().width));
    });
  }

  void draw_text(litehtml::uint_ptr hdc, const char* text, litehtml::uint_ptr font,
                 litehtml::web_color color, const litehtml::position& pos) override {
    if (!text || !font || drawHalted()) return;
    // Litehtml gives a piece of text the box of its line: text well outside
    // the area (twice its size away) is not drawn.
    const auto* entry = reinterpret_cast<const FontEntry*>(font);
    const double reach = 2 * entry->font.pointSize();
    if (visible(rectOf(pos).insetBy(-reach, -reach)).isEmpty()) return;
    auto& gc = contextOf(hdc);
    const Color c = colorOf(color);
    clipped(gc, [&] {
      TextLayout layout(text, entry->font, 0, 1, LineBreakMode::Clip, TextAlignment::Left);
      layout.draw(gc.cairo(), {static_cast<double>(pos.x), static_cast<double>(pos.y)}, c);
      const double width = layout.size().width;
      const double baseline = pos.y + entry->ascent;
      if (entry->decoration & litehtml::font_decoration_underline)
        gc.strokeLine({double(pos.x), baseline + 1.5}, {pos.x + width, baseline + 1.5}, c, 1);
      if (entry->decoration & litehtml::font_decoration_linethrough) {
        const double y = baseline - entry->ascent * 0.3;
        gc.strokeLine({double(pos.x), y}, {pos.x + width, y}, c, 1);
      }
      if (entry->decoration & litehtml::font_decoration_overline)
        gc.strokeLine({double(pos.x), pos.y + 0.5}, {pos.x + width, pos.y + 0.5}, c, 1);
    });
  }

  int pt_to_px(int pt) const override {
    return static_cast<int>(std::lround(pt * kPointsPerCssPoint));
  }
  int get_default_font_size() const override { return kDefaultFontSize; }
  const char* get_default_font_name() const override { return "sans-serif"; }

  void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
    if (drawHalted()) return;
    auto& gc = contextOf(hdc);
    const Rect box = rectOf(marker.pos);
    if (visible(box).isEmpty()) return;
    const Color c = colorOf(marker.color);
    clipped(gc, [&] {
      if (!marker.image.empty()) {
        if (auto picture = pictures().image(absolute(marker.image.c_str(), marker.baseurl)))
          gc.drawImage(*picture, box);
        return;
      }
      switch (marker.marker_type) {
        case litehtml::list_style_type_circle:
          gc.strokeArc(box.center(), box.width() / 2 - 0.5, 0, 2 * M_PI, c, 1);
          break;
        case litehtml::list_style_type_disc:
          gc.fillEllipse(box, c);
          break;
        case litehtml::list_style_type_square:
          gc.fillRect(box, c);
          break;
        case litehtml::list_style_type_none:
          break;
        default: {
          // Numbered lists: the number and a dot before the item.
          TextStyle style;
          style.color = c;
          style.alignment = TextAlignment::Right;
          const auto* entry = reinterpret_cast<const FontEntry*>(marker.font);
          style.font = entry ? entry->font : Font::systemFont(kDefaultFontSize);
          const std::string number = std::to_string(std::max(1, marker.index)) + ".";
          const double h = style.font.lineHeight();
          gc.drawText(number, {box.maxX() - 60, box.midY() - h / 2, 60 - 2, h + 2}, style);
          break;
        }
      }
    });
  }

  // A gradient's address (page_gradients.h) is drawn, not fetched.
  static bool isGradient(const char* src) { return src && gradientAt(src).has_value(); }

  void load_image(const char* src, const char* baseurl, bool) override {
    if (!abandoned() && !isGradient(src)) resources_->image(absolute(src, baseurl));
  }

  void get_image_size(const char* src, const char* baseurl, litehtml::size& sz) override {
    sz.width = sz.height = 0;
    if (abandoned()) return;
    if (isGradient(src)) {
      sz.width = sz.height = kGradientNominalSide;
      return;
    }
    if (auto picture = resources_->image(absolute(src, baseurl))) {
      sz.width = static_cast<int>(std::lround(picture->size().width));
      sz.height = static_cast<int>(std::lround(picture->size().height));
    }
  }

  void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
    if (drawHalted()) return;
    auto& gc = contextOf(hdc);
    const Rect box = rectOf(bg.clip_box);
    // The root's background reaches past the page into the rest of the view
    // (the page may be shorter than its view): a background is cut only
    // where it lies further out than any box of a page can.
    const Rect clip = box.intersection(area_.insetBy(-kMaxPageBoxWidth, -kMaxPageBoxWidth));
    if (clip.isEmpty()) return;
    clipped(gc, [&] {
      // A box cut to the area is filled without its corners' rounding.
      if (bg.color.alpha > 0)
        gc.fillRoundedRect(clip, clip == box ? bg.border_radius.top_left_x : 0, colorOf(bg.color));
      if (bg.image.empty()) return;
      const double w = bg.image_size.width, h = bg.image_size.height;
      if (const auto gradient = gradientAt(bg.image)) {
        // Over the box's positioning area, painted where its background is;
        // in tiles where a background-size gives them.
        const Rect shown = visible(box);
        gc.save();
        if (shown == box && bg.border_radius.top_left_x > 0)
          gc.clipRounded(box, bg.border_radius.top_left_x);
        const bool sized =
            w > 0 && h > 0 && (w != kGradientNominalSide || h != kGradientNominalSide);
        if (!sized || !backgroundTiles(bg, shown, w, h, kMaxGradientTiles, [&](const Rect& tile) {
              gradient->fill(gc, tile, tile.intersection(shown));
            }))
          gradient->fill(gc, rectOf(bg.origin_box), shown);
        gc.restore();
        return;
      }
      auto picture = pictures().image(absolute(bg.image.c_str(), bg.baseurl.c_str()));
      if (!picture || w <= 0 || h <= 0) return;
      gc.save();
      gc.clip(clip);
      backgroundTiles(bg, clip, w, h, HUGE_VAL,
                      [&](const Rect& tile) { gc.drawImage(*picture, tile); });
      gc.restore();
    });
  }

  void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                    const litehtml::position& drawPos, bool) override {
    if (drawHalted()) return;
    auto& gc = contextOf(hdc);
    const Rect b = rectOf(drawPos);
    if (visible(b).isEmpty()) return;
    auto shows = [](const litehtml::border& side) {
      return side.width > 0 && side.style != litehtml::border_style_none &&
             side.style != litehtml::border_style_hidden;
    };
    clipped(gc, [&] {
      const double radius = borders.radius.top_left_x;
      // A rounded box is stroked whole where it lies within a page's length
      // of the area (its corners then drawn alike whichever part of the
      // page is drawn, a screen or a tile of it); past that its sides are
      // filled, each cut to what can show.
      const bool near = b.intersection(area_.insetBy(-kMaxPageLength, -kMaxPageLength)) == b;
      if (near && radius > 0 && shows(borders.top) && borders.top.width == borders.left.width &&
          borders.top.width == borders.right.width && borders.top.width == borders.bottom.width) {
        const double w = borders.top.width;
        gc.strokeRoundedRect(b.insetBy(w / 2, w / 2), radius, colorOf(borders.top.color), w);
        return;
      }
      const auto fill = [&](const Rect& side, const litehtml::web_color& color) {
        const Rect shown = visible(side);
        if (!shown.isEmpty()) gc.fillRect(shown, colorOf(color));
      };
      if (shows(borders.top))
        fill({b.x(), b.y(), b.width(), double(borders.top.width)}, borders.top.color);
      if (shows(borders.bottom))
        fill({b.x(), b.maxY() - borders.bottom.width, b.width(), double(borders.bottom.width)},
             borders.bottom.color);
      if (shows(borders.left))
        fill({b.x(), b.y(), double(borders.left.width), b.height()}, borders.left.color);
      if (shows(borders.right))
        fill({b.maxX() - borders.right.width, b.y(), double(borders.right.width), b.height()},
             borders.right.color);
    });
  }

  void set_caption(const char* caption) override { title_ = caption ? caption : ""; }
  void set_base_url(const char* base) override {
    if (base && *base) baseUrl_ = resolveUrl(baseUrl_, base);
  }
  void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
  void on_anchor_click(const char*, const litehtml::element::ptr&) override {}
  void set_cursor(const char*) override {}

  void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
    bool start = true;
    for (char& c : text) {
      const auto u = static_cast<unsigned char>(c);
      if (tt == litehtml::text_transform_uppercase) c = static_cast<char>(std::toupper(u));
      if (tt == litehtml::text_transform_lowercase) c = static_cast<char>(std::tolower(u));
      if (tt == litehtml::text_transform_capitalize && start)
        c = static_cast<char>(std::toupper(u));
      start = std::isspace(u) != 0;
    }
  }

  void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                  litehtml::tstring& baseurl) override {
    const std::string full = absolute(url.c_str(), baseurl.c_str());
    // A page's sheets (a sheet importing itself among them) stop at its
    // style bounds.
    text = style_.takeSheet() ? style_.sheet(resources_->styleSheet(full).value_or("")) : "";
    baseurl = full;
  }

  void set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool validX,
                bool validY) override {
    litehtml::position clip = pos;
    if (!validX) {
      clip.x = -1000000;
      clip.width = 2000000;
    }
    if (!validY) {
      clip.y = -1000000;
      clip.height = 2000000;
    }
    clips_.push_back(clip);
  }
  void del_clip() override {
    if (!clips_.empty()) clips_.pop_back();
  }

  void get_client_rect(litehtml::position& client) const override {
    client = litehtml::position(0, 0, static_cast<int>(viewport_.width),
                                static_cast<int>(viewport_.height));
  }

  std::shared_ptr<litehtml::element> create_element(
      const char*, const litehtml::string_map&,
      const std::shared_ptr<litehtml::document>&) override {
    return nullptr;
  }

  void get_media_features(litehtml::media_features& media) const override {
    const Rect screen = Screen::main().bounds();
    media.type = litehtml::media_type_screen;
    media.width = static_cast<int>(viewport_.width);
    media.height = static_cast<int>(viewport_.height);
    media.device_width = static_cast<int>(screen.width());
    media.device_height = static_cast<int>(screen.height());
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
  }

  void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
    language = "zh";
    culture = "zh-CN";
  }

  bool buildAbandoned() const override { return abandoned(); }
};

namespace {

// The pages read into memory and not gone yet, in the process.
std::atomic<uint64_t> gPagesHeld{0};

// What a page was read into, counted while it is held.
struct HeldPageDeleter {
  void operator()(HtmlPage* page) const {
    delete page;
    gPagesHeld.fetch_sub(1, std::memory_order_relaxed);
  }
};
using HeldPage = std::unique_ptr<HtmlPage, HeldPageDeleter>;

}  // namespace

struct HtmlDocument::Parsed {
  HeldPage page;
  Size size;
  size_t cost = 0;
  size_t boxes = 0;  // the elements a drawing walks, counted at layout
  LayoutReach reach;
  bool tallerThanShown = false;  // laid out past kMaxPageExtent: cut at kCutNoteTop
  std::shared_ptr<const LaidOutText> text = std::make_shared<LaidOutText>();
};

HtmlBounds HtmlDocument::pageBounds() {
  HtmlBounds bounds;
  bounds.maxElements = static_cast<size_t>(Settings::shared().number(
      setting::kMaxPageElements, static_cast<double>(bounds.maxElements)));
  bounds.cutNote = kCutPageNote;
  return bounds;
}

BoundedHtml HtmlDocument::bound(std::string_view html, std::function<bool()> abandoned) {
  HtmlBounds bounds = pageBounds();
  bounds.abandoned = std::move(abandoned);
  return boundHtml(html, bounds);
}

BoundedHtml HtmlDocument::bound(std::string_view html, std::function<bool()> abandoned,
                                size_t maxElements) {
  HtmlBounds bounds = pageBounds();
  bounds.maxElements = std::min(bounds.maxElements, maxElements);
  bounds.abandoned = std::move(abandoned);
  return boundHtml(html, bounds);
}

size_t HtmlDocument::maxLayoutSteps() {
  return static_cast<size_t>(Settings::shared().number(setting::kMaxPageLayoutSteps, 1e9));
}

HtmlDocument::HtmlDocument(std::string_view html, std::string baseUrl, HtmlResources& resources,
                           Size viewport)
    : HtmlDocument(bound(html), std::move(baseUrl), resources, viewport) {}

// Building and laying out recurse once per level of nesting and take time
// and memory with every element and piece of text: a page is read only
// within its bounds.
HtmlDocument::HtmlDocument(BoundedHtml page, std::string baseUrl, HtmlResources& resources,
                           Size viewport, std::function<bool()> abandoned)
    : container_(std::make_shared<Container>(std::move(baseUrl), resources, viewport,
                                             std::move(page.style), std::move(abandoned))),
      parsed_(std::make_unique<Parsed>()) {
  parsed_->cost = page.elements + page.textPieces;
  // litehtml comes with the HTML plug-in, loaded when the first page is read;
  // without it a page stays empty.
  auto* engine = pluginInterface<HtmlEngine>(kHtmlPlugin, kHtmlEntry);
  if (!engine || container_->abandoned()) return;
  ++tPageWork.reads;
  ++gPagesRead;
  parsed_->page = HeldPage(engine->read(page.html, *container_, defaultStyleSheet()).release());
  if (parsed_->page) gPagesHeld.fetch_add(1, std::memory_order_relaxed);
}

HtmlDocument::~HtmlDocument() {
  // The page's elements refer to the container: they go first.
  parsed_.reset();
}

Size HtmlDocument::layout(Size viewport) {
  container_->viewport_ = viewport;
  if (!parsed_->page || container_->abandoned()) return {};
  int width = std::max(1, static_cast<int>(std::floor(viewport.width)));
  int height = 0;
  ++tPageWork.layouts;
  ++gPagesLaidOut;
  parsed_->reach = parsed_->page->layout(width, width, height, maxLayoutSteps());
  parsed_->boxes = parsed_->page->elementCount();
  parsed_->tallerThanShown = height > kMaxPageExtent;
  parsed_->size = {std::min<double>(std::max<double>(width, viewport.width), kMaxPageExtent),
                   static_cast<double>(std::min(height, kMaxPageExtent))};
  parsed_->text = readText();
  return parsed_->size;
}

std::shared_ptr<const LaidOutText> HtmlDocument::readText() const {
  if (!parsed_->reach.whole || container_->abandoned()) return std::make_shared<LaidOutText>();
  std::vector<LaidOutText::Piece> pieces;
  std::vector<Font> fonts;
  std::map<litehtml::uint_ptr, size_t> fontIndex;
  for (auto& piece : parsed_->page->textPieces()) {
    if (parsed_->tallerThanShown && piece.y + piece.height > kCutNoteTop) break;  // not shown
    auto [font, added] = fontIndex.emplace(piece.font, fonts.size());
    if (added) {
      const auto* entry = reinterpret_cast<const Container::FontEntry*>(piece.font);
      fonts.push_back(entry ? entry->font : Font::systemFont(kDefaultFontSize));
    }
    pieces.push_back({std::move(piece.text), font->second,
                      Rect(piece.x, piece.y, piece.width, piece.height),
                      static_cast<LaidOutText::Before>(piece.before)});
  }
  return std::make_shared<LaidOutText>(std::move(pieces), std::move(fonts));
}

const LaidOutText& HtmlDocument::text() const {
  return *parsed_->text;
}

std::shared_ptr<const LaidOutText> HtmlDocument::sharedText() const {
  return parsed_->text;
}

HtmlDocument::Work HtmlDocument::workOnThisThread() {
  return tPageWork;
}

HtmlDocument::Work HtmlDocument::workInProcess() {
  return {gPagesRead.load(), gPagesLaidOut.load(), gPagesDrawn.load(), gBoxesWalked.load()};
}

uint64_t HtmlDocument::pagesHeldInProcess() {
  return gPagesHeld.load(std::memory_order_relaxed);
}

uint64_t HtmlDocument::textsMeasuredInProcess() {
  return gTextsMeasured.load();
}

uint64_t HtmlDocument::matchingChecksInProcess() {
  auto* engine = pluginInterface<HtmlEngine>(kHtmlPlugin, kHtmlEntry);
  return engine ? engine->matchingChecks() : 0;
}

LayoutReach HtmlDocument::layoutReach() const {
  return parsed_->reach;
}

size_t HtmlDocument::layoutSteps() const {
  return parsed_->page ? parsed_->page->layoutSteps() : 0;
}

Size HtmlDocument::size() const {
  return parsed_->size;
}

Size HtmlDocument::viewport() const {
  return container_->viewport_;
}

size_t HtmlDocument::cost() const {
  return parsed_->cost;
}

size_t HtmlDocument::elementCount() const {
  Container::Precedence lock(*container_);
  return parsed_->page ? parsed_->page->elementCount() : 0;
}

double HtmlDocument::largestFontSize() const {
  double largest = 0;
  for (const auto& entry : container_->fonts_) largest = std::max(largest, entry->font.pointSize());
  return largest;
}

void HtmlDocument::draw(GraphicsContext& context, const Rect& clip) {
  drawWithPictures(context, clip, nullptr);
}

void HtmlDocument::drawWithPictures(GraphicsContext& context, const Rect& clip,
                                    HtmlResources* pictures) {
  if (!RunLoop::main().isMainThread()) passTestGate(kPageDrawGate);
  Container::Precedence lock(*container_);
  if (!parsed_->page || container_->left()) return;
  drawLocked(context, clip, pictures);
}

bool HtmlDocument::drawAhead(GraphicsContext& context, const Rect& clip, HtmlResources* pictures,
                             const std::function<bool()>& stop) {
  if (!RunLoop::main().isMainThread()) passTestGate(kPageDrawGate);
  std::lock_guard lock(container_->drawing_);
  if (!parsed_->page || container_->left()) return false;
  if (container_->waiting_.load() > 0 || stop()) return false;
  container_->aheadStops_ = &stop;
  container_->stoppedAhead_ = false;
  drawLocked(context, clip, pictures);
  container_->aheadStops_ = nullptr;
  return !std::exchange(container_->stoppedAhead_, false) && parsed_->page;
}

void HtmlDocument::drawLocked(GraphicsContext& context, const Rect& clip, HtmlResources* pictures) {
  container_->drawWith_ = pictures;
  const Rect c = clip.integral();
  container_->clips_.clear();
  container_->area_ = c;
  ++tPageWork.draws;
  ++gPagesDrawn;
  tPageWork.boxesWalked += parsed_->boxes;
  gBoxesWalked += parsed_->boxes;
  // A watcher of the texts drawn sees every element walked, as the page
  // was drawn before its elements kept where they lie.
  parsed_->page->draw(reinterpret_cast<litehtml::uint_ptr>(&context), static_cast<int>(c.x()),
                      static_cast<int>(c.y()), static_cast<int>(c.width()),
                      static_cast<int>(c.height()), !TextDrawingWatcher::watching());
  container_->drawWith_ = nullptr;
  if (container_->left()) {
    // Left while it was drawn (off the main thread): it goes here.
    parsed_->page.reset();
    giveBackFreedHeap(kHeapKeptAfterAPage);
    return;
  }
  const Rect band(0, kCutNoteTop, parsed_->size.width, kCutNoteBand);
  if (parsed_->tallerThanShown && !band.intersection(c).isEmpty()) {
    context.fillRect(band.intersection(c), Color::whiteColor());
    TextStyle note;
    note.font = Font::systemFont(kDefaultFontSize);
    note.color = Color::rgb(0x66, 0x66, 0x66);
    note.lines = 1;
    context.drawText(kCutPageNote, band.insetBy(8, 14), note);
  }
}

void HtmlDocument::setResources(HtmlResources& resources) {
  container_->resources_ = &resources;
}

void HtmlDocument::leave() {
  if (container_->left_.exchange(true)) return;
  parsed_->text = std::make_shared<LaidOutText>();
  // A drawing under way lets it go as it stops.
  std::unique_lock lock(container_->drawing_, std::try_to_lock);
  if (!lock || !parsed_->page) return;
  // What the page was read into refers to its container until it has gone;
  // the heap then gives back what the page held, beyond what it keeps for
  // the next page.
  runInBackground(
      [gone = std::shared_ptr<HtmlPage>(std::move(parsed_->page)), host = container_]() mutable {
        gone.reset();
        giveBackFreedHeap(kHeapKeptAfterAPage);
      });
}

std::string HtmlDocument::title() const {
  return container_->title_;
}

std::string HtmlDocument::baseUrl() const {
  return container_->baseUrl_;
}

std::string HtmlDocument::resolve(const std::string& reference) const {
  return resolveUrl(container_->baseUrl_, reference);
}

std::string HtmlDocument::textContent() const {
  Container::Precedence lock(*container_);
  if (!parsed_->page) return {};
  if (!parsed_->tallerThanShown) return collapseSpaces(parsed_->page->bodyText(INT_MAX));
  return collapseSpaces(parsed_->page->bodyText(kCutNoteTop) + " " + kCutPageNote);
}

std::vector<HtmlDocument::Link> HtmlDocument::links() const {
  std::vector<Link> out;
  if (!parsed_->page) return out;
  Container::Precedence lock(*container_);
  for (const auto& anchor : parsed_->page->anchors()) {
    if (parsed_->tallerThanShown && anchor.y >= kCutNoteTop) continue;  // not shown
    out.push_back({resolve(anchor.href), collapseSpaces(anchor.text),
                   Rect(anchor.x, anchor.y, anchor.width, anchor.height)});
  }
  return out;
}

}  // namespace platform::ui
