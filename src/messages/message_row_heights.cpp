/*
 * Works out row heights from the measured text and the number of pictures, four to a line. Each
 * row function adds its picture band to a text part and then applies a lower limit.
 */
#include "messages/message_row_heights.h"

#include <algorithm>

#include "platform/ui/font.h"
#include "platform/ui/text_layout.h"

namespace message_rows {

double textHeight(std::string_view content, double width) {
  return platform::ui::measureText(content, platform::ui::Font::systemFont(13), width).height;
}

double listPictureBand(size_t pictureCount) {
  // Zero has to leave here, as pictureCount - 1 would wrap round to a huge number.
  if (pictureCount == 0) return 0;
  // Whole division counts the further lines: 4 pictures give 80, 5 give 150.
  return 80 + 70 * static_cast<double>((pictureCount - 1) / 4);
}

double listRowHeight(std::string_view content, size_t pictureCount) {
  const double text = textHeight(content) < 20 ? 70 : 90;
  return std::max(80.0, text + listPictureBand(pictureCount));
}

double cardPictureBand(size_t pictureCount) {
  if (pictureCount == 0) return 0;
  // Adding 3 rounds the division up: 4 pictures make one line and 80 points, 5 make two and 150.
  return 70 * static_cast<double>((pictureCount + 3) / 4) + 10;
}

double cardRowHeight(std::string_view content, size_t pictureCount) {
  const float height = static_cast<float>(textHeight(content)) + 40.0f + 10.0f +
                       static_cast<float>(cardPictureBand(pictureCount));
  return std::max(90.0f, height);
}

}  // namespace message_rows
