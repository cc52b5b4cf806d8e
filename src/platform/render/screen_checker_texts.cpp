// The screen check's pass over texts: labels, fields and text views; their
// contrast, size, cuts, what covers or crosses them, and texts printed over
// each other.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <unordered_set>

#include "platform/render/screen_checker.h"
#include "platform/render/screen_layers.h"
#include "platform/render/text_lines.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"

namespace platform::render::check {

using ui::Color;
using ui::Rect;
using ui::View;
using ui::ViewPtr;

namespace {

// A line through a text is at most this thick (in pixels at kScale).
constexpr int kThickestLine = 4;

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

// Whether the scroll view that cuts the text can scroll it into sight: it
// lies within the scroll view's content.
bool canScrollIntoView(const View* clipper, const View& view, const Rect& rect) {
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

Color textColourOf(const View& view) {
  if (auto* label = dynamic_cast<const ui::Label*>(&view)) return label->textColor();
  if (auto* field = dynamic_cast<const ui::TextField*>(&view))
    return field->text().empty() ? field->placeholderColor() : field->textColor();
  if (auto* text = dynamic_cast<const ui::TextView*>(&view)) return text->textColor();
  return {};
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
    } else if (auto* text = dynamic_cast<ui::TextView*>(&view_)) {
      colour_ = text->textColor();
      text->setTextColor(Color::clearColor());
    }
  }
  // Draws the text in one colour (what shows of it, whatever its colour).
  void paint(const Color& colour) {
    if (auto* label = dynamic_cast<ui::Label*>(&view_)) {
      label->setTextColor(colour);
    } else if (auto* field = dynamic_cast<ui::TextField*>(&view_)) {
      field->setTextColor(colour);
      field->setPlaceholderColor(colour);
    } else if (auto* text = dynamic_cast<ui::TextView*>(&view_)) {
      text->setTextColor(colour);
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
    } else if (auto* text = dynamic_cast<ui::TextView*>(&view_)) {
      text->setTextColor(colour_);
    }
  }

 private:
  View& view_;
  Color colour_;
  std::optional<Color> highlighted_, shadow_, placeholder_;
};

// The box (in screen points) of the pixels that differ between a and b,
// both drawn over region.
Rect changedBox(const Pixels& a, const Pixels& b, const Rect& region) {
  int minX = -1, minY = -1, maxX = -1, maxY = -1;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
      if (channelChange(a.at(x, y), b.at(x, y)) <= kChangeThreshold) continue;
      if (minX < 0 || x < minX) minX = x;
      if (minY < 0) minY = y;
      maxX = std::max(maxX, x), maxY = y;
    }
  if (minX < 0) return {};
  return {region.x() + minX / kScale, region.y() + minY / kScale, (maxX - minX + 1) / kScale,
          (maxY - minY + 1) / kScale};
}

int countChanged(const Pixels& a, const Pixels& b) {
  int count = 0;
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x)
      if (channelChange(a.at(x, y), b.at(x, y)) > kChangeThreshold) ++count;
  return count;
}

}  // namespace

void Checker::checkTexts() {
  for (auto& view : front_) {
    if (auto* label = dynamic_cast<ui::Label*>(view.get()); label && !label->text().empty())
      checkLabel(view, *label);
    else if (auto* field = dynamic_cast<ui::TextField*>(view.get()))
      checkField(view, *field);
    else if (auto* text = dynamic_cast<ui::TextView*>(view.get()); text && !text->text().empty())
      checkTextView(view, *text);
    else if (auto* picker = dynamic_cast<ui::PickerView*>(view.get()))
      checkPickerRows(view, *picker);
  }
  checkOverlaps();
  checkListRows();
}

void Checker::checkLabel(const ViewPtr& view, ui::Label& label) {
  const Rect visible = visiblePart(label);
  if (visible.isEmpty()) return;  // scrolled away or off the screen
  if (auto cut = ownFrameCut(label)) {
    add(ScreenFault::TextCut, view, "its text " + *cut);
    if (label.bounds().isEmpty()) return;
  }
  checkTextSize(view, label.fittedFont(label.bounds().size).pointSize());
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
  checkGlyphs(view, text.intersection(screenBounds_), cutByOthers);
}

