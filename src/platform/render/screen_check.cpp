#include "platform/render/screen_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "platform/render/renderer.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"

namespace platform::render {

using ui::Color;
using ui::Point;
using ui::Rect;
using ui::View;
using ui::ViewPtr;

namespace {

// Pictures of the screen are compared at two pixels per point, so that the
// strokes of small glyphs reach their full colour somewhere.
constexpr double kScale = 2;
constexpr double kMinimumContrast = 3;
constexpr double kMinimumTouchSide = ui::NavigationBar::kMinimumTouchSide;
// A pixel counts as changed by a text when a channel moved by more than this.
constexpr double kChangeThreshold = 0.04;
// Less than this share of a text's glyphs showing on screen: covered.
constexpr double kShownShare = 0.95;

double channelLuminance(double c) {
  return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(const Color& c) {
  return 0.2126 * channelLuminance(c.red) + 0.7152 * channelLuminance(c.green) +
         0.0722 * channelLuminance(c.blue);
}

// A pixel of a picture as drawn over black (screen pictures are opaque).
Color opaquePixel(const ui::Image& image, int x, int y) {
  const Color c = image.pixelAt(x, y);
  return {c.red * c.alpha, c.green * c.alpha, c.blue * c.alpha, 1};
}

double channelChange(const Color& a, const Color& b) {
  return std::max({std::abs(a.red - b.red), std::abs(a.green - b.green), std::abs(a.blue - b.blue),
                   std::abs(a.alpha - b.alpha)});
}

std::string shortText(const std::string& text) {
  // At most 24 characters, cut between UTF-8 sequences.
  size_t chars = 0, i = 0;
  while (i < text.size() && chars < 24) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xc0) == 0x80) ++i;
    ++chars;
  }
  return i < text.size() ? text.substr(0, i) + "…" : text;
}

std::string screenNameOf(const View& view) {
  for (const View* v = &view; v; v = v->superviewPtr()) {
    ui::ViewController* controller = v->viewControllerPtr();
    if (!controller) continue;
    if (auto* nav = dynamic_cast<ui::NavigationController*>(controller))
      if (auto top = nav->topViewController()) return ui::readableTypeName(typeid(*top));
    return ui::readableTypeName(typeid(*controller));
  }
  return "(no screen)";
}

std::string viewNameOf(const View& view) {
  if (!view.outletName().empty()) return view.outletName();
  if (auto* button = dynamic_cast<const ui::Button*>(view.superviewPtr());
      button && !button->outletName().empty() && dynamic_cast<const ui::Label*>(&view))
    return button->outletName();
  if (auto text = view.displayedText(); !text.empty()) return "\"" + shortText(text) + "\"";
  if (auto* field = dynamic_cast<const ui::TextField*>(&view);
      field && !field->placeholder().empty())
    return "\"" + shortText(field->placeholder()) + "\"";
  return view.className();
}

