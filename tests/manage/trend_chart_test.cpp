// The commission chart's geometry: the y-axis top, the labels and their
// corners, the points and where their values print; and a drawn chart.
#include "manage/trend_chart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "manage/commission_trend_data.h"
#include "manage/trend_chart_geometry.h"
#include "manage/trend_chart_labels.h"
#include "platform/foundation/app_paths.h"

namespace {

using platform::ui::Point;
using platform::ui::Size;

const Size kBitmap{640, 600};  // a 320 x 300 view

std::vector<std::string> months(size_t n) {
  std::vector<std::string> out;
  for (size_t i = 1; i <= n; ++i) out.push_back(std::to_string(i) + "月");
  return out;
}

// A chart of one month per value, the first line setting the y axis.
TrendChart drawnChart(const std::vector<std::vector<double>>& lines, Size size) {
  const auto labels = months(lines[0].size());
  TrendChart chart;
  chart.drawedTrendChartAccordingHori(labels, lines[0], platform::ui::Color::blackColor(),
                                      platform::ui::Color::blackColor(), size);
  for (const auto& line : lines)
    chart.drawBrokenLineAccordingHori(labels, line, std::nullopt, platform::ui::Color::blackColor(),
                                      size);
  return chart;
}

TEST(TrendChart, TheTopOfTheYAxisIsNeverBelowTheLargestValue) {
  const struct {
    std::vector<double> values;
    int64_t top;
  } cases[] = {
      {{37.2}, 38},
      {{5}, 6},
      {{9.5}, 10},
      {{40}, 40},
      {{40.7}, 41},
      {{0.6}, 1},
      {{0, 0, 0}, 0},
      {{-5, -1}, 0},
      {{}, 0},
      {{12, 57.3, 3}, 58},
      {{1234567.89}, 1234568},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(trendAxisTop(c.values), c.top) << (c.values.empty() ? 0 : c.values.back());
  }
}

TEST(TrendChart, YLabelsOfATopOfTenOverTwelveMonths) {
  std::vector<double> totals(12, 1);
  totals[4] = 9.5;
  const auto g = trendCanvasGeometry(months(12), totals, kBitmap);
  ASSERT_EQ(g.maxValue, 10);
  const std::vector<std::string> expected = {"0.0", "0.8", "1.7", "2.5", "3.3", "4.2", "5.0",
                                             "5.8", "6.7", "7.5", "8.3", "9.2", "10.0"};
  ASSERT_EQ(g.yLabels.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(g.yLabels[i].text, expected[i]);
  // Rows from the origin (y 550) up to y 10; short labels 40 left of the
  // axis, four characters or more 48 left.
  EXPECT_EQ(g.yLabels[0].corner, (Point{10, 538}));
  EXPECT_NEAR(g.yLabels[12].corner.y, 10 - 12, 1e-9);
  EXPECT_EQ(g.yLabels[12].corner.x, 2);
  EXPECT_EQ(g.yLabels[11].corner.x, 10);
  ASSERT_EQ(g.gridYs.size(), 12u);
  EXPECT_NEAR(g.gridYs.back(), 10, 1e-9);
  EXPECT_EQ(g.gridEndX, 620);
}

TEST(TrendChart, WholeLabelsForLargerTopsAndOnlyTheZeroLabelForNone) {
  const auto sixty = trendCanvasGeometry(months(12), {12, 60, 3}, kBitmap);
  EXPECT_EQ(sixty.yLabels[1].text, "20");
  EXPECT_EQ(sixty.yLabels[3].text, "60");
  const auto big = trendCanvasGeometry(months(6), {100, 1, 1, 1, 1, 1}, kBitmap);
  std::vector<std::string> texts;
  for (const auto& l : big.yLabels) texts.push_back(l.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"0", "17", "33", "50", "67", "83", "100"}));
  const auto thousands = trendCanvasGeometry(months(2), {8650.5, 100}, kBitmap);
  EXPECT_EQ(thousands.yLabels.back().text, "8651");
  EXPECT_EQ(thousands.yLabels.back().corner.x, 2) << "48 left of the axis";

