#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"
#include "service/records/message_records.h"

// Pieces of the two message cells: the picture boxes, the tick box and the
// labels' look.
namespace message_cell {

inline constexpr int64_t kPictureTagBase = 10;
inline constexpr double kPictureStep = 70;
inline constexpr double kPictureSide = 60;
// The tick box's distance under the text and pictures.
inline constexpr double kTickBoxGap = 4;

// Removes the boxes of an earlier fill and adds one box (70 × 70 at
// origin + 70 × (i mod 4, i div 4)) per picture of the message, each
// holding a tappable ClickImage of 60 × 60 tagged 10 + i, filled with the
// small picture of its id.
void layPictures(platform::ui::View& cell, std::vector<platform::ui::ViewPtr>& boxes,
                 const MessageVO& message, platform::ui::Point origin);
// The tick box: a custom button "unselect" / "select" (selected), hidden.
std::shared_ptr<platform::ui::Button> makeTickBox();
// Puts the tick box under the message's text and pictures, its right edge at
// `right`: beside them it lay over the end of a two-line text. The rows of
// an editing list are kTickBoxRoom taller to hold it.
void placeTickBox(platform::ui::Button& box, const platform::ui::View& text,
                  const std::vector<platform::ui::ViewPtr>& pictureBoxes, double right);
std::shared_ptr<platform::ui::Label> makeLabel(const platform::ui::Rect& frame, double size,
                                               const platform::ui::Color& color);
// The message text's colour: red 128, green 132, blue 118.
platform::ui::Color textColor();
// Flips the box and keeps its state in the record's mark.
void toggleTick(platform::ui::Button& box, MessageVO* message);

}  // namespace message_cell