// A wheel's rows as it draws them: each whole, within the wheel and in
// sight, not cut by an ancestor's bounds or the screen's edge.
void Checker::checkPickerRows(const ViewPtr& view, ui::PickerView& picker) {
  const View* clipper = nullptr;
  const Rect visible = visiblePart(picker, &clipper);
  if (visible.isEmpty()) return;
  for (const auto& row : picker.shownRows()) {
    if (row.title.empty()) continue;
    const Rect at = onScreen(picker, row.frame);
    const Rect shown = at.intersection(visible);
    if (shown.width() >= at.width() - 1 && shown.height() >= at.height() - 1) continue;
    const bool ownEdge = !picker.bounds().contains(row.frame);
    add(ScreenFault::TextCut, view,
        "its row \"" + row.title + "\" is cut by " +
            (ownEdge   ? std::string("the wheel's edge")
             : clipper ? "the bounds of " + clipper->className()
                       : std::string("the screen's edge")));
    return;  // one finding a wheel
  }
}

void Checker::checkField(const ViewPtr& view, ui::TextField& field) {
  if (field.text().empty() && field.placeholder().empty()) return;
  const Rect visible = visiblePart(field);
  if (visible.isEmpty()) return;
  checkTextSize(view, field.font().pointSize());
  const Rect inner = field.text().empty() ? field.placeholderRectForBounds(field.bounds())
                                          : field.textRectForBounds(field.bounds());
  checkGlyphs(view, onScreen(field, inner).intersection(visible), false);
}

void Checker::checkTextView(const ViewPtr& view, ui::TextView& textView) {
  const Rect visible = visiblePart(textView);
  if (visible.isEmpty()) return;
  checkTextSize(view, textView.font().pointSize());
  const ui::EdgeInsets inset = textView.textContainerInset();
  const Rect box{inset.left, inset.top,
                 std::max(0.0, textView.bounds().width() - inset.left - inset.right),
                 textView.contentSize().height};
  checkGlyphs(view, onScreen(textView, box).intersection(visible), false);
}

void Checker::checkTextSize(const ViewPtr& view, double size) {
  if (size <= 0 || size >= kSmallestText - 0.05) return;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", size);
  add(ScreenFault::SmallText, view,
      std::string("its text is drawn at ") + text + " points (" + points(kSmallestText) +
          " at least)");
}

