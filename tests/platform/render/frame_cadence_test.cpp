#include "platform/render/frame_cadence.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform::render {
namespace {

constexpr double kPeriod = 1.0 / 60;
constexpr double kSlack = 0.001;

// Frames drawn one after another as a window draws them: each takes `draw`
// seconds, then the wait for the next ends `late` seconds after it fell due
// (a timer of whole milliseconds; negative: early). The starts, in seconds.
std::vector<double> startsOf(int frames, double draw, double late, double first = 100) {
  FrameCadence cadence(kPeriod, kSlack);
  std::vector<double> starts;
  double now = first;
  for (int i = 0; i < frames; ++i) {
    cadence.started(now);
    starts.push_back(now);
    now += draw;
    now += cadence.secondsUntilDue(now) + late;
    if (!cadence.isDue(now)) now += cadence.secondsUntilDue(now);
  }
  return starts;
}

// Frames keep sixty a second from start to start whatever their drawing
// takes below a period, and a wait that ends a little late or early does not
// push the next frames back: they stay on the cadence.
TEST(FrameCadence, FramesComeAPeriodApartFromStartToStart) {
  const struct {
    double draw, late;
  } cases[] = {{0.001, 0}, {0.012, 0}, {0.005, 0.0008}, {0.005, -0.0005}, {0.016, 0.0004}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "draw " << c.draw << " late " << c.late);
    const auto starts = startsOf(30, c.draw, c.late);
    // The second frame is the first to wait: it sets how late they all are.
    for (size_t i = 2; i < starts.size(); ++i)
      EXPECT_NEAR(starts[i] - starts[i - 1], kPeriod, 1e-9) << "frame " << i;
    EXPECT_NEAR(starts.back() - starts[1], 28 * kPeriod, 1e-9);
  }
}

// A frame that ran long is followed at once, and the cadence starts again
// from that frame: the frames missed are not drawn in a burst.
TEST(FrameCadence, AFrameThatRanLongStartsTheCadenceAgainWithoutABurst) {
  FrameCadence cadence(kPeriod, kSlack);
  cadence.started(10);
  EXPECT_FALSE(cadence.isDue(10 + kPeriod / 2));
  // Drawn in 50 ms, three periods: the next is due now, and only one.
  EXPECT_TRUE(cadence.isDue(10.05));
  EXPECT_EQ(cadence.secondsUntilDue(10.05), 0);
  cadence.started(10.05);
  EXPECT_FALSE(cadence.isDue(10.05 + 0.002));
  EXPECT_NEAR(cadence.secondsUntilDue(10.05), kPeriod, 1e-9);

  // A change drawn at once between two frames leaves the next where it was
  // due; the first frame after rest starts a cadence of its own.
  cadence.started(10.05 + kPeriod / 2);
  EXPECT_NEAR(cadence.secondsUntilDue(10.05 + kPeriod / 2), kPeriod / 2, 1e-9);
  cadence.started(20);
  EXPECT_NEAR(cadence.secondsUntilDue(20), kPeriod, 1e-9);
}

}  // namespace
}  // namespace platform::render
