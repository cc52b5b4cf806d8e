/*
 * Turns labels and values into the coordinates of a trend chart, without drawing anything.
 * trendCanvasGeometry comes first: it fixes the origin, the top of the y axis and the grid.
 * trendLineGeometry then reads the size, origin and maxValue from that result, so lines laid on
 * one canvas share its scale. y grows downwards, so a larger value gets a smaller y.
 */
#include "manage/trend_chart_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/foundation/log.h"
#include "platform/foundation/text_pieces.h"

namespace {

constexpr double kOriginX = 50;
constexpr double kBottomMargin = 50;
constexpr double kTopMargin = 10;
constexpr double kRightMargin = 20;
constexpr double kPointOffset = 40;  // a point lies right of its label's corner
constexpr double kLabelDrop = 10;    // x labels start below the axis
constexpr double kTopEdgeNear = 20;  // closer than this to the top, values print level

std::string formatted(const char* format, double value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Characters, not bytes, of a label.
size_t characterCount(const std::string& text) {
  return platform::utf8Characters(text);
}

}  // namespace

int64_t trendAxisTop(const std::vector<double>& values) {
  double largest = 0;
  for (double v : values)
    if (std::isfinite(v)) largest = std::max(largest, v);
  const auto whole = static_cast<int64_t>(largest);
  int64_t top = whole % 10 == 0 ? whole : static_cast<int64_t>(largest + 1);
  // Matters when the whole part is a multiple of ten: 40.7 leaves top at 40, below the value, and
  // rounding up gives 41.
  if (static_cast<double>(top) < largest) top = static_cast<int64_t>(std::ceil(largest));
  return top;
}

TrendCanvasGeometry trendCanvasGeometry(const std::vector<std::string>& labels,
                                        const std::vector<double>& axisValues,
                                        platform::ui::Size size) {
  TrendCanvasGeometry g;
  g.size = size;
  g.origin = {kOriginX, size.height - kBottomMargin};
  g.yAxisTop = {kOriginX, 0};
  g.xAxisEnd = {size.width - kRightMargin, g.origin.y};
  g.gridEndX = size.width - kRightMargin;

  if (const size_t n = axisValues.size(); n > 0) {
    g.maxValue = trendAxisTop(axisValues);
    // n values give n steps and n + 1 labels, zero included. At height 360 with 6 values the step
    // is 50, so the grid runs from y 260 up to y 10.
    const double lineDistance = (size.height - kBottomMargin - kTopMargin) / n;
    const double numberDistance = static_cast<double>(g.maxValue) / n;
    char line[128];
    std::snprintf(line, sizeof line, "lineDistance::%f,numberDistance:%lf,max::%lld", lineDistance,
                  numberDistance, static_cast<long long>(g.maxValue));
    platform::log(line);
    for (size_t i = 0; i <= n; ++i) {
      const double v = numberDistance * i;
      std::string text = formatted(numberDistance <= 1 ? "%0.1f" : "%0.0f", v);
      // Rounding in the product can leave the last step just under the maximum, so the top label
      // is then taken from maxValue itself.
      if (i == n && v < static_cast<double>(g.maxValue)) text = std::to_string(g.maxValue);
      const double y = g.origin.y - lineDistance * i;
      // With a maximum of 0 each step would print the same zero, so only the origin is labelled;
      // the grid lines are still added.
      if (g.maxValue != 0 || i == 0) {
        const double left = characterCount(text) <= 3 ? 40 : 48;
        g.yLabels.push_back({text, {g.origin.x - left, y - 12}});
      }
      if (i >= 1) g.gridYs.push_back(y);
    }
  }

  if (const size_t n = labels.size(); n > 0) {
    const double step = (size.width - kOriginX - kRightMargin) / n;
    for (size_t i = 0; i < n; ++i)
      g.xLabels.push_back({labels[i], {step * i + g.origin.x, g.origin.y + kLabelDrop}});
  }
  return g;
}

TrendLineGeometry trendLineGeometry(const TrendCanvasGeometry& canvas, size_t labelCount,
                                    const std::vector<double>& values) {
  TrendLineGeometry line;
  if (labelCount == 0) return line;
  const platform::ui::Size size = canvas.size;
  const double step = (size.width - kOriginX - kRightMargin) / labelCount;
  // The same height the grid divides, so a value equal to maxValue lands on the top grid line, y
  // 10. A maximum of 0 would divide by zero; scale 0 puts finite values on the axis.
  const double scale =
      canvas.maxValue != 0 ? (size.height - kBottomMargin - kTopMargin) / canvas.maxValue : 0;
  for (size_t i = 0; i < labelCount; ++i) {
    const double value = i < values.size() ? values[i] : 0;
    const platform::ui::Point p{step * i + canvas.origin.x + kPointOffset,
                                canvas.origin.y - scale * value};
    line.points.push_back(p);
    // For a point above the axis this means y below 20. A value at y 10 prints level with its
    // point, since 25 higher would start at -15, outside the chart.
    const bool nearTop =
        std::abs(std::abs(p.y - canvas.origin.y) - (size.height - kBottomMargin)) < kTopEdgeNear;
    line.values.push_back({formatted("%0.1f", value), {p.x + 10, nearTop ? p.y : p.y - 25}});
  }
  return line;
}