// Contrast, and how much of the text shows, from the screen drawn with and
// without the text's colours, against the view drawn alone.
void Checker::checkGlyphs(const ViewPtr& view, const Rect& area, bool cut) {
  if (area.isEmpty()) return;
  const Rect region = onHalfPoints(area.insetBy(-1, -1).intersection(screenBounds_));
  if (region.isEmpty()) return;
  TextColours colours(*view);
  const Pixels with = shownPart(region);
  colours.clear();
  const Pixels without = drawRegion(region);
  // The text's glyphs, from the view drawn alone in black and in white.
  colours.paint(Color::blackColor());
  const Pixels alone = drawAlone(*view, region);
  colours.paint(Color::whiteColor());
  const Pixels aloneWithout = drawAlone(*view, region);
  colours.restore();
  if (with.empty() || without.empty()) return;

  TextItem item{view, {}, {}};
  double best = 1;
  const int w = std::min(with.width(), without.width());
  const int h = std::min(with.height(), without.height());
  const int aloneCount = alone.empty() ? 0 : countChanged(alone, aloneWithout);
  const Rect aloneInk = alone.empty() ? Rect() : changedBox(alone, aloneWithout, region);
  const int64_t left = std::llround(region.x() * kScale), top = std::llround(region.y() * kScale);
  int minX = w, minY = h, maxX = -1, maxY = -1;
  std::vector<bool> glyph(static_cast<size_t>(w) * h, false);
  bool anyGlyph = false;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Color a = with.at(x, y), b = without.at(x, y);
      if (channelChange(a, b) <= kChangeThreshold) continue;
      glyph[static_cast<size_t>(y) * w + x] = true;
      anyGlyph = true;
      best = std::max(best, contrastRatio(a, b));
      item.glyphPixels.push_back((top + y) * screenPixelsWide_ + left + x);
      minX = std::min(minX, x), maxX = std::max(maxX, x);
      minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
  }
  const int onScreenCount = static_cast<int>(item.glyphPixels.size());
  // How much of the text shows at all: drawn black and drawn white.
  int shownCount = onScreenCount;
  if (onScreenCount < kShownShare * aloneCount) {
    colours.clear();
    colours.paint(Color::blackColor());
    const Pixels black = drawRegion(region);
    colours.paint(Color::whiteColor());
    const Pixels white = drawRegion(region);
    colours.restore();
    shownCount = countChanged(black, white);
  }
  // A line through the text (which, in front of it, also hides a strip of
  // its glyphs) is what is wrong with it.
  std::optional<LineThrough> line;
  if (onScreenCount > 0)
    line = lineThroughText(
        without, {double(minX), double(minY), double(maxX - minX + 1), double(maxY - minY + 1)},
        kThickestLine);
  const bool hidden = aloneCount > 0 && shownCount < kShownShare * aloneCount;
  // A window in front (the keyboard, an alert) may hide it: as meant.
  const ViewPtr front = ui::Application::shared().hitTest(area.center());
  if (hidden && front && front->windowPtr() != view->windowPtr()) return;
  if (line) {
    add(ScreenFault::LineThroughText, view,
        std::string("a line ") + points(std::max(1.0, line->thickness / kScale)) + " point" +
            (line->thickness > kScale ? "s" : "") + " thick runs " +
            (line->across ? "across" : "down through") + " its text");
  } else if (hidden && !cut && !isScrolledOutOfSight(*view, area)) {
    add(ScreenFault::TextCovered, view,
        shownCount == 0 ? std::string("its text does not show: something lies over it")
                        : "only " + std::to_string(100 * shownCount / aloneCount) +
                              " % of its glyphs show: something lies over them");
  } else if (const ViewPtr over = hidden || cut ? nullptr : controlOverText(*view, aloneInk);
             over && !isScrolledOutOfSight(*view, aloneInk)) {
    // However little of it hides, a text that runs under a button (a typed
    // name under the button beside its field) is cut where it is read.
    add(ScreenFault::TextCovered, view,
        "its text runs under " + viewNameOf(*over) + ", which lies over " +
            points(visiblePart(*over).intersection(aloneInk).width()) + " points of it",
        over);
  } else if (!hidden && (onScreenCount > 0 || (!cut && aloneCount > 0))) {
    // (A text that a scroll view cuts, none of whose glyphs show, is
    // scrolled away, not faint: it reads once scrolled into sight.)
    const Color colour = textColourOf(*view);
    const Color ground = commonestColour(
        without, [&](int x, int y) { return !anyGlyph || glyph[static_cast<size_t>(y) * w + x]; });
    ColourAllowance allowedBy;
    const double floor = floorFor(colour, ground, true, &allowedBy);
    if (best < kMinimumContrast)
      add(ScreenFault::LowContrast, view,
          ratioText(best) + " against what lies behind it (" + ratioText(floor) +
              " at least; text " + hexOf(colour) + " on " + hexOf(ground) + ")",
          nullptr, best >= floor ? allowedBy : ColourAllowance{});
  }
  if (onScreenCount == 0) return;
  item.ink = {region.x() + minX / kScale, region.y() + minY / kScale, (maxX - minX + 1) / kScale,
              (maxY - minY + 1) / kScale};
  texts_.push_back(std::move(item));
}

ViewPtr Checker::controlOverText(const View& view, const Rect& ink) const {
  if (ink.isEmpty()) return nullptr;
  const auto& all = shown_.all();
  for (size_t i = shown_.orderOf(view) + 1; i < all.size(); ++i) {
    const View& over = *all[i];
    if (!dynamic_cast<const ui::Control*>(&over) || over.windowPtr() != view.windowPtr() ||
        view.isDescendantOf(&over) || over.isDescendantOf(&view))
      continue;
    const Rect under = visiblePart(over).intersection(ink);
    if (under.width() < 1 || under.height() < 1) continue;
    // A clear control laid over a row to take its taps, or a field beside
    // its words, draws nothing there.
    const Rect region = onHalfPoints(under);
    if (countChanged(shownPart(region), drawWithout(*all[i], region)) > 0) return all[i];
  }
  return nullptr;
}