std::string points(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

// The view's rectangle in screen points (views are moved, not turned).
Rect onScreen(const View& view, const Rect& rect) {
  Rect r = view.convertRect(rect, nullptr);
  if (ui::Window* window = view.windowPtr()) {
    const Point origin = window->frame().origin;
    r = r.offsetBy(origin.x, origin.y);
  }
  return r;
}

// Where the view can be seen: its bounds within every clipping ancestor and
// the screen; clipper names the ancestor that cuts most.
Rect visiblePart(const View& view, const View** clipper = nullptr) {
  Rect visible = onScreen(view, view.bounds());
  for (const View* a = view.superviewPtr(); a; a = a->superviewPtr()) {
    if (!a->clipsToBounds()) continue;
    const Rect inside = visible.intersection(onScreen(*a, a->bounds()));
    if (clipper &&
        inside.size.width * inside.size.height < visible.size.width * visible.size.height - 0.5)
      *clipper = a;
    visible = inside;
  }
  return visible.intersection(ui::Screen::main().bounds());
}

bool takesTouchesUpTheTree(const View& view) {
  for (const View* v = &view; v; v = v->superviewPtr())
    if (!v->isUserInteractionEnabled()) return false;
  return true;
}

bool isShown(const View& view) {
  return !view.isHidden() && view.alpha() >= 0.01;
}

// The view's shown subviews, all the way down; a hidden view and what it
// holds are not on the screen.
void collectShown(View& view, std::vector<ViewPtr>& out) {
  if (!isShown(view)) return;
  for (auto& sub : view.subviews()) {
    if (!isShown(*sub)) continue;
    out.push_back(sub);
    collectShown(*sub, out);
  }
}

// The rectangle the label's text takes in its bounds, as its drawing sets it.
Rect labelTextRect(const ui::Label& label) {
  const Rect b = label.bounds();
  const ui::Font font = label.fittedFont(b.size);
  const ui::Size s =
      ui::measureText(label.text(), font, b.width(), label.numberOfLines(), label.lineBreakMode());
  const double w = std::min(s.width, b.width()), h = std::min(s.height, b.height());
  double x = b.x();
  if (label.textAlignment() == ui::TextAlignment::Center) x += (b.width() - w) / 2;
  if (label.textAlignment() == ui::TextAlignment::Right) x += b.width() - w;
  return {x, b.y() + (b.height() - h) / 2, w, h};
}

// Why the label's own frame cuts its text short, if it does.
std::optional<std::string> ownFrameCut(const ui::Label& label) {
  const Rect b = label.bounds();
  if (b.isEmpty()) return "it has no room (" + points(b.width()) + " × " + points(b.height()) + ")";
  const ui::Font font = label.fittedFont(b.size);
  const int lines = label.numberOfLines();
  if (lines == 1) {
    const double needed = ui::measureText(label.text(), font).width;
    if (needed > b.width() + 1)
      return "needs " + points(needed) + " points of width, has " + points(b.width());
    return std::nullopt;
  }
  const auto wrap = label.lineBreakMode() == ui::LineBreakMode::CharWrap
                        ? ui::LineBreakMode::CharWrap
                        : ui::LineBreakMode::WordWrap;
  const ui::Size all = ui::measureText(label.text(), font, b.width(), 0, wrap);
  const ui::Size allowed = ui::measureText(label.text(), font, b.width(), lines, wrap);
  if (all.height > allowed.height + 1)
    return "needs more than its " + std::to_string(lines) + " lines";
  if (all.height > b.height() + 2)
    return "needs " + points(all.height) + " points of height, has " + points(b.height());
  return std::nullopt;
}

Color textColourOf(const View& view) {
  if (auto* label = dynamic_cast<const ui::Label*>(&view)) return label->textColor();
  if (auto* field = dynamic_cast<const ui::TextField*>(&view))
    return field->text().empty() ? field->placeholderColor() : field->textColor();
  return {};
}

std::string hexOf(const Color& c) {
  char text[16];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", static_cast<int>(std::lround(c.red * 255)),
                static_cast<int>(std::lround(c.green * 255)),
                static_cast<int>(std::lround(c.blue * 255)));
  return text;
}

// Clears the colours a view's text is drawn in, and puts them back.
class TextColours {
 public:
  explicit TextColours(View& view) : view_(view) {}
  void clear() {
    if (auto* label = dynamic_cast<ui::Label*>(&view_)) {
      colour_ = label->textColor();
      highlighted_ = label->highlightedTextColor();
      shadow_ = label->shadowColor();
      label->setTextColor(Color::clearColor());
      label->setHighlightedTextColor(std::nullopt);
      label->setShadowColor(std::nullopt);
    } else if (auto* field = dynamic_cast<ui::TextField*>(&view_)) {
      colour_ = field->textColor();
      placeholder_ = field->placeholderColor();
      field->setTextColor(Color::clearColor());
      field->setPlaceholderColor(Color::clearColor());
    }
  }
  // Draws the text in one colour (what shows of it, whatever its colour).
  void paint(const Color& colour) {
    if (auto* label = dynamic_cast<ui::Label*>(&view_)) {
      label->setTextColor(colour);
    } else if (auto* field = dynamic_cast<ui::TextField*>(&view_)) {
      field->setTextColor(colour);
      field->setPlaceholderColor(colour);
    }
  }
  void restore() {
    if (auto* label = dynamic_cast<ui::Label*>(&view_)) {
      label->setTextColor(colour_);
      label->setHighlightedTextColor(highlighted_);
      label->setShadowColor(shadow_);
    } else if (auto* field = dynamic_cast<ui::TextField*>(&view_)) {
      field->setTextColor(colour_);
      field->setPlaceholderColor(placeholder_);
    }
  }

