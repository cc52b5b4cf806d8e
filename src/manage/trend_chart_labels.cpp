#include "manage/trend_chart_labels.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"

namespace {

using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::Size;

constexpr double kSizes[] = {20, 17, 14, 12};
constexpr double kGap = 2;           // between a label and its neighbours
constexpr double kPointClear = 12;   // between a value and its point
constexpr double kNearClear = 4;     // the smaller offset, when the usual one finds no room
constexpr double kMarkerReach = 8;   // a marker's radius
constexpr double kScanStep = 4;      // the last resort walks out from the point in steps of this
constexpr double kEdgeClear = 4;     // between a label and the chart's left or right edge
constexpr double kRowStep = 6;       // the rows above a point, this far apart
constexpr double kHighestRise = 30;  // how far above its nearest row a value may rise
constexpr double kNearReach = 64;    // how far from its point a value of the chart's size may go

bool overlaps(const Rect& a, const Rect& b) {
  return a.x() < b.maxX() + kGap && b.x() < a.maxX() + kGap && a.y() < b.maxY() + kGap &&
         b.y() < a.maxY() + kGap;
}

// A value's places around its point, nearest first: above and below, the
// corners, the sides, then above and below shifted sideways by half a label
// at a time up to a whole label, then the same again at the smaller offset.
std::vector<Point> placesAround(Point p, Point wanted, Size s) {
  std::vector<Point> out{wanted};
  for (double clear : {kPointClear, kNearClear}) {
    const double above = p.y - clear - s.height, below = p.y + clear;
    const double centred = p.x - s.width / 2, left = p.x - clear - s.width, right = p.x + clear;
    out.insert(out.end(), {{centred, above},
                           {centred, below},
                           {left, above},
                           {right, below},
                           {left, below},
                           {right, above},
                           {right, p.y - s.height / 2},
                           {left, p.y - s.height / 2}});
    for (int k = 1; k <= 2; ++k)
      for (double side : {1.0, -1.0})
        for (double y : {above, below}) out.push_back({centred + side * k * s.width / 2, y});
  }
  return out;
}

// A value's places above its point, at the chart's own size before any
// smaller one: its own corner when that lies above, then rows from the
// nearest up to kHighestRise higher, each centred first, then shifted
// sideways by a quarter of the label at a time up to half of it.
std::vector<Point> placesAbove(Point p, Point wanted, Size s) {
  std::vector<Point> out;
  if (wanted.y + s.height <= p.y) out.push_back(wanted);
  const double centred = p.x - s.width / 2, nearest = p.y - kPointClear - s.height;
  for (double top = nearest; top >= std::max(0.0, nearest - kHighestRise); top -= kRowStep)
    for (double shift : {0.0, 0.25, -0.25, 0.5, -0.5})
      out.push_back({centred + shift * s.width, top});
  return out;
}

class Placer {
 public:
  explicit Placer(Size chart) : chart_(chart) {}

  // Points' markers are kept clear of the values.
  void keepClear(Point p) {
    obstacles_.push_back(
        Rect(p.x - kMarkerReach, p.y - kMarkerReach, 2 * kMarkerReach, 2 * kMarkerReach));
  }

  // An axis label: its own corner, at the first size with room there; left
  // out when there is none.
  void placeAxisLabel(const std::string& text, Point corner) {
    if (text.empty()) return;
    for (double fontSize : kSizes) {
      const Size s = measure(text, fontSize);
      if (fits(s) && tryAt(text, -1, fontSize, s, corner, false)) return;
    }
  }

  // A value is never left out. At the chart's own size it takes a place
  // above its point, else around it, else the free place nearest it within
  // kNearReach; only then a smaller size, around its point; then the free
  // place nearest its point anywhere in the chart at the smallest size,
  // clear of markers if that can be, else only of labels.
  void placeValue(const std::string& text, int line, Point point, Point wanted) {
    if (text.empty()) return;
    for (double fontSize : kSizes) {
      const Size s = measure(text, fontSize);
      if (!fits(s)) continue;
      const bool own = fontSize == kSizes[0];
      if (own)
        for (Point corner : placesAbove(point, wanted, s))
          if (tryAt(text, line, fontSize, s, corner, true)) return;
      for (Point corner : placesAround(point, wanted, s))
        if (tryAt(text, line, fontSize, s, corner, true)) return;
      if (!own || full_) continue;
      if (auto corner = nearestFree(point, s, true, kNearReach)) {
        placed_.push_back({text, Rect(*corner, s), fontSize, line});
        return;
      }
    }
    const double smallest = kSizes[std::size(kSizes) - 1];
    const Size s = measure(text, smallest);
    for (bool markers : {true, false})
      if (auto corner = full_ ? std::nullopt : nearestFree(point, s, markers)) {
        placed_.push_back({text, Rect(*corner, s), smallest, line});
        return;
      }
    // A chart too full or too small for the text: drawn at its place, inside.
    // Once the chart is found full the later values skip the search, so a
    // long series costs no more than one search of the whole chart.
    full_ = true;
    placed_.push_back({text, Rect(inside(wanted, s), s), smallest, line});
  }