  const auto zeros = trendCanvasGeometry(months(3), {0, 0, 0}, kBitmap);
  ASSERT_EQ(zeros.yLabels.size(), 1u);
  EXPECT_EQ(zeros.yLabels[0].text, "0.0");
  EXPECT_EQ(zeros.gridYs.size(), 3u) << "the grid is still drawn";
  const auto line = trendLineGeometry(zeros, 3, {0, 0, 0});
  for (const auto& p : line.points) EXPECT_EQ(p.y, 550);
  EXPECT_EQ(line.values[0].text, "0.0");
}

TEST(TrendChart, PointsAndTheirValues) {
  std::vector<double> values = {10, 20, 57.3, 0, 5, 6, 7, 8, 9, 10, 11, 40.7};
  const auto g = trendCanvasGeometry(months(12), values, kBitmap);
  EXPECT_EQ(g.maxValue, 58);
  const double step = (640.0 - 70) / 12;
  ASSERT_EQ(g.xLabels.size(), 12u);
  EXPECT_EQ(g.xLabels[0].corner, (Point{50, 560}));
  EXPECT_NEAR(g.xLabels[3].corner.x, step * 3 + 50, 1e-9);
  const auto line = trendLineGeometry(g, 12, values);
  ASSERT_EQ(line.points.size(), 12u);
  for (size_t i = 0; i < 12; ++i) EXPECT_NEAR(line.points[i].x, step * i + 90, 1e-9);
  const double scale = 540.0 / 58;
  EXPECT_NEAR(line.points[1].y, 550 - 20 * scale, 1e-9);
  EXPECT_EQ(line.values[1].text, "20.0");
  EXPECT_NEAR(line.values[1].corner.y, line.points[1].y - 25, 1e-9);
  EXPECT_NEAR(line.values[1].corner.x, line.points[1].x + 10, 1e-9);
  // 57.3 lies within 20 of the top edge: its value prints level with it.
  EXPECT_NEAR(line.values[2].corner.y, line.points[2].y, 1e-9);
  EXPECT_EQ(line.values[2].text, "57.3");
}

TEST(TrendChart, OneMonthGivesOneMarkerAtNinety) {
  const auto g = trendCanvasGeometry(months(1), {5}, kBitmap);
  EXPECT_EQ(g.yLabels.size(), 2u);
  ASSERT_EQ(g.gridYs.size(), 1u);
  EXPECT_NEAR(g.gridYs[0], 10, 1e-9);
  const auto line = trendLineGeometry(g, 1, {5});
  ASSERT_EQ(line.points.size(), 1u);
  EXPECT_EQ(line.points[0].x, 90);
}

TEST(TrendChart, MonthsWithoutATextMonthOrAnAmountAreLeftOut) {
  const auto abl = nlohmann::json::parse(R"([
    {"month": "1月", "totalCommission": 10, "monthCommissionOffline": "4.5"},
    {"month": 2, "totalCommission": 10, "monthCommissionOffline": 4},
    {"month": "3月", "totalCommission": "abc", "monthCommissionOffline": 4},
    {"month": "4月", "monthCommissionOffline": 4},
    {"month": "5月", "totalCommission": " 12.5 ", "monthCommissionOffline": 7},
    "6月"
  ])");
  const auto data = commissionTrendData(abl, {"totalCommission", "monthCommissionOffline"});
  EXPECT_EQ(data.months, (std::vector<std::string>{"1月", "5月"}));
  EXPECT_EQ(data.values[0], (std::vector<double>{10, 12.5}));
  EXPECT_EQ(data.values[1], (std::vector<double>{4.5, 7}));
  EXPECT_TRUE(commissionTrendData(nullptr, {"a"}).months.empty());
}

TEST(TrendChart, FiguresAreReadInDoublePrecision) {
  const struct {
    nlohmann::json value;
    const char* shown;
  } cases[] = {{1234567.89, "1234567.89"}, {12.345, "12.35"}, {"8650.5", "8650.50"},
               {nullptr, "0.00"},          {"abc", "0.00"},   {true, "0.00"}};
  for (const auto& c : cases) EXPECT_EQ(commissionFigureText(c.value), c.shown) << c.value;
}