 private:
  View& view_;
  Color colour_;
  std::optional<Color> highlighted_, shadow_, placeholder_;
};

// The screen's pixels within region (in points, on half points).
std::shared_ptr<ui::Image> drawRegion(const Rect& region) {
  return ui::Image::draw(region.size, kScale, [&](ui::GraphicsContext& g) {
    g.translate(-region.x(), -region.y());
    drawScreen(g);
  });
}

// The view alone, where it lies on the screen, within region.
std::shared_ptr<ui::Image> drawAlone(View& view, const Rect& region) {
  const View* parent = view.superviewPtr();
  return ui::Image::draw(region.size, kScale, [&](ui::GraphicsContext& g) {
    g.translate(-region.x(), -region.y());
    const Rect origin = onScreen(*parent, {0, 0, 0, 0});
    g.translate(origin.x(), origin.y());
    drawTree(g, view);
  });
}

Rect onHalfPoints(const Rect& r) {
  const double x0 = std::floor(r.minX() * kScale) / kScale;
  const double y0 = std::floor(r.minY() * kScale) / kScale;
  const double x1 = std::ceil(r.maxX() * kScale) / kScale;
  const double y1 = std::ceil(r.maxY() * kScale) / kScale;
  return {x0, y0, x1 - x0, y1 - y0};
}

struct TextItem {
  ViewPtr view;
  std::vector<int64_t> glyphPixels;  // screen pixels (y * width + x) the text changes
  Rect ink;                          // their bounds, in points
  bool reported = false;
};

class Checker {
 public:
  explicit Checker(const ScreenAllowances& allowed)
      : allowed_(allowed.findings), colours_(allowed.colours) {}

  std::vector<ScreenFinding> run() {
    auto& app = ui::Application::shared();
    app.layoutIfNeeded();
    screen_ = ui::Screen::main().bounds();
    screenPixelsWide_ = static_cast<int64_t>(std::ceil(screen_.width() * kScale)) + 1;
    std::vector<ViewPtr> shown;
    for (auto& window : app.windows()) collectShown(*window, shown);
    for (size_t i = 0; i < shown.size(); ++i) {
      const View& v = *shown[i];
      order_[&v] = i;
      const bool fills =
          v.backgroundColor().alpha >= 0.3 ||
          (dynamic_cast<const ui::ImageView*>(&v) && static_cast<const ui::ImageView&>(v).image());
      if (fills && isCover(v)) covers_.emplace_back(i, &v);
    }
    for (auto& view : shown) {
      if (auto* label = dynamic_cast<ui::Label*>(view.get()); label && !label->text().empty())
        checkLabel(view, *label);
      else if (auto* field = dynamic_cast<ui::TextField*>(view.get()))
        checkField(view, *field);
    }
    checkOverlaps();
    for (auto& view : shown) {
      if (auto* control = dynamic_cast<ui::Control*>(view.get())) checkControl(view, *control);
      if (auto* bar = dynamic_cast<ui::NavigationBar*>(view.get())) checkBar(*bar);
    }
    return std::move(findings_);
  }

 private:
  void add(ScreenFault fault, const ViewPtr& view, std::string detail, ViewPtr other = nullptr) {
    ScreenFinding f{fault, screenNameOf(*view), viewNameOf(*view), std::move(detail),
                    view,  std::move(other)};
    if (!isAllowed(f, allowed_)) findings_.push_back(std::move(f));
  }

  // Whether a view that covers the whole screen and fills it (a screen laid
  // over another, an alert's dimming) is drawn in front of the view: then
  // the view is not on the screen shown.
  bool isUnderCover(const View& view, const Rect&) const {
    const auto at = order_.find(&view);
    if (at == order_.end()) return false;
    return std::any_of(covers_.begin(), covers_.end(), [&](const auto& cover) {
      return cover.first > at->second && !view.isDescendantOf(cover.second);
    });
  }

