#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/ui/color.h"
#include "platform/ui/geometry.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform::ui {

class HtmlDocument;
class HtmlResources;

// Pictures of a laid-out page, squares of kTileSize device pixels on a grid
// from the page's origin, each drawn once and then copied to the screen:
// scrolling over them walks none of the page's boxes. The tiles a frame
// lacks are drawn for it at once (the page walked once for all of them);
// those up to two screens each way around what shows are drawn on a thread
// of their own meanwhile, so that the frames to come find theirs. A tile is made
// opaque over the colours behind the page, so a copy of it gives the pixels
// the page drawn there gives. The tiles of every page of the process
// together stay within kMaxBytes (those used least lately make room), and
// those being drawn in the background within kMaxPreparedBytes more. Main
// thread.
class PageTiles {
 public:
  static constexpr int kTileSize = 256;
  static constexpr size_t kTileBytes = size_t{kTileSize} * kTileSize * 4;
  static constexpr size_t kMaxBytes = size_t{32} << 20;
  static constexpr size_t kMaxPreparedBytes = size_t{16} << 20;
  // What a page drawn in the background takes its pictures from, asked on
  // the main thread when the drawing begins (null: none).
  using PicturesNow = std::function<std::shared_ptr<HtmlResources>()>;

  PageTiles();
  ~PageTiles();
  PageTiles(const PageTiles&) = delete;
  PageTiles& operator=(const PageTiles&) = delete;

  // Draws what of `page` lies in `area` (page coordinates, the context's
  // user space) from tiles, drawing the missing ones first. The page's view
  // is `bounds`; `backdrop` the colours painted under the page, the first
  // opaque. False, with nothing drawn, when the drawing cannot come from
  // tiles: the context turns or shears the page, or does not put its origin
  // on a whole device pixel; the area reaches past the tiles of the page's
  // bounds; or its tiles would take more than half of kMaxBytes.
  bool draw(cairo_t* cr, const Rect& area, const Rect& bounds,
            const std::shared_ptr<HtmlDocument>& page, const std::vector<Color>& backdrop,
            const PicturesNow& pictures = {});
  // Drops every tile (the page is laid out again, or its pictures came).
  void clear();
  size_t count() const { return tiles_.size(); }
  // What the tiles of the process hold, in bytes.
  static size_t bytesInProcess();

 private:
  struct Key {
    int64_t column = 0, row = 0;
    bool operator<(const Key& other) const {
      return row != other.row ? row < other.row : column < other.column;
    }
  };
  struct Tile {
    cairo_surface_t* surface = nullptr;
    uint64_t used = 0;  // the frame that last drew it
  };
  struct Range {
    int64_t column0 = 0, row0 = 0, column1 = 0, row1 = 0;  // ends excluded
    int64_t count() const { return (column1 - column0) * (row1 - row0); }
  };
  // Tiles drawn together, not kept yet.
  struct Band {
    Band() = default;
    Band(Band&&) = default;
    Band& operator=(Band&&) = default;
    ~Band();
    std::vector<std::pair<Key, cairo_surface_t*>> tiles;
  };
  bool held(const Range& range) const;
  // The range without its edge rows and columns whose tiles are all held.
  void trimHeld(Range& range) const;
  // The tiles of `range`, the page walked once; any thread.
  static Band drawBand(HtmlDocument& page, HtmlResources* pictures, const Range& range,
                       double scaleX, double scaleY, const std::vector<Color>& backdrop);
  // Keeps the band's tiles not held yet, as far as room is made.
  void keep(Band& band);
  // Draws the tiles around `want` in the background, unless that is under
  // way.
  void prepareAround(const Range& want, const Range& grid,
                     const std::shared_ptr<HtmlDocument>& page, const PicturesNow& pictures);
  // Frees tiles, least lately used first in the whole process, until
  // `count` more fit; never one the frame under way draws.
  static bool makeRoom(int64_t count);
  void drop(std::map<Key, Tile>::iterator tile);

  std::map<Key, Tile> tiles_;
  const HtmlDocument* page_ = nullptr;
  double scaleX_ = 0, scaleY_ = 0;
  std::vector<Color> backdrop_;
  uint64_t version_ = 0;  // of the tiles: a clearing begins the next
  // Set when the tiles being drawn in the background are back (or dropped).
  std::shared_ptr<std::atomic<bool>> preparing_;
  std::shared_ptr<PageTiles*> alive_;  // gone with the tiles, as a drawing comes back
};

}  // namespace platform::ui