// Over many series, one to three lines, on charts of the widths and heights
// the screens give them: no two labels' boxes overlap (values, months and
// y-axis labels alike), and each lies whole within the chart. A short
// series on a wide chart shows every label.
TEST(TrendChart, LabelsNeverOverlapAndNeverLeaveTheChartNorTouchItsSides) {
  auto series = [](size_t n, auto f) {
    std::vector<double> v;
    for (size_t i = 0; i < n; ++i) v.push_back(f(static_cast<double>(i)));
    return v;
  };
  const struct {
    const char* name;
    std::vector<std::vector<double>> lines;  // the first sets the y axis
  } cases[] = {
      {"rising", {series(12, [](double i) { return 5000 + 400 * i; })}},
      {"two close lines",
       {series(12, [](double i) { return 9400 + 10 * i; }),
        series(12, [](double i) { return 9390 + 12 * i; })}},
      {"flat", {series(12, [](double) { return 8650.5; })}},
      {"zigzag",
       {series(12, [](double i) { return static_cast<int>(i) % 2 ? 12000.0 : 11800.0; })}},
      {"zeros", {series(12, [](double) { return 0.0; })}},
      {"large",
       {series(12, [](double i) { return 1234567.89 - 1000 * i; }),
        series(12, [](double i) { return 1234000.0 - 900 * i; }),
        series(12, [](double i) { return 1233000.0 + 50 * i; })}},
      {"November peaks", {series(11, [](double i) { return i == 10 ? 98765.4 : 100 * i; })}},
      {"team",
       {series(6, [](double i) { return 300 * i; }), series(6, [](double i) { return 290 * i; }),
        series(6, [](double i) { return 590 * i; })}},
      {"one month", {{57.3}}},
  };
  const Size sizes[] = {{640, 560}, {640, 380}, {640, 250}, {960, 560}, {1136, 400}, {320, 300}};
  for (const auto& c : cases) {
    for (const Size size : sizes) {
      SCOPED_TRACE(std::string(c.name) + " " + platform::ui::toString(size));
      const TrendChart chart = drawnChart(c.lines, size);
      const auto placed = chart.labels();
      ASSERT_FALSE(placed.empty());
      const platform::ui::Rect whole(0, 0, size.width, size.height);
      for (size_t i = 0; i < placed.size(); ++i) {
        const auto& a = placed[i].box;
        EXPECT_TRUE(whole.contains(a)) << placed[i].text << " at " << a;
        // Nor touch a side: the last month's value stands clear of the
        // window's edge.
        EXPECT_GE(a.x(), 4) << placed[i].text << " at " << a;
        EXPECT_LE(a.maxX(), size.width - 4) << placed[i].text << " at " << a;
        for (size_t j = i + 1; j < placed.size(); ++j)
          EXPECT_FALSE(a.intersects(placed[j].box)) << placed[i].text << " at " << a << " and "
                                                    << placed[j].text << " at " << placed[j].box;
      }
      size_t given = chart.canvas().xLabels.size() + chart.canvas().yLabels.size();
      for (const auto& line : chart.lines()) given += line.geometry.values.size();
      if (c.lines.size() == 1 && c.lines[0].size() <= 6 && size.width >= 640)
        EXPECT_EQ(placed.size(), given) << "a label was left out";
      size_t values = 0, shown = 0;
      for (const auto& line : chart.lines()) values += line.geometry.values.size();
      for (const auto& p : placed) shown += p.line >= 0 ? 1 : 0;
      EXPECT_EQ(shown, values) << "a value was left out";
    }
  }
}

// Where nothing crowds them, the labels print as the chart has always
// drawn them: each month, each axis figure and each value at its own corner
// (a value 10 to the right of its point and 25 above it), moved only as far
// as it takes to lie whole in the chart 4 clear of its sides, in the chart's
// font of 20.
TEST(TrendChart, UncrowdedLabelsPrintAtTheirOwnCornersInTheChartsFont) {
  const Size size{960, 560};
  const TrendChart chart = drawnChart({{5000, 5400, 5800, 6200, 6600, 7000}}, size);
  const auto placed = chart.labels();
  std::vector<std::pair<std::string, Point>> corners;
  for (const auto& label : chart.canvas().xLabels) corners.push_back({label.text, label.corner});
  for (const auto& label : chart.canvas().yLabels) corners.push_back({label.text, label.corner});
  for (const auto& value : chart.lines()[0].geometry.values)
    corners.push_back({value.text, value.corner});
  ASSERT_EQ(placed.size(), corners.size());
  for (size_t i = 0; i < placed.size(); ++i) {
    SCOPED_TRACE(placed[i].text);
    EXPECT_EQ(placed[i].text, corners[i].first);
    const Point corner = corners[i].second;
    const Size box = placed[i].box.size;
    EXPECT_EQ(placed[i].box.origin, (Point{std::clamp(corner.x, 4.0, size.width - box.width - 4),
                                           std::clamp(corner.y, 0.0, size.height - box.height)}));
    EXPECT_EQ(placed[i].fontSize, 20);
  }
}

