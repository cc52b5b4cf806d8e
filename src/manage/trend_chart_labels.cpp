#include "manage/trend_chart_labels.h"

#include <algorithm>
#include <optional>

#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"

namespace {

using platform::ui::Point;
using platform::ui::Rect;
using platform::ui::Size;

constexpr double kSizes[] = {20, 17, 14, 12};
constexpr double kGap = 2;          // between a label and its neighbours
constexpr double kPointClear = 12;  // between a value and its point

bool overlaps(const Rect& a, const Rect& b) {
  return a.x() < b.maxX() + kGap && b.x() < a.maxX() + kGap && a.y() < b.maxY() + kGap &&
         b.y() < a.maxY() + kGap;
}

class Placer {
 public:
  explicit Placer(Size chart) : chart_(chart) {}

  // The first of the corners (each for the text's size) that lies whole in
  // the chart once moved inside it, and is clear of every placed label.
  template <typename Corners>
  void place(const std::string& text, int line, Corners corners) {
    if (text.empty()) return;
    for (double fontSize : kSizes) {
      const Size s = platform::ui::measureText(text, platform::ui::Font::systemFont(fontSize));
      if (s.width > chart_.width || s.height > chart_.height) continue;
      for (Point corner : corners(s)) {
        corner.x = std::clamp(corner.x, 0.0, chart_.width - s.width);
        corner.y = std::clamp(corner.y, 0.0, chart_.height - s.height);
        const Rect box(corner, s);
        if (std::any_of(placed_.begin(), placed_.end(),
                        [&](const TrendPlacedLabel& p) { return overlaps(p.box, box); }))
          continue;
        placed_.push_back({text, box, fontSize, line});
        return;
      }
    }
  }

  std::vector<TrendPlacedLabel> take() { return std::move(placed_); }

 private:
  Size chart_;
  std::vector<TrendPlacedLabel> placed_;
};

}  // namespace

std::vector<TrendPlacedLabel> trendChartLabels(const TrendCanvasGeometry& canvas,
                                               const std::vector<TrendLineGeometry>& lines) {
  Placer placer(canvas.size);
  auto at = [](Point corner) { return [corner](Size) { return std::vector<Point>{corner}; }; };
  for (const auto& label : canvas.xLabels) placer.place(label.text, -1, at(label.corner));
  for (const auto& label : canvas.yLabels) placer.place(label.text, -1, at(label.corner));
  for (size_t l = 0; l < lines.size(); ++l) {
    const auto& line = lines[l];
    for (size_t i = 0; i < line.values.size() && i < line.points.size(); ++i) {
      const Point p = line.points[i];
      const Point wanted = line.values[i].corner;
      placer.place(line.values[i].text, static_cast<int>(l), [&](Size s) {
        return std::vector<Point>{
            wanted,
            {p.x - s.width / 2, p.y - kPointClear - s.height},  // above
            {p.x - s.width / 2, p.y + kPointClear},             // below
            {p.x - kPointClear - s.width, p.y - kPointClear - s.height},
            {p.x + kPointClear, p.y + kPointClear},
            {p.x - kPointClear - s.width, p.y + kPointClear},
            {p.x + kPointClear, p.y - s.height / 2},  // right
            {p.x - kPointClear - s.width, p.y - s.height / 2},
        };
      });
    }
  }
  return placer.take();
}