  void checkLabel(const ViewPtr& view, ui::Label& label) {
    const Rect visible = visiblePart(label);
    if (visible.isEmpty()) return;  // scrolled away or off the screen
    if (isUnderCover(label, visible)) return;
    if (auto cut = ownFrameCut(label)) {
      add(ScreenFault::TextCut, view, "its text " + *cut);
      if (label.bounds().isEmpty()) return;
    }
    const View* clipper = nullptr;
    const Rect text = onScreen(label, labelTextRect(label));
    const Rect shownText = text.intersection(visiblePart(label, &clipper));
    bool cutByOthers = false;
    if (shownText.width() < text.width() - 1 || shownText.height() < text.height() - 1) {
      cutByOthers = true;
      if (!canScrollIntoView(clipper, label, labelTextRect(label)))
        add(ScreenFault::TextCut, view,
            std::string("its text is cut by ") +
                (clipper ? "the bounds of " + clipper->className() : "the screen's edge"));
    }
    checkPixels(view, text.intersection(screen_), cutByOthers);
  }

  // Whether the scroll view that cuts the text can scroll it into sight: it
  // lies within the scroll view's content.
  static bool canScrollIntoView(const View* clipper, const View& view, const Rect& rect) {
    auto* scroll = dynamic_cast<const ui::ScrollView*>(clipper);
    if (!scroll) return false;
    const Rect inContent = view.convertRect(rect, scroll);
    const ui::EdgeInsets inset = scroll->contentInset();
    const ui::Size content = scroll->contentSize();
    const Rect reachable{
        -inset.left, -inset.top,
        std::max(content.width, scroll->bounds().width()) + inset.left + inset.right,
        std::max(content.height, scroll->bounds().height()) + inset.top + inset.bottom};
    return reachable.insetBy(-1, -1).contains(inContent);
  }

  void checkField(const ViewPtr& view, ui::TextField& field) {
    if (field.text().empty() && field.placeholder().empty()) return;
    const Rect visible = visiblePart(field);
    if (visible.isEmpty() || isUnderCover(field, visible)) return;
    const Rect inner = field.text().empty() ? field.placeholderRectForBounds(field.bounds())
                                            : field.textRectForBounds(field.bounds());
    checkPixels(view, onScreen(field, inner).intersection(visible), false);
  }

  // Contrast, and how much of the text shows, from the screen drawn with and
  // without the text's colours, against the view drawn alone.
  void checkPixels(const ViewPtr& view, const Rect& area, bool cut) {
    if (area.isEmpty()) return;
    const Rect region = onHalfPoints(area.insetBy(-1, -1).intersection(screen_));
    if (region.isEmpty()) return;
    TextColours colours(*view);
    auto with = drawRegion(region);
    colours.clear();
    auto without = drawRegion(region);
    // The text's glyphs, from the view drawn alone in black and in white.
    colours.paint(Color::blackColor());
    auto alone = view->superviewPtr() ? drawAlone(*view, region) : nullptr;
    colours.paint(Color::whiteColor());
    auto aloneWithout = view->superviewPtr() ? drawAlone(*view, region) : nullptr;
    colours.restore();
    if (!with || !without) return;

    TextItem item{view, {}, {}};
    double best = 1;
    int onScreenCount = 0, aloneCount = 0;
    const int w = with->pixelWidth(), h = with->pixelHeight();
    const int64_t left = std::llround(region.x() * kScale), top = std::llround(region.y() * kScale);
    int minX = w, minY = h, maxX = -1, maxY = -1;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (alone && aloneWithout &&
            channelChange(opaquePixel(*alone, x, y), opaquePixel(*aloneWithout, x, y)) >
                kChangeThreshold)
          ++aloneCount;
        const Color a = opaquePixel(*with, x, y), b = opaquePixel(*without, x, y);
        if (channelChange(a, b) <= kChangeThreshold) continue;
        ++onScreenCount;
        best = std::max(best, contrastRatio(a, b));
        item.glyphPixels.push_back((top + y) * screenPixelsWide_ + left + x);
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
    }
    // How much of the text shows at all: drawn black and drawn white.
    int shownCount = onScreenCount;
    if (onScreenCount < kShownShare * aloneCount) {
      colours.clear();
      colours.paint(Color::blackColor());
      auto black = drawRegion(region);
      colours.paint(Color::whiteColor());
      auto white = drawRegion(region);
      colours.restore();
      shownCount = 0;
      for (int y = 0; black && white && y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (channelChange(opaquePixel(*black, x, y), opaquePixel(*white, x, y)) >
              kChangeThreshold)
            ++shownCount;
    }
    char ratio[32];
    std::snprintf(ratio, sizeof ratio, "%.1f:1", best);
    // A window in front (the keyboard, an alert) may hide it: as meant.
    const ViewPtr front = ui::Application::shared().hitTest(area.center());
    if (front && front->windowPtr() != view->windowPtr() && shownCount < kShownShare * aloneCount)
      return;
    if (!cut && aloneCount > 0 && shownCount < kShownShare * aloneCount) {
      add(ScreenFault::TextCovered, view,
          shownCount == 0 ? std::string("its text does not show: something lies over it")
                          : "only " + std::to_string(100 * shownCount / aloneCount) +
                                " % of its glyphs show: something lies over them");
    } else if (best < contrastFloor(*view) && (onScreenCount > 0 || (!cut && aloneCount > 0))) {
      // (A text that a scroll view cuts, none of whose glyphs show, is
      // scrolled away, not faint: it reads once scrolled into sight.)
      add(ScreenFault::LowContrast, view,
          std::string(ratio) + " against what lies behind it (3:1 at least; text " +
              hexOf(textColourOf(*view)) + ")");
    }
    if (onScreenCount == 0) return;
    item.ink = {region.x() + minX / kScale, region.y() + minY / kScale, (maxX - minX + 1) / kScale,
                (maxY - minY + 1) / kScale};
    texts_.push_back(std::move(item));
  }