// Series that crowd the values: neighbouring months at near amounts, a peak
// at either edge of the chart, close lines over each other. Every point's
// value is printed whole in the chart, clear of every other label and of
// every marker, and close enough to its point to be read as its own.
TEST(TrendChart, EveryPointsValueIsPrintedEvenWhereTheyCrowd) {
  const struct {
    const char* name;
    std::vector<std::vector<double>> lines;  // the first sets the y axis
  } cases[] = {
      {"May between near April and June",
       {{5000, 6200, 7100, 9400, 9405.5, 9398, 9402, 9399.9, 9401, 9400, 9403, 9397}}},
      {"the last month at the top edge",
       {{100, 120, 110, 130, 125, 118, 140, 150, 160, 170, 9870, 9876.5}}},
      {"the first month at the top edge",
       {{98765.4, 98700, 98650, 1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800}}},
      {"every month on the axis", {std::vector<double>(12, 0)}},
      {"a zigzag of near amounts",
       {{12000, 11990, 12000, 11990, 12000, 11990, 12000, 11990, 12000, 11990, 12000, 11990}}},
      {"three close lines",
       {{9400, 9410, 9420, 9430, 9440, 9450, 9460, 9470, 9480, 9490, 9500, 9510},
        {9390, 9402, 9414, 9426, 9438, 9450, 9462, 9474, 9486, 9498, 9510, 9522},
        {9395, 9405, 9415, 9425, 9435, 9445, 9455, 9465, 9475, 9485, 9495, 9505}}},
      {"millions on three lines",
       {{1234567.89, 1233567.9, 1232567.9, 1231567.9, 1230567.9, 1229567.9},
        {1234000, 1233100, 1232200, 1231300, 1230400, 1229500},
        {1233000, 1233050, 1233100, 1233150, 1233200, 1233250}}},
  };
  // The commission screen's chart on the narrowest and the widest phones,
  // and a short one.
  const Size sizes[] = {{640, 560}, {640, 250}, {960, 400}, {828, 560}};
  for (const auto& c : cases) {
    for (const Size size : sizes) {
      SCOPED_TRACE(std::string(c.name) + " " + platform::ui::toString(size));
      const TrendChart chart = drawnChart(c.lines, size);
      const auto placed = chart.labels();
      const platform::ui::Rect whole(0, 0, size.width, size.height);
      for (size_t l = 0; l < chart.lines().size(); ++l) {
        const auto& line = chart.lines()[l].geometry;
        std::vector<const TrendPlacedLabel*> values;
        for (const auto& p : placed)
          if (p.line == static_cast<int>(l)) values.push_back(&p);
        ASSERT_EQ(values.size(), line.values.size()) << "line " << l << " lost a value";
        for (size_t i = 0; i < values.size(); ++i) {
          const auto& v = *values[i];
          const Point point = line.points[i];
          EXPECT_EQ(v.text, line.values[i].text);
          EXPECT_TRUE(whole.contains(v.box)) << v.text << " cut at " << v.box;
          EXPECT_GE(v.fontSize, 12) << v.text;
          // Beside its point: within a label and a half of it, each further
          // line crowding the same band letting it lie that much further.
          EXPECT_LT(std::hypot(v.box.midX() - point.x, v.box.midY() - point.y),
                    v.box.width() * 1.5 * c.lines.size() + 20)
              << v.text << " at " << v.box << " strays from its point";
          for (const auto& l2 : chart.lines())
            for (const Point m : l2.geometry.points)
              EXPECT_FALSE(v.box.intersects(platform::ui::Rect(m.x - 8, m.y - 8, 16, 16)))
                  << v.text << " at " << v.box << " covers the marker at " << m;
        }
      }
      for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j)
          EXPECT_FALSE(placed[i].box.intersects(placed[j].box))
              << placed[i].text << " at " << placed[i].box << " and " << placed[j].text << " at "
              << placed[j].box;
    }
  }
}