  std::vector<TrendPlacedLabel> take() { return std::move(placed_); }
  size_t placesWeighed() const { return weighed_; }

 private:
  static Size measure(const std::string& text, double fontSize) {
    return platform::ui::measureText(text, platform::ui::Font::systemFont(fontSize));
  }
  bool fits(Size s) const { return s.width <= chart_.width && s.height <= chart_.height; }
  // The room a label of width w keeps from the chart's sides: kEdgeClear,
  // or what there is of it beside a label nearly as wide as the chart.
  double sideClear(double w) const { return std::clamp((chart_.width - w) / 2, 0.0, kEdgeClear); }
  Point inside(Point corner, Size s) const {
    const double side = sideClear(s.width);
    return {std::clamp(corner.x, side, std::max(side, chart_.width - s.width - side)),
            std::clamp(corner.y, 0.0, std::max(0.0, chart_.height - s.height))};
  }
  bool isFree(const Rect& box, bool markers) const {
    ++weighed_;
    if (std::any_of(placed_.begin(), placed_.end(),
                    [&](const TrendPlacedLabel& p) { return overlaps(p.box, box); }))
      return false;
    return !markers || std::none_of(obstacles_.begin(), obstacles_.end(),
                                    [&](const Rect& o) { return box.intersects(o); });
  }
  bool tryAt(const std::string& text, int line, double fontSize, Size s, Point corner,
             bool markers) {
    const Rect box(inside(corner, s), s);
    if (!isFree(box, markers)) return false;
    placed_.push_back({text, box, fontSize, line});
    return true;
  }
  // The free place nearest the point, searched in square rings around the
  // box centred on it, so a crowded chart is walked only as far as needed.
  std::optional<Point> nearestFree(Point point, Size s, bool markers,
                                   std::optional<double> within = std::nullopt) const {
    const Point centred{point.x - s.width / 2, point.y - s.height / 2};
    const double reach = within.value_or(std::max(chart_.width, chart_.height));
    for (double r = 0; r <= reach; r += kScanStep) {
      std::optional<Point> best;
      double bestDistance = std::numeric_limits<double>::infinity();
      auto consider = [&](double dx, double dy) {
        const Point corner{centred.x + dx, centred.y + dy};
        const double side = sideClear(s.width);
        if (corner.x < side || corner.y < 0 || corner.x + s.width > chart_.width - side ||
            corner.y + s.height > chart_.height)
          return;
        const double d = std::hypot(dx, dy);
        if (d < bestDistance && isFree(Rect(corner, s), markers)) {
          best = corner;
          bestDistance = d;
        }
      };
      for (double t = -r; t <= r; t += kScanStep) {
        consider(t, -r);
        consider(t, r);
        consider(-r, t);
        consider(r, t);
      }
      if (best) return best;
    }
    return std::nullopt;
  }

  Size chart_;
  std::vector<Rect> obstacles_;
  std::vector<TrendPlacedLabel> placed_;
  bool full_ = false;
  mutable size_t weighed_ = 0;
};

}  // namespace

std::vector<TrendPlacedLabel> trendChartLabels(const TrendCanvasGeometry& canvas,
                                               const std::vector<TrendLineGeometry>& lines,
                                               TrendLabelWork* work) {
  Placer placer(canvas.size);
  for (const auto& line : lines)
    for (const Point p : line.points) placer.keepClear(p);
  for (const auto& label : canvas.xLabels) placer.placeAxisLabel(label.text, label.corner);
  for (const auto& label : canvas.yLabels) placer.placeAxisLabel(label.text, label.corner);
  // The highest line first: the room above it is its own alone.
  std::vector<size_t> order(lines.size());
  for (size_t l = 0; l < order.size(); ++l) order[l] = l;
  auto meanY = [&](size_t l) {
    double sum = 0;
    for (const Point p : lines[l].points) sum += p.y;
    return lines[l].points.empty() ? 0 : sum / lines[l].points.size();
  };
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return meanY(a) < meanY(b); });
  for (size_t l : order) {
    const auto& line = lines[l];
    for (size_t i = 0; i < line.values.size() && i < line.points.size(); ++i)
      placer.placeValue(line.values[i].text, static_cast<int>(l), line.points[i],
                        line.values[i].corner);
  }
  if (work) work->placesWeighed = placer.placesWeighed();
  // Handed back in the chart's order: the axes', then each line's in turn.
  auto placed = placer.take();
  std::stable_sort(placed.begin(), placed.end(),
                   [](const auto& a, const auto& b) { return a.line < b.line; });
  return placed;
}