  void checkOverlaps() {
    for (size_t i = 0; i < texts_.size(); ++i) {
      for (size_t j = i + 1; j < texts_.size(); ++j) {
        TextItem& a = texts_[i];
        TextItem& b = texts_[j];
        if (a.view->windowPtr() != b.view->windowPtr()) continue;
        if (a.view->isDescendantOf(b.view.get()) || b.view->isDescendantOf(a.view.get())) continue;
        const Rect both = a.ink.intersection(b.ink);
        if (both.isEmpty()) continue;
        // Glyph pixels of one next to (or on) glyph pixels of the other.
        std::unordered_set<int64_t> near;
        for (int64_t p : a.glyphPixels)
          for (int64_t dy : {-1, 0, 1})
            for (int64_t dx : {-1, 0, 1}) near.insert(p + dy * screenPixelsWide_ + dx);
        int touching = 0;
        for (int64_t p : b.glyphPixels) touching += near.count(p) ? 1 : 0;
        if (touching < 6) continue;
        add(ScreenFault::TextOverlap, a.view,
            "its text and " + viewNameOf(*b.view) + "'s are drawn over each other", b.view);
      }
    }
  }

  static bool isCover(const View& hit) {
    ui::Window* window = hit.windowPtr();
    if (!window) return false;
    const Rect r = onScreen(hit, hit.bounds());
    const Rect w = window->frame();
    return r.width() >= w.width() - 1 && r.height() >= 0.85 * w.height() &&
           r.intersection(w).width() >= w.width() - 1;
  }

  void checkControl(const ViewPtr& view, ui::Control& control) {
    if (!control.isEnabled() || !takesTouchesUpTheTree(control)) return;
    const Rect visible = visiblePart(control);
    if (visible.width() < 2 || visible.height() < 2) return;
    auto& app = ui::Application::shared();
    const Point probes[] = {visible.center(),
                            {visible.x() + visible.width() * 0.25, visible.midY()},
                            {visible.x() + visible.width() * 0.75, visible.midY()},
                            {visible.midX(), visible.y() + visible.height() * 0.25},
                            {visible.midX(), visible.y() + visible.height() * 0.75}};
    ViewPtr firstOther;
    for (const Point& p : probes) {
      ViewPtr hit = app.hitTest(p);
      if (hit && hit->isDescendantOf(&control)) return;
      if (!firstOther) firstOther = hit;
    }
    if (!firstOther || firstOther->windowPtr() != control.windowPtr()) return;
    if (control.isDescendantOf(firstOther.get()) || isCover(*firstOther)) return;
    add(ScreenFault::ControlHidden, view,
        "its touches go to " + viewNameOf(*firstOther) + " (" + screenNameOf(*firstOther) +
            ") lying over it",
        firstOther);
  }