// A team member's chart as the member screen draws it on the 568-point
// screen (640 x 492): offline, online and total commission over twelve
// months, the totals setting the axis. The online and total lines run some
// fifty apart and rise a tenth of a label's height a month, yet every value
// keeps the chart's own size of 20 beside its point, clear of every other
// label and marker and whole in the chart; where nothing crowds them, the
// values stand above their points.
TEST(TrendChart, ATeamMembersThreeLinesKeepTheChartsOwnSize) {
  const std::vector<std::vector<double>> lines = {{997.4, 1132.9, 1188.0, 1244.1, 1074.0, 1125.1,
                                                   1177.3, 1230.6, 1285.0, 1340.4, 1396.9, 981.6},
                                                  {5241.6, 5733.3, 5914.5, 6094.7, 6501.0, 6686.1,
                                                   6870.1, 7053.1, 7235.0, 7415.8, 7595.6, 5247.1},
                                                  {6239.0, 6866.2, 7102.5, 7338.8, 7575.0, 7811.2,
                                                   8047.5, 8283.8, 8520.0, 8756.2, 8992.5, 6228.8}};
  const Size size{640, 492};
  TrendChart chart;
  chart.drawedTrendChartAccordingHori(months(12), lines[2], platform::ui::Color::blackColor(),
                                      platform::ui::Color::blackColor(), size);
  for (const auto& line : lines)
    chart.drawBrokenLineAccordingHori(months(12), line, std::nullopt,
                                      platform::ui::Color::blackColor(), size);
  const auto placed = chart.labels();
  const platform::ui::Rect whole(0, 0, size.width, size.height);
  size_t values = 0, above = 0;
  for (size_t i = 0; i < placed.size(); ++i) {
    const auto& v = placed[i];
    if (v.line < 0) continue;
    SCOPED_TRACE(v.text);
    const auto& geometry = chart.lines()[v.line].geometry;
    const Point point = geometry.points[values % 12];
    ++values;
    EXPECT_EQ(v.fontSize, 20);
    EXPECT_TRUE(whole.contains(v.box)) << "cut at " << v.box;
    EXPECT_LT(std::hypot(v.box.midX() - point.x, v.box.midY() - point.y),
              v.box.width() + 2 * v.box.height())
        << v.box << " strays from " << point;
    above += v.box.maxY() <= point.y - 8 ? 1 : 0;
    for (const auto& line : chart.lines())
      for (const Point m : line.geometry.points)
        EXPECT_FALSE(v.box.intersects(platform::ui::Rect(m.x - 8, m.y - 8, 16, 16)))
            << v.box << " covers the marker at " << m;
    for (size_t j = i + 1; j < placed.size(); ++j)
      EXPECT_FALSE(v.box.intersects(placed[j].box)) << v.box << " and " << placed[j].text;
  }
  EXPECT_EQ(values, 36u);
  // The offline line lies alone at the foot: each of its twelve values above
  // its point, and most of the others too.
  EXPECT_GE(above, 12u + 12u);
}

// Five years of millions on three lines in a small chart leave no free
// place for the later values: they are still printed, whole, in the chart.
TEST(TrendChart, AChartTooFullForItsValuesStillPrintsEveryOne) {
  std::vector<std::vector<double>> lines(3);
  for (int i = 0; i < 60; ++i)
    for (int l = 0; l < 3; ++l) lines[l].push_back(1234567.89 - 1000 * i - 300 * l);
  const Size size{320, 300};
  const TrendChart chart = drawnChart(lines, size);
  const auto placed = chart.labels();
  const platform::ui::Rect whole(0, 0, size.width, size.height);
  for (int l = 0; l < 3; ++l) {
    std::vector<std::string> shown;
    for (const auto& p : placed)
      if (p.line == l) {
        shown.push_back(p.text);
        EXPECT_TRUE(whole.contains(p.box)) << p.text << " cut at " << p.box;
      }
    std::vector<std::string> given;
    for (const auto& v : chart.lines()[l].geometry.values) given.push_back(v.text);
    EXPECT_EQ(shown, given) << "line " << l;
  }
}

