/*
 * Builds a grid of option tiles with hidden count badges and reports taps by option number. The
 * build works from the row and line pitch as they stand at the call, so both have to be set first.
 * Tags are the link between the parts: each tile carries its option number, its badge and label
 * carry that number plus an offset, and the tap handler reads the number back from the tag of the
 * tapped view.
 */
#include "kit/public_option_button_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kit/kit_geometry.h"
#include "kit/option_tile.h"
#include "platform/foundation/log.h"
#include "platform/foundation/weak_call.h"
#include "platform/ui/image.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"

using platform::ui::Button;
using platform::ui::Color;
using platform::ui::EdgeInsets;
using platform::ui::Image;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::View;

namespace {

// The picture's left inset on the screen widths the design knows.
double imageLeftInset(double screenWidth) {
  // Widths are matched exactly, not by range: 390, between the two listed, gets 17.
  if (screenWidth == 375) return 21;
  if (screenWidth == 414) return 33.4;
  return 17;
}

}  // namespace

void publicOptionButtonController::initButArrayObj(const std::vector<OptionModuleClass>& records) {
  if (row_ <= 0 || records.empty()) return;
  const double screenWidth = platform::ui::Screen::main().bounds().width();
  // The row count sets only the tile width; the columns stay at three. On a 375-point screen 3
  // gives 125, while 4 gives 94 and still three tiles to a line.
  const double w = cellWidth(screenWidth, row_);
  auto tileBack = Image::named("wl_item_bg");
  if (tileBack) tileBack = tileBack->stretchable(1, 5);
  auto badgeImage = Image::named("gengxin");
  if (badgeImage) badgeImage = badgeImage->stretchable(7, 7);
  const auto self = sharedAs<publicOptionButtonController>();
  // The picture sits 10 points above the tile's middle and the title 30
  // below; on close lines the title moves up 3 points, and the badge to the
  // tile's top.
  const bool closedUp = linePitch_ < kClosedUpBelow;
  const double titleLift = closedUp ? 3 : 0;
  const double badgeTop = closedUp ? 0 : 20;
  for (size_t i = 0; i < records.size(); ++i) {
    const int64_t t = static_cast<int64_t>(i) + 1;
    const double column = static_cast<double>(i % 3);
    const double line = static_cast<double>(i / 3);
    auto tile = makeOptionButton(records[i], t, 14,
                                 Rect(w * column, line * linePitch_, w + 1, linePitch_ + 1));
    tile->setImageEdgeInsets(EdgeInsets{-20, imageLeftInset(screenWidth), 0, 0});
    // Centred content moves by half the inset difference, hence the doubled lift: a bottom inset
    // of -60 lowers the title 30 points, and -54 lowers it 27.
    tile->setTitleEdgeInsets(EdgeInsets{0, -60, -60 + 2 * titleLift, 0});

    auto badge =
        std::make_shared<ImageView>(Rect(w * column + 60, line * linePitch_ + badgeTop, 34, 20));
    badge->setImage(badgeImage);
    badge->setTag(t + kBadgeTagOffset);
    addSubview(badge);
    auto count = std::make_shared<Label>(Rect(2, 1, 26, 18));
    count->setTag(t + kBadgeLabelTagOffset);
    count->setBackgroundColor(Color::clearColor());
    count->setFont(platform::ui::Font::systemFont(12));
    count->setTextColor(Color::whiteColor());
    count->setTextAlignment(platform::ui::TextAlignment::Center);
    count->setText("99+");
    badge->addSubview(count);
    badge->setHidden(true);

    tile->setBackgroundImage(tileBack, platform::ui::kControlStateNormal);
    tile->addAction(platform::ui::kControlEventTouchUpInside,
                    platform::weakCall(self, &publicOptionButtonController::OnclickOption), this);
    addSubview(tile);
    addSubview(badge);  // back in front of its tile
    platform::log("publicOptionButtonController tile",
                  std::to_string(t) + " " + platform::ui::toString(tile->frame()));
  }
}

// Height 301 with 3 lines gives 300 / 3 = 100, and the last tile ends at 200 + 101 = 301. Height
// 200 gives 66, raised to 72, so the lines then take 217 points, more than the height asked for.
double publicOptionButtonController::pitchToFit(double height, int64_t lines) {
  if (lines <= 0) return kLinePitch;
  const double pitch = std::floor((height - 1) / static_cast<double>(lines));
  return std::clamp(pitch, kLeastLinePitch, kLinePitch);
}

void publicOptionButtonController::OnclickOption(const View& button) {
  int64_t option = button.tag();
  if (option > kBadgeTagOffset) option -= kBadgeTagOffset;
  auto delegate = delegate_.lock();
  if (!delegate) return;
  View::animate(kDelegateAnimationDuration, [&] { delegate->OnclickOptionBarTag(option); });
}
