#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"

// Where everything of a commission trend chart lies, in bitmap units (the
// bitmap is twice the size of the view that shows it). The chart is drawn
// from this and nothing else, so tests can read it.
struct TrendChartText {
  std::string text;
  platform::ui::Point corner;  // top-left corner
};

struct TrendCanvasGeometry {
  platform::ui::Size size;              // (Wc, Hc)
  platform::ui::Point origin;           // where the axes meet: (50, Hc − 50)
  int64_t maxValue = 0;                 // top of the y axis
  platform::ui::Point yAxisTop;         // the y axis runs from the origin here
  platform::ui::Point xAxisEnd;         // the x axis runs from the origin here
  std::vector<TrendChartText> yLabels;  // from the origin up
  std::vector<double> gridYs;           // dashed lines from x 50 to Wc − 20
  double gridEndX = 0;
  std::vector<TrendChartText> xLabels;  // left to right
};

struct TrendLineGeometry {
  std::vector<platform::ui::Point> points;  // left to right
  std::vector<TrendChartText> values;       // the value printed at each point
};

// The top of the y axis for the values: the largest value M (0 when none
// is above 0) cut to a whole number, raised by one unless that whole number
// is a multiple of ten; never below M (40.7 gives 41, 0.6 gives 1).
int64_t trendAxisTop(const std::vector<double>& values);

// The axes, their labels and the dashed grid for the month labels and the
// values that set the y axis.
TrendCanvasGeometry trendCanvasGeometry(const std::vector<std::string>& labels,
                                        const std::vector<double>& axisValues,
                                        platform::ui::Size size);

// One line of the chart on the canvas's y axis: a point per label (values
// beyond them are ignored; missing ones count 0).
TrendLineGeometry trendLineGeometry(const TrendCanvasGeometry& canvas, size_t labelCount,
                                    const std::vector<double>& values);
