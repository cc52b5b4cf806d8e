#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/list_rows.h"

// Row heights of the message lists. T is the height of a message's text in
// the system font of 13 points, word-wrapped within `width`.
namespace message_rows {

inline constexpr double kSpacerHeight = 5;
// How much taller a message row is while its list is edited: its tick box
// stands under the text and pictures.
inline constexpr double kTickBoxRoom = 28;
inline constexpr double kTextWidth = 280;

double textHeight(std::string_view content, double width = kTextWidth);

// The message list: max(80, (T < 20 ? 70 : 90) + P), P = 0 without
// pictures, else 80 + 70 × ((n − 1) div 4).
double listRowHeight(std::string_view content, size_t pictureCount);
// The picture band of the message list's cell (P above).
double listPictureBand(size_t pictureCount);

// The favourites and the pushed message: max(90, T + 50 + P), P = 0 without
// pictures, else 70 × ⌈n / 4⌉ + 10, in single precision.
double cardRowHeight(std::string_view content, size_t pictureCount);
double cardPictureBand(size_t pictureCount);

// The heights of a list's message rows, by position, kept by the kit's row
// heights: each measured once and measured again only when what its row
// shows (the text, the number of pictures) has changed.
class HeightCache {
 public:
  using Measure = std::function<double()>;
  double height(size_t index, std::string_view content, size_t pictureCount,
                const Measure& measure) {
    return rows_.height(index, Shows{content, pictureCount}, measure);
  }
  // Forgets the rows from `count` on (the list became shorter).
  void truncate(size_t count) { rows_.truncate(count); }
  size_t size() const { return rows_.size(); }

 private:
  struct Shows {
    std::string_view content;
    size_t pictureCount = 0;
  };
  struct Kept {
    Kept() = default;
    explicit Kept(const Shows& shows) : content(shows.content), pictureCount(shows.pictureCount) {}
    bool operator==(const Shows& shows) const {
      return pictureCount == shows.pictureCount && content == shows.content;
    }
    std::string content;
    size_t pictureCount = 0;
  };
  list_rows::RowHeights<Kept> rows_;
};

}  // namespace message_rows