  void checkBar(ui::NavigationBar& bar) {
    auto& app = ui::Application::shared();
    for (const ViewPtr& item : {bar.leftView(), bar.rightView()}) {
      if (!item || item->superviewPtr() != &bar || item->isHidden() || item->alpha() < 0.01 ||
          item->bounds().isEmpty() || !takesTouchesUpTheTree(*item))
        continue;
      const Rect frame = onScreen(*item, item->bounds());
      if (isUnderCover(*item, frame)) continue;
      const Point middle = frame.center();
      const double halfW = std::max(kMinimumTouchSide, frame.width()) / 2 - 1;
      const double halfH = std::max(kMinimumTouchSide, frame.height()) / 2 - 1;
      auto answers = [&](double dx, double dy) {
        const Point p{middle.x + dx, middle.y + dy};
        if (!screen_.contains(p)) return true;
        ViewPtr hit = app.hitTest(p);
        if (hit && hit->windowPtr() != item->windowPtr()) return true;
        return hit && hit->isDescendantOf(item.get());
      };
      bool small = false;
      for (double dx : {-halfW, 0.0, halfW})
        for (double dy : {-halfH, 0.0, halfH}) small = small || !answers(dx, dy);
      if (!small) continue;
      // How far it reaches from its middle, across and down.
      double reachX = 0, reachY = 0;
      while (reachX < halfW && answers(reachX + 1, 0) && answers(-reachX - 1, 0)) ++reachX;
      while (reachY < halfH && answers(0, reachY + 1) && answers(0, -reachY - 1)) ++reachY;
      add(ScreenFault::SmallTouchArea, item,
          "takes touches over about " + points(2 * reachX) + " × " + points(2 * reachY) +
              " points (44 × 44 at least)");
    }
  }

  // The contrast below which the view's text is reported.
  double contrastFloor(const View& view) const {
    const Color text = textColourOf(view);
    for (const AllowedColour& c : colours_)
      if (channelChange(c.text.withAlpha(1), text.withAlpha(1)) < 1.5 / 255) return c.atLeast;
    return kMinimumContrast;
  }

  std::span<const AllowedFinding> allowed_;
  std::span<const AllowedColour> colours_;
  std::vector<ScreenFinding> findings_;
  std::vector<TextItem> texts_;
  std::unordered_map<const View*, size_t> order_;       // drawing order
  std::vector<std::pair<size_t, const View*>> covers_;  // views that fill the screen
  Rect screen_;
  int64_t screenPixelsWide_ = 0;
};

}  // namespace

std::string_view faultName(ScreenFault fault) {
  switch (fault) {
    case ScreenFault::LowContrast:
      return "LowContrast";
    case ScreenFault::TextCut:
      return "TextCut";
    case ScreenFault::TextCovered:
      return "TextCovered";
    case ScreenFault::TextOverlap:
      return "TextOverlap";
    case ScreenFault::ControlHidden:
      return "ControlHidden";
    case ScreenFault::SmallTouchArea:
      return "SmallTouchArea";
  }
  return "?";
}

std::string describe(const ScreenFinding& finding) {
  return std::string(faultName(finding.fault)) + " " + finding.screen + " " + finding.view + ": " +
         finding.detail;
}

bool isAllowed(const ScreenFinding& finding, std::span<const AllowedFinding> allowed) {
  return std::any_of(allowed.begin(), allowed.end(), [&](const AllowedFinding& a) {
    return a.fault == finding.fault && a.screen == finding.screen && a.view == finding.view;
  });
}

double contrastRatio(const Color& a, const Color& b) {
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<ScreenFinding> checkScreen(std::span<const AllowedFinding> allowed) {
  return Checker(ScreenAllowances{allowed, {}}).run();
}

std::vector<ScreenFinding> checkScreen(const ScreenAllowances& allowances) {
  return Checker(allowances).run();
}

}  // namespace platform::render
