/*
 * Keeps the axes and lines of one chart and paints them all into a new image whenever a line is
 * added. drawedTrendChartAccordingHori has to come first, because it works out the canvas on which
 * drawBrokenLineAccordingHori places its points. The positions come from trendCanvasGeometry,
 * trendLineGeometry and trendChartLabels; render only paints them.
 */
#include "manage/trend_chart.h"

#include <cstdio>

#include "platform/foundation/log.h"
#include "platform/ui/graphics_context.h"

namespace {

using platform::ui::Color;
using platform::ui::GraphicsContext;
using platform::ui::Rect;

constexpr double kAxisWidth = 2;
constexpr double kGridWidth = 0.5;
constexpr double kLineWidth = 2;
// A marker is a disc in the line's colour with a white one over it, which leaves a ring 8 - 6 = 2
// wide, as thick as the line.
constexpr double kMarkerRadius = 8;
constexpr double kMarkerInnerRadius = 6;

void drawLabel(GraphicsContext& g, const TrendPlacedLabel& label, const Color& color) {
  platform::ui::TextStyle style;
  style.font = platform::ui::Font::systemFont(label.fontSize);
  style.color = color;
  style.lines = 1;
  g.drawText(label.text, label.box, style);
}

void fillCircle(GraphicsContext& g, platform::ui::Point c, double r, const Color& color) {
  g.fillEllipse(Rect(c.x - r, c.y - r, 2 * r, 2 * r), color);
}

}  // namespace

void TrendChart::drawedTrendChartAccordingHori(const std::vector<std::string>& labels,
                                               const std::vector<double>& axisValues,
                                               const Color& axisColor, const Color& brokenColor,
                                               platform::ui::Size bgSize) {
  axisColor_ = axisColor;
  brokenLineColor_ = brokenColor;
  canvas_ = trendCanvasGeometry(labels, axisValues, bgSize);
  // The old lines were placed on the old canvas, so they can't stay when it changes.
  lines_.clear();
}

std::shared_ptr<platform::ui::Image> TrendChart::drawBrokenLineAccordingHori(
    const std::vector<std::string>& labels, const std::vector<double>& values,
    const std::optional<Color>&, const Color& brokenColor, platform::ui::Size) {
  // Only the number of labels counts here, and the size was fixed with the canvas, so the one
  // passed in isn't read.
  Line line{trendLineGeometry(canvas_, labels.size(), values), brokenColor};
  for (size_t i = 1; i < line.geometry.points.size(); ++i) {
    char text[96];
    std::snprintf(text, sizeof text, "x:%f---y:%f", line.geometry.points[i].x,
                  line.geometry.points[i].y);
    platform::log(text);
  }
  lines_.push_back(std::move(line));
  return render();
}

std::shared_ptr<platform::ui::Image> TrendChart::render() const {
  // A canvas without area, as from a view with no height, gives null instead of a bitmap.
  if (canvas_.size.width <= 0 || canvas_.size.height <= 0) return nullptr;
  return platform::ui::Image::draw(canvas_.size, 1, [this](GraphicsContext& g) {
    const auto& c = canvas_;
    g.strokeLine(c.origin, c.yAxisTop, axisColor_, kAxisWidth);
    g.strokeLine(c.origin, c.xAxisEnd, axisColor_, kAxisWidth);
    for (double y : c.gridYs)
      g.strokeDashedLine({c.origin.x, y}, {c.gridEndX, y}, axisColor_, kGridWidth, {3, 3}, 0);
    for (const auto& line : lines_) {
      const auto& points = line.geometry.points;
      if (points.empty()) continue;
      // The line goes down before its markers, whose white centres then cover it. A line added
      // later lies over the earlier ones.
      g.strokePolyline(points, line.color, kLineWidth);
      for (const auto& p : points) {
        fillCircle(g, p, kMarkerRadius, line.color);
        fillCircle(g, p, kMarkerInnerRadius, Color::whiteColor());
      }
    }
    // Labels come last so that no line or marker hides them. A negative line number selects the
    // axis colour; the others are black.
    for (const auto& label : labels())
      drawLabel(g, label, label.line < 0 ? axisColor_ : Color::blackColor());
  });
}

std::vector<TrendPlacedLabel> TrendChart::labels() const {
  std::vector<TrendLineGeometry> lines;
  for (const auto& line : lines_) lines.push_back(line.geometry);
  return trendChartLabels(canvas_, lines);
}
