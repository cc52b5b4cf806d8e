#include "platform/ui/text_layout.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

#include "platform/ui/data_detector.h"
#include "platform/ui/line_break_marks.h"

namespace platform::ui {

namespace {

// Pango objects are not thread-safe; text is laid out on the main thread as a
// rule, and this lock keeps a stray caller from corrupting the shared context.
std::recursive_mutex& textMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

// The process's one font map. Making it sets the reading of the font
// configuration going on a thread of Pango's own; setting its resolution
// waits for that reading, so it is left to the first context.
std::atomic<bool> fontMapMade{false};

PangoFontMap* sharedFontMap() {
  static PangoFontMap* map = [] {
    fontMapMade = true;
    return pango_cairo_font_map_new();
  }();
  return map;
}

// One context for the process, at 72 dots per inch (a point is a pixel at
// scale 1) and without hinting, so that widths do not depend on the drawing
// scale or on the machine's font settings.
PangoContext* sharedContext() {
  static PangoContext* context = [] {
    PangoFontMap* map = sharedFontMap();
    pango_cairo_font_map_set_resolution(PANGO_CAIRO_FONT_MAP(map), 72.0);
    PangoContext* ctx = pango_font_map_create_context(map);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(ctx, options);
    cairo_font_options_destroy(options);
    pango_context_set_language(ctx, pango_language_from_string("zh-cn"));
    return ctx;
  }();
  return context;
}

// The size text is set at: within what FreeType makes (font.h).
double settablePoints(double points) {
  return std::isfinite(points) ? std::clamp(points, 0.0, kMaxFontPoints) : 0.0;
}

struct FontDescription {
  explicit FontDescription(const Font& font) : desc(pango_font_description_new()) {
    pango_font_description_set_family(desc, kTextFamily);
    pango_font_description_set_absolute_size(desc, settablePoints(font.pointSize()) * PANGO_SCALE);
    pango_font_description_set_weight(desc,
                                      font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    if (font.isItalic()) pango_font_description_set_style(desc, PANGO_STYLE_ITALIC);
  }
  ~FontDescription() { pango_font_description_free(desc); }
  FontDescription(const FontDescription&) = delete;
  FontDescription& operator=(const FontDescription&) = delete;
  PangoFontDescription* desc;
};

// Marks each link of the text that fits within maxWidth as a run no line
// breaks inside.
void keepLinksWhole(std::string_view text, const FontDescription& fd, double maxWidth,
                    PangoAttrList* attributes) {
  if (text.find("http") == std::string_view::npos && text.find("www.") == std::string_view::npos)
    return;
  for (const auto& link : detectData(text, kDataDetectorTypeLink)) {
    PangoLayout* alone = pango_layout_new(sharedContext());
    pango_layout_set_font_description(alone, fd.desc);
    pango_layout_set_text(alone, text.data() + link.begin, static_cast<int>(link.end - link.begin));
    int width = 0;
    pango_layout_get_size(alone, &width, nullptr);
    g_object_unref(alone);
    if (width / double(PANGO_SCALE) > maxWidth) continue;  // broken where it must be
    PangoAttribute* whole = pango_attr_allow_breaks_new(FALSE);
    whole->start_index = static_cast<guint>(link.begin);
    whole->end_index = static_cast<guint>(link.end);
    pango_attr_list_insert(attributes, whole);
  }
}

// Keeps each closing mark with the character before it and each opening
// mark with the character after it, as Chinese text breaks: Pango keeps
// most, but breaks after an opening quote ("“", "‘") next to CJK text.
void keepMarksWithTheirNeighbours(std::string_view text, PangoAttrList* attributes) {
  if (std::none_of(text.begin(), text.end(),
                   [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return;
  auto keep = [&](size_t begin, size_t end) {
    PangoAttribute* together = pango_attr_allow_breaks_new(FALSE);
    together->start_index = static_cast<guint>(begin);
    together->end_index = static_cast<guint>(end);
    pango_attr_list_insert(attributes, together);
  };
  const char* const start = text.data();
  const char* const stop = start + text.size();
  const char* previous = nullptr;
  for (const char* at = start; at < stop;) {
    const gunichar c = g_utf8_get_char_validated(at, stop - at);
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) return;
    const char* next = g_utf8_next_char(at);
    if (next > stop) return;
    if (previous && isClosingMark(c)) keep(previous - start, next - start);
    if (next < stop && isOpeningMark(c))
      keep(at - start, std::min<const char*>(g_utf8_next_char(next), stop) - start);
    previous = at;
    at = next;
  }
}

double ceilPoints(double v) {
  return std::ceil(v - 1e-6);
}

}  // namespace

bool textPrepared() {
  return fontMapMade;
}

void prepareText() {
  std::lock_guard lock(textMutex());
  sharedFontMap();
}

Font Font::named(const std::string& name, double size) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool bold = lower.find("bold") != std::string::npos ||
                    lower.find("heavy") != std::string::npos ||
                    lower.find("black") != std::string::npos;
  return Font(name, size, bold);
}

namespace {
struct Metrics {
  double ascent;
  double descent;
};

// Metrics asked of Pango are kept by size and style: every label and every
// font of a page asks for them, and Pango answers each from its fonts anew.
// A page may ask for many sizes; past this many the kept ones are let go.
constexpr size_t kMetricsKept = 256;

Metrics fontMetrics(const Font& font) {
  std::lock_guard lock(textMutex());
  static std::map<std::tuple<double, bool, bool>, Metrics> kept;
  const auto key = std::make_tuple(font.pointSize(), font.isBold(), font.isItalic());
  if (auto it = kept.find(key); it != kept.end()) return it->second;
  FontDescription fd(font);
  PangoFontMetrics* m = pango_context_get_metrics(sharedContext(), fd.desc, nullptr);
  Metrics out{pango_font_metrics_get_ascent(m) / double(PANGO_SCALE),
              pango_font_metrics_get_descent(m) / double(PANGO_SCALE)};
  pango_font_metrics_unref(m);
  if (kept.size() >= kMetricsKept) kept.clear();
  kept.emplace(key, out);
  return out;
}
}  // namespace

double Font::lineHeight() const {
  const auto m = fontMetrics(*this);
  return m.ascent + m.descent;
}
double Font::ascender() const {
  return fontMetrics(*this).ascent;
}
double Font::descender() const {
  return fontMetrics(*this).descent;
}

struct TextLayout::Impl {
  PangoLayout* layout = nullptr;
  int visibleLines = 0;  // lines drawn and measured; the rest is cut off
  double width = 0;      // layout box width, 0 when unbounded
  ~Impl() {
    if (layout) g_object_unref(layout);
  }
};

TextLayout::TextLayout(std::string_view text, const Font& font, double maxWidth, int lines,
                       LineBreakMode mode, TextAlignment alignment)
    : impl_(std::make_unique<Impl>()) {
  std::lock_guard lock(textMutex());
  PangoLayout* layout = pango_layout_new(sharedContext());
  impl_->layout = layout;
  FontDescription fd(font);
  pango_layout_set_font_description(layout, fd.desc);
  pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
  // A line broken inside a word shows the word as written: no hyphen is
  // added where it was cut (an e-mail address, a number, a link).
  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_insert_hyphens_new(FALSE));
  // A link that fits on a line is not broken inside ("http://" left alone at
  // a line's end): the line breaks before it instead.
  if (maxWidth > 0 && mode != LineBreakMode::CharWrap)
    keepLinksWhole(text, fd, maxWidth, attributes);
  if (maxWidth > 0 && mode != LineBreakMode::CharWrap)
    keepMarksWithTheirNeighbours(text, attributes);
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  pango_layout_set_alignment(layout, alignment == TextAlignment::Center  ? PANGO_ALIGN_CENTER
                                     : alignment == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                         : PANGO_ALIGN_LEFT);
  const bool bounded = maxWidth > 0;
  if (bounded) {
    impl_->width = maxWidth;
    pango_layout_set_width(layout, static_cast<int>(std::floor(maxWidth * PANGO_SCALE)));
    pango_layout_set_wrap(layout,
                          mode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
  }
  const bool truncating = mode == LineBreakMode::TruncateHead ||
                          mode == LineBreakMode::TruncateTail ||
                          mode == LineBreakMode::TruncateMiddle;
  if (bounded && truncating && lines > 0) {
    pango_layout_set_ellipsize(layout, mode == LineBreakMode::TruncateHead ? PANGO_ELLIPSIZE_START
                                       : mode == LineBreakMode::TruncateMiddle
                                           ? PANGO_ELLIPSIZE_MIDDLE
                                           : PANGO_ELLIPSIZE_END);
    pango_layout_set_height(layout, -lines);
  }
  const int total = pango_layout_get_line_count(layout);
  impl_->visibleLines = lines > 0 ? std::min(total, lines) : total;
}

TextLayout::~TextLayout() {
  std::lock_guard lock(textMutex());
  impl_.reset();
}

int TextLayout::lineCount() const {
  return impl_->visibleLines;
}

std::vector<Rect> TextLayout::rangeRects(size_t begin, size_t end) const {
  std::lock_guard lock(textMutex());
  std::vector<Rect> out;
  if (end <= begin) return out;
  PangoLayoutIter* iter = pango_layout_get_iter(impl_->layout);
  int index = 0;
  do {
    if (index++ >= impl_->visibleLines) break;
    PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
    const size_t start = static_cast<size_t>(line->start_index);
    const size_t stop = start + static_cast<size_t>(line->length);
    const size_t from = std::max(begin, start), to = std::min(end, stop);
    if (from >= to) continue;
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    int x0 = 0, x1 = 0;
    pango_layout_line_index_to_x(line, static_cast<int>(from), false, &x0);
    pango_layout_line_index_to_x(line, static_cast<int>(to), false, &x1);
    if (to == stop) x1 = logical.width;  // to the line's end
    const double left = (logical.x + std::min(x0, x1)) / double(PANGO_SCALE);
    const double right = (logical.x + std::max(x0, x1)) / double(PANGO_SCALE);
    out.push_back({left, logical.y / double(PANGO_SCALE), right - left,
                   logical.height / double(PANGO_SCALE)});
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return out;
}

std::vector<TextLayout::Line> TextLayout::lines() const {
  std::lock_guard lock(textMutex());
  std::vector<Line> out;
  for (GSList* at = pango_layout_get_lines_readonly(impl_->layout); at; at = at->next) {
    const auto* line = static_cast<const PangoLayoutLine*>(at->data);
    const auto begin = static_cast<size_t>(line->start_index);
    out.push_back({begin, begin + static_cast<size_t>(line->length), false});
    if (at->next)
      out.back().wraps = !static_cast<const PangoLayoutLine*>(at->next->data)->is_paragraph_start;
  }
  return out;
}

Rect TextLayout::caretRect(size_t index, bool atLineEnd) const {
  std::lock_guard lock(textMutex());
  PangoLayout* layout = impl_->layout;
  const char* text = pango_layout_get_text(layout);
  const char* last = atLineEnd && index > 0 ? g_utf8_find_prev_char(text, text + index) : nullptr;
  PangoRectangle strong;
  if (!last) {
    pango_layout_get_cursor_pos(layout, static_cast<int>(index), &strong, nullptr);
    return {strong.x / double(PANGO_SCALE), strong.y / double(PANGO_SCALE), 0,
            strong.height / double(PANGO_SCALE)};
  }
  // After the line's last character: on its line, at its far edge.
  const int before = static_cast<int>(last - text);
  pango_layout_get_cursor_pos(layout, before, &strong, nullptr);
  PangoRectangle box;
  pango_layout_index_to_pos(layout, before, &box);
  const int x = box.width >= 0 ? box.x + box.width : box.x;
  return {x / double(PANGO_SCALE), strong.y / double(PANGO_SCALE), 0,
          strong.height / double(PANGO_SCALE)};
}

size_t TextLayout::caretIndexAtPoint(Point point) const {
  std::lock_guard lock(textMutex());
  PangoLayout* layout = impl_->layout;
  int index = 0, trailing = 0;
  pango_layout_xy_to_index(layout, static_cast<int>(std::lround(point.x * PANGO_SCALE)),
                           static_cast<int>(std::lround(point.y * PANGO_SCALE)), &index, &trailing);
  // The trailing characters (the far half of the one hit) put the caret
  // after them.
  const char* text = pango_layout_get_text(layout);
  const char* at = text + index;
  for (; trailing > 0 && *at; --trailing) at = g_utf8_next_char(at);
  return static_cast<size_t>(at - text);
}

size_t TextLayout::characterIndexAtPoint(Point point) const {
  std::lock_guard lock(textMutex());
  int index = 0, trailing = 0;
  pango_layout_xy_to_index(impl_->layout, static_cast<int>(std::lround(point.x * PANGO_SCALE)),
                           static_cast<int>(std::lround(point.y * PANGO_SCALE)), &index, &trailing);
  return static_cast<size_t>(index);
}

Size TextLayout::size() const {
  std::lock_guard lock(textMutex());
  PangoLayout* layout = impl_->layout;
  if (pango_layout_get_character_count(layout) == 0) return {0, 0};
  PangoLayoutIter* iter = pango_layout_get_iter(layout);
  double width = 0, height = 0;
  int index = 0;
  do {
    if (index++ >= impl_->visibleLines) break;
    PangoRectangle logical;
    pango_layout_iter_get_line_extents(iter, nullptr, &logical);
    width = std::max(width, logical.width / double(PANGO_SCALE));
    height = (logical.y + logical.height) / double(PANGO_SCALE);
  } while (pango_layout_iter_next_line(iter));
  pango_layout_iter_free(iter);
  return {width, height};
}

namespace {

thread_local TextDrawingWatcher* textWatcher = nullptr;

// The ink of the layout drawn at origin, within the clip, in device pixels.
Rect deviceInkOf(cairo_t* cr, PangoLayout* layout, Point origin) {
  PangoRectangle ink;
  pango_layout_get_extents(layout, &ink, nullptr);
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  const Rect inUser =
      Rect(origin.x + ink.x / double(PANGO_SCALE), origin.y + ink.y / double(PANGO_SCALE),
           ink.width / double(PANGO_SCALE), ink.height / double(PANGO_SCALE))
          .intersection({x0, y0, x1 - x0, y1 - y0});
  if (inUser.isEmpty()) return {};
  double xs[4] = {inUser.minX(), inUser.maxX(), inUser.minX(), inUser.maxX()};
  double ys[4] = {inUser.minY(), inUser.minY(), inUser.maxY(), inUser.maxY()};
  for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
  const auto [left, right] = std::minmax({xs[0], xs[1], xs[2], xs[3]});
  const auto [top, bottom] = std::minmax({ys[0], ys[1], ys[2], ys[3]});
  return {left, top, right - left, bottom - top};
}

// Whether the layout's font, at the scale `cr` draws at, is within what
// FreeType makes (font.h).
bool drawable(cairo_t* cr, PangoLayout* layout) {
  const PangoFontDescription* font = pango_layout_get_font_description(layout);
  if (!font) return true;
  double xx = 1, xy = 0, yx = 0, yy = 1;
  cairo_user_to_device_distance(cr, &xx, &xy);
  cairo_user_to_device_distance(cr, &yx, &yy);
  const double scale = std::max(std::hypot(xx, xy), std::hypot(yx, yy));
  const double pixels = pango_font_description_get_size(font) / double(PANGO_SCALE) * scale;
  return std::isfinite(pixels) && pixels <= kMaxDrawnFontPixels;
}

}  // namespace

TextDrawingWatcher::TextDrawingWatcher() : previous_(textWatcher) {
  textWatcher = this;
}

TextDrawingWatcher::~TextDrawingWatcher() {
  textWatcher = previous_;
}

bool TextDrawingWatcher::watching() {
  return textWatcher != nullptr;
}

void TextLayout::draw(cairo_t* cr, Point origin, const Color& color) const {
  std::lock_guard lock(textMutex());
  const Size box = size();
  cairo_save(cr);
  // Lines past the limit are cut off (the truncating modes have already
  // ellipsised the last visible one).
  const double clipWidth = impl_->width > 0 ? impl_->width : box.width;
  cairo_rectangle(cr, origin.x - 1, origin.y, clipWidth + 2, box.height + 1);
  cairo_clip(cr);
  if (textWatcher && !color.isClear()) {
    const Rect ink = deviceInkOf(cr, impl_->layout, origin);
    const PangoFontDescription* font = pango_layout_get_font_description(impl_->layout);
    double across = 0, down = 1;
    cairo_user_to_device_distance(cr, &across, &down);
    const double size = font ? pango_font_description_get_size(font) / double(PANGO_SCALE) *
                                   std::hypot(across, down)
                             : 0;
    if (!ink.isEmpty())
      textWatcher->textDrawn({pango_layout_get_text(impl_->layout), ink, size, color});
  }
  if (drawable(cr, impl_->layout)) {
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    cairo_move_to(cr, origin.x, origin.y);
    pango_cairo_show_layout(cr, impl_->layout);
  }
  cairo_restore(cr);
}

Size measureText(std::string_view text, const Font& font, double maxWidth, int lines,
                 LineBreakMode mode) {
  if (text.empty()) return {0, 0};
  TextLayout layout(text, font, maxWidth, lines, mode, TextAlignment::Left);
  const Size s = layout.size();
  return {ceilPoints(s.width), ceilPoints(s.height)};
}

}  // namespace platform::ui

// The leak check's rules for the libraries' own tables, in every program
// that measures or draws text.
#include "platform/foundation/library_leak_rules.h"
