#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "manage/trend_chart_geometry.h"
#include "manage/trend_chart_labels.h"
#include "platform/ui/color.h"
#include "platform/ui/image.h"

// Draws the monthly commission trend off screen: the canvas step lays out
// axes, dashed grid and labels from the values that set the y axis; each
// line step adds one line with its markers and values and hands back the
// image of everything drawn so far. The image is drawn at scale 1 at twice
// the size of the image view that shows it.
class TrendChart {
 public:
  // The canvas step; draws nothing visible yet and returns no image.
  void drawedTrendChartAccordingHori(const std::vector<std::string>& labels,
                                     const std::vector<double>& axisValues,
                                     const platform::ui::Color& axisColor,
                                     const platform::ui::Color& brokenColor,
                                     platform::ui::Size bgSize);
  // One line on the canvas's y axis; the axis colour and size are not used.
  std::shared_ptr<platform::ui::Image> drawBrokenLineAccordingHori(
      const std::vector<std::string>& labels, const std::vector<double>& values,
      const std::optional<platform::ui::Color>& axisColor, const platform::ui::Color& brokenColor,
      platform::ui::Size bgSize);

  int64_t maxValue() const { return canvas_.maxValue; }
  const platform::ui::Color& axisColor() const { return axisColor_; }
  const platform::ui::Color& brokenLineColor() const { return brokenLineColor_; }
  platform::ui::Size totalSize() const { return canvas_.size; }
  platform::ui::Point origionPoint() const { return canvas_.origin; }
  const TrendCanvasGeometry& canvas() const { return canvas_; }
  // The lines drawn so far, in drawing order, with their colours.
  struct Line {
    TrendLineGeometry geometry;
    platform::ui::Color color;
  };
  const std::vector<Line>& lines() const { return lines_; }
  // Every text of the chart as drawn, laid out clear of each other.
  std::vector<TrendPlacedLabel> labels() const;

 private:
  std::shared_ptr<platform::ui::Image> render() const;

  platform::ui::Color axisColor_;
  platform::ui::Color brokenLineColor_;
  TrendCanvasGeometry canvas_;
  std::vector<Line> lines_;
};
