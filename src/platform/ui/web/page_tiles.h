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
// scrolling over them walks none of the page's boxes. Tiles are made ahead,
// on a thread of their own, a few rows at a time, from what shows outwards
// to two screens each way around it; a frame that lacks any of its tiles
// (a jump, a scroll faster than the tiles are made) is drawn directly,
// walking only what reaches it, while its tiles are made. A piece made
// ahead gives way to the main thread's drawing of its page and is made
// again; it stops where it is, and is dropped, once the tiles change (the
// page laid out again, another scale or background, a picture come) or the
// process ends, and none is begun then. A tile is made opaque over the
// colours behind the page, so a copy of it gives the pixels the page drawn
// there gives. The tiles of every page of the process together stay within
// kMaxBytes (those used least lately make room), and the pieces being made
// within kMaxPreparedBytes more. Main thread.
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
  // user space) from tiles, and has the tiles around it made ahead. The
  // page's view is `bounds`; `backdrop` the colours painted under the page,
  // the first opaque. False, with nothing drawn, when the drawing cannot
  // come from tiles: one of its tiles is still to be made; the context turns
  // or shears the page, or does not put its origin on a whole device pixel;
  // the area reaches past the tiles of the page's bounds; or its tiles would
  // take more than half of kMaxBytes.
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
  // Tiles drawn together, not kept yet; `whole` unless the drawing stopped.
  struct Band {
    Band() = default;
    Band(Band&&) = default;
    Band& operator=(Band&&) = default;
    ~Band();
    std::vector<std::pair<Key, cairo_surface_t*>> tiles;
    bool whole = false;
  };
  struct Ahead;  // the piece being made ahead
  bool held(const Range& range) const;
  // The range without its edge rows and columns whose tiles are all held.
  void trimHeld(Range& range) const;
  // The tiles of `range`, the page walked once (only where it reaches the
  // range), as a drawing made ahead that stops once `stop` says so; any
  // thread.
  static Band drawBand(HtmlDocument& page, HtmlResources* pictures, const Range& range,
                       double scaleX, double scaleY, const std::vector<Color>& backdrop,
                       const std::function<bool()>& stop);
  // Keeps the band's tiles not held yet, as far as room is made; whether
  // room was made for all.
  bool keep(Band& band);
  // The next piece to make ahead around the view: the rows of what shows
  // first, then those nearest it; empty when all is held.
  Range nextPiece() const;
  // Begins making the next piece ahead, unless one is under way.
  void makeAhead();
  // Frees tiles, least lately used first in the whole process, until
  // `count` more fit; never one the frame under way draws.
  static bool makeRoom(int64_t count);
  void drop(std::map<Key, Tile>::iterator tile);

  std::map<Key, Tile> tiles_;
  const HtmlDocument* page_ = nullptr;
  double scaleX_ = 0, scaleY_ = 0;
  std::vector<Color> backdrop_;
  uint64_t version_ = 0;  // of the tiles: a clearing begins the next
  // The view the last frame drew, what the pieces are made around.
  std::weak_ptr<HtmlDocument> shown_;
  PicturesNow pictures_;
  Range want_, grid_;
  // The piece being made ahead, one at a time (dropped by a clearing).
  std::shared_ptr<Ahead> ahead_;
  std::shared_ptr<PageTiles*> alive_;  // gone with the tiles, as a piece comes back
};

// The point a piece of tiles made ahead passes once it is drawn (or
// stopped), before it is handed back to its tiles, where a test may hold it
// (platform/foundation/test_gate.h) to change the tiles while a piece is in
// flight.
inline constexpr const char* kPageTileGate = "page tiles";

}  // namespace platform::ui