bool Checker::isScrolledOutOfSight(const View& view, const Rect& text) const {
  const ui::ScrollView* scroll = nullptr;
  for (const View* a = view.superviewPtr(); a && !scroll; a = a->superviewPtr())
    scroll = dynamic_cast<const ui::ScrollView*>(a);
  if (!scroll) return false;
  const Rect list = visiblePart(*scroll);
  double top = list.minY(), bottom = list.maxY();
  bool found = false;
  const auto& all = shown_.all();
  for (size_t i = shown_.orderOf(view) + 1; i < all.size(); ++i) {
    const View& over = *all[i];
    if (over.isDescendantOf(scroll) || view.isDescendantOf(&over)) continue;
    if (!fillsItsArea(over) && !dynamic_cast<const ui::NavigationBar*>(&over)) continue;
    const Rect part = visiblePart(over);
    if (part.intersection(text).isEmpty()) continue;
    found = true;
    // A bar across the list's top or bottom (a navigation bar, a tab strip
    // over its first rows, a panel fixed at its foot with its buttons),
    // judged whole: a button of the panel lies where the panel does.
    // Anything else lying over the text hides it wherever it scrolls.
    const View* bar = &over;
    while (bar->superviewPtr() && !scroll->isDescendantOf(bar->superviewPtr()))
      bar = bar->superviewPtr();
    const Rect whole = visiblePart(*bar).unionWith(part);
    const bool across = whole.intersection(list).width() >= 0.9 * list.width();
    if (across && whole.midY() < list.minY() + list.height() / 3)
      top = std::max(top, whole.maxY());
    else if (across && whole.midY() > list.maxY() - list.height() / 3)
      bottom = std::min(bottom, whole.minY());
    else
      return false;
  }
  return found && bottom > top &&
         canScrollIntoSight(view, onScreen(view, view.bounds()).intersection(text),
                            {list.x(), top, list.width(), bottom - top});
}

void Checker::checkOverlaps() {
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
      // The one drawn over reads as covered too; the other text is what
      // covers it.
      drop(ScreenFault::TextCovered, *a.view);
      drop(ScreenFault::TextCovered, *b.view);
      add(ScreenFault::TextOverlap, a.view,
          "its text and " + viewNameOf(*b.view) + "'s are drawn over each other", b.view);
    }
  }
}

// A text of a list that no row holds (a footer, a header) printed across
// one of its rows.
void Checker::checkListRows() {
  for (const TextItem& item : texts_) {
    const ui::TableView* table = nullptr;
    bool inRow = false, opaque = false;
    for (const View* a = item.view.get(); a && !table; a = a->superviewPtr()) {
      if ((table = dynamic_cast<const ui::TableView*>(a))) break;
      inRow = inRow || dynamic_cast<const ui::TableViewCell*>(a);
      // One that hides what lies behind it (a section title over the rows
      // it stays above) covers the row rather than printing across it.
      opaque = opaque || a->backgroundColor().alpha >= 0.9;
    }
    if (!table || inRow || opaque) continue;
    for (const auto& sub : table->subviews()) {
      if (!dynamic_cast<const ui::TableViewCell*>(sub.get()) || !shown_.isInFront(*sub)) continue;
      if (visiblePart(*sub).insetBy(0, 1).intersection(item.ink).isEmpty()) continue;
      ViewPtr rowText;
      for (const TextItem& other : texts_)
        if (!rowText && other.view->isDescendantOf(sub.get())) rowText = other.view;
      add(ScreenFault::TextOverlap, item.view,
          "its text is printed across a row of its list" +
              (rowText ? " (" + viewNameOf(*rowText) + ")" : std::string()),
          rowText ? rowText : sub);
      break;
    }
  }
}

}  // namespace platform::render::check