// Markers so close that every place in the chart touches one: a value
// lies over markers then, but still clear of every other value.
TEST(TrendChart, WhereMarkersLeaveNoRoomValuesLieOverThemClearOfEachOther) {
  TrendCanvasGeometry canvas;
  canvas.size = {240, 120};
  TrendLineGeometry line;
  for (double y = 0; y <= canvas.size.height; y += 12)
    for (double x = 0; x <= canvas.size.width; x += 12) line.points.push_back({x, y});
  // Three values of neighbouring points that would all print at one corner.
  for (const char* text : {"9,400", "9,405", "9,398"}) line.values.push_back({text, {100, 50}});
  const auto placed = trendChartLabels(canvas, {line});
  ASSERT_EQ(placed.size(), 3u);
  const platform::ui::Rect whole(0, 0, canvas.size.width, canvas.size.height);
  for (size_t i = 0; i < placed.size(); ++i) {
    EXPECT_EQ(placed[i].text, line.values[i].text);
    EXPECT_TRUE(whole.contains(placed[i].box)) << placed[i].text << " cut at " << placed[i].box;
    for (size_t j = i + 1; j < placed.size(); ++j)
      EXPECT_FALSE(placed[i].box.intersects(placed[j].box))
          << placed[i].text << " at " << placed[i].box << " and " << placed[j].text << " at "
          << placed[j].box;
  }
}

// Once a chart is found too full for a value, the values after it are not
// searched for across the whole chart again: each further one costs only
// the places around its own point. Five years of millions on three lines
// fill a small chart; the same three lines again weigh no more than the
// places around their points.
TEST(TrendChart, AFullChartIsSearchedWholeOnce) {
  std::vector<std::vector<double>> lines(3);
  for (int i = 0; i < 60; ++i)
    for (int l = 0; l < 3; ++l) lines[l].push_back(1234567.89 - 1000 * i - 300 * l);
  const TrendChart chart = drawnChart(lines, {320, 300});
  std::vector<TrendLineGeometry> geometry;
  for (const auto& line : chart.lines()) geometry.push_back(line.geometry);
  TrendLabelWork full;
  trendChartLabels(chart.canvas(), geometry, &full);
  for (size_t l = 0; l < lines.size(); ++l) geometry.push_back(geometry[l]);
  TrendLabelWork again;
  const auto placed = trendChartLabels(chart.canvas(), geometry, &again);
  EXPECT_EQ(std::count_if(placed.begin(), placed.end(), [](auto& p) { return p.line >= 0; }),
            2 * 3 * 60);
  // Around a point: 33 places at each of the 4 sizes, and at most 31 above
  // it at the chart's own size.
  EXPECT_LE(again.placesWeighed - full.placesWeighed, 3u * 60 * (4 * 33 + 31));
}

TEST(TrendChart, ATwelveMonthChartIsDrawnAsAPicture) {
  std::vector<double> totals, offline;
  for (int i = 1; i <= 12; ++i) {
    totals.push_back(5000 + 400 * i);
    offline.push_back(4000 + 310 * i);
  }
  TrendChart chart;
  chart.drawedTrendChartAccordingHori(months(12), totals,
                                      platform::ui::Color::rgb(0x89, 0x7e, 0x72),
                                      platform::ui::Color::rgb(0x3b, 0xdf, 0xbc), kBitmap);
  auto image = chart.drawBrokenLineAccordingHori(
      months(12), offline, std::nullopt, platform::ui::Color::rgb(0x3b, 0xdf, 0xbc), kBitmap);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), kBitmap);
  EXPECT_EQ(image->scale(), 1);
  EXPECT_EQ(chart.maxValue(), 9800);
  ASSERT_EQ(chart.lines().size(), 1u);
  const auto path = platform::AppPaths::shared().dataDir() / "trend_chart_12.png";
  ASSERT_TRUE(image->writePng(path));
  EXPECT_GT(std::filesystem::file_size(path), 1000u);
  if (const char* dir = std::getenv("AGENT_SNAPSHOT_DIR")) {
    std::filesystem::create_directories(dir);
    image->writePng(std::filesystem::path(dir) / "trend_chart_12.png");
  }
}

}  // namespace
