#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "kit/option_module_class.h"
#include "platform/ui/button.h"
#include "platform/ui/view.h"

// A grid of option tiles, three to a line, each with a count badge.
// Set `row` (tiles across the screen's width; the message centre sets 3)
// and, where the lines must fit a height, `linePitch`, then build with
// initButArrayObj. With W the screen's width, w = ceil(W / row) and p the
// line pitch (125 unless set), tile t = i + 1 (column i mod 3, line i div 3)
// lies at (w * column, p * line, w + 1, p + 1); on lines closer than
// kClosedUpBelow its title closes up under its picture so that both stay
// inside it. The badge of option t is the grid's
// subview tagged t + 1000 (hidden, text "99+"), its label the badge's
// subview tagged t + 2000; the owning screen shows, hides and fills them.
// A tap tells the delegate the option's number (a tag above 1000 reduced by
// 1000) inside a 0.1-second animation; no tile's selection changes.
// A row of 0 or less, or no records, builds nothing.
class publicOptionButtonController : public platform::ui::View {
 public:
  static constexpr double kDelegateAnimationDuration = 0.1;
  static constexpr int64_t kBadgeTagOffset = 1000;
  static constexpr int64_t kBadgeLabelTagOffset = 2000;
  static constexpr double kLinePitch = 125;
  // The least pitch at which a tile still holds its picture and title (the
  // title closed up under the picture).
  static constexpr double kLeastLinePitch = 72;
  // Below this pitch the title closes up under the picture (above it the
  // two sit as on the usual tile).
  static constexpr double kClosedUpBelow = 76;

  static std::shared_ptr<publicOptionButtonController> make(const platform::ui::Rect& frame) {
    return std::make_shared<publicOptionButtonController>(frame);
  }

  void initButArrayObj(const std::vector<OptionModuleClass>& records);
  void OnclickOption(const platform::ui::View& button);

  std::shared_ptr<OptionBarDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<OptionBarDelegate> delegate) { delegate_ = std::move(delegate); }
  int64_t row() const { return row_; }
  void setRow(int64_t row) { row_ = row; }
  double linePitch() const { return linePitch_; }
  // Set before the tiles are built; kept within kLeastLinePitch and kLinePitch.
  void setLinePitch(double pitch) {
    linePitch_ = pitch < kLeastLinePitch ? kLeastLinePitch
                 : pitch > kLinePitch    ? kLinePitch
                                         : pitch;
  }
  // The pitch at which `lines` lines of tiles fit `height` (the last tile's
  // one-point overlap included), within the least and the usual pitch.
  static double pitchToFit(double height, int64_t lines);

  explicit publicOptionButtonController(const platform::ui::Rect& frame) : View(frame) {}

 private:
  std::weak_ptr<OptionBarDelegate> delegate_;
  int64_t row_ = 0;
  double linePitch_ = kLinePitch;
};
