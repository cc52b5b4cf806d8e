#pragma once

#include <vector>

#include "manage/trend_chart_geometry.h"
#include "platform/ui/geometry.h"

// A text of the chart where it is drawn: its box (whole inside the chart,
// clear of every other label's box), its font size, and which line's value
// it is (-1 for an axis label).
struct TrendPlacedLabel {
  std::string text;
  platform::ui::Rect box;
  double fontSize = 0;
  int line = -1;
};

// The chart's labels laid out together: the month labels, then the y-axis
// labels, then each line's values in drawing order. Each keeps the place the
// geometry gives it where that is free; else a value tries the other sides
// of its point, and any label a smaller size. A label with no free place
// at the smallest size is left out rather than printed over another or
// cut at the chart's edge.
std::vector<TrendPlacedLabel> trendChartLabels(const TrendCanvasGeometry& canvas,
                                               const std::vector<TrendLineGeometry>& lines);
