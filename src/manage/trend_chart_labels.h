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
// labels, then each line's values in drawing order. An axis label keeps the
// place the geometry gives it, at a smaller size where that is crowded, and
// is left out when no size finds room. A value is never left out: at the
// chart's own size it keeps its place where that is free, else takes a free
// place above its point, else around it (below, beside, shifted sideways,
// closer), else the free place nearest it close by; only then a smaller
// size around its point, and at the last the free place nearest its point
// anywhere in the chart. The highest line's values are placed first. A value
// is never printed over another label or a point's marker, nor cut at the
// chart's edge. In a chart too full or too small for it a value is still
// printed, at its own place moved inside.
// `work`, when given, is told how many places were weighed for room.
struct TrendLabelWork {
  size_t placesWeighed = 0;
};
std::vector<TrendPlacedLabel> trendChartLabels(const TrendCanvasGeometry& canvas,
                                               const std::vector<TrendLineGeometry>& lines,
                                               TrendLabelWork* work = nullptr);
