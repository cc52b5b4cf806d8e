#include "platform/ui/web/page_tiles.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "platform/foundation/background.h"
#include "platform/foundation/test_gate.h"
#include "platform/ui/graphics_context.h"
#include "platform/ui/web/html_document.h"

namespace platform::ui {

namespace {

// Every page's tiles, the bytes they hold and the frames drawn (main
// thread).
std::vector<PageTiles*>& allTiles() {
  static auto* all = new std::vector<PageTiles*>;  // lives as long as the process
  return *all;
}
size_t gBytes = 0;
uint64_t gFrame = 0;
// The bytes of the tiles being drawn in the background.
std::atomic<size_t> gPreparing{0};

// The rows of tiles a piece made ahead holds at the most.
constexpr int64_t kPieceRows = 2;

constexpr double kSide = PageTiles::kTileSize;

// The tile a device coordinate (from the page's origin) lies in, and the one
// past the last that a range ending there reaches. A hair is given to the
// rounding of a clip brought back from user space.
int64_t tileAt(double device) {
  return static_cast<int64_t>(std::floor((device + 1e-6) / kSide));
}
int64_t tileEnd(double device) {
  return static_cast<int64_t>(std::ceil((device - 1e-6) / kSide));
}

bool whole(double device) {
  return std::abs(device - std::round(device)) < 1e-6;
}

}  // namespace

// A piece made ahead: what it holds counts until it is over, its answer
// taken or dropped (the run loop may drop it unrun), on whichever thread
// lets it go last. Dropped when the tiles it was made for change.
struct PageTiles::Ahead {
  explicit Ahead(size_t bytes) : bytes(bytes) { gPreparing += bytes; }
  ~Ahead() { gPreparing -= bytes; }
  Ahead(const Ahead&) = delete;
  Ahead& operator=(const Ahead&) = delete;
  size_t bytes;
  std::atomic<bool> dropped{false};
};

PageTiles::PageTiles() : alive_(std::make_shared<PageTiles*>(this)) {
  allTiles().push_back(this);
}

PageTiles::~PageTiles() {
  clear();
  auto& all = allTiles();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

size_t PageTiles::bytesInProcess() {
  return gBytes;
}

void PageTiles::drop(std::map<Key, Tile>::iterator tile) {
  cairo_surface_destroy(tile->second.surface);
  gBytes -= kTileBytes;
  tiles_.erase(tile);
}

void PageTiles::clear() {
  while (!tiles_.empty()) drop(tiles_.begin());
  page_ = nullptr;
  shown_.reset();
  pictures_ = nullptr;
  ++version_;
  // The piece under way stops where it is; the next is begun as it comes
  // back, for the tiles the next frame asks.
  if (ahead_) ahead_->dropped = true;
}

bool PageTiles::makeRoom(int64_t count) {
  while (gBytes + static_cast<size_t>(count) * kTileBytes > kMaxBytes) {
    PageTiles* owner = nullptr;
    std::map<Key, Tile>::iterator oldest;
    for (auto* tiles : allTiles())
      for (auto it = tiles->tiles_.begin(); it != tiles->tiles_.end(); ++it)
        if (it->second.used != gFrame && (!owner || it->second.used < oldest->second.used)) {
          owner = tiles;
          oldest = it;
        }
    if (!owner) return false;
    owner->drop(oldest);
  }
  return true;
}

bool PageTiles::draw(cairo_t* cr, const Rect& area, const Rect& bounds,
                     const std::shared_ptr<HtmlDocument>& page, const std::vector<Color>& backdrop,
                     const PicturesNow& pictures) {
  if (backdrop.empty() || backdrop.front().alpha < 1) return false;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  if (m.xy != 0 || m.yx != 0 || !(m.xx > 0) || !(m.yy > 0) || !std::isfinite(m.xx) ||
      !std::isfinite(m.yy) || !whole(m.x0) || !whole(m.y0))
    return false;
  if (!page) return false;
  if (page.get() != page_ || m.xx != scaleX_ || m.yy != scaleY_ || backdrop != backdrop_) {
    clear();
    page_ = page.get();
    scaleX_ = m.xx;
    scaleY_ = m.yy;
    backdrop_ = backdrop;
  }
  const Range grid{tileAt(bounds.minX() * scaleX_), tileAt(bounds.minY() * scaleY_),
                   tileEnd(bounds.maxX() * scaleX_), tileEnd(bounds.maxY() * scaleY_)};
  const Range want{tileAt(area.minX() * scaleX_), tileAt(area.minY() * scaleY_),
                   tileEnd(area.maxX() * scaleX_), tileEnd(area.maxY() * scaleY_)};
  if (want.column1 <= want.column0 || want.row1 <= want.row0) return true;
  if (want.column0 < grid.column0 || want.row0 < grid.row0 || want.column1 > grid.column1 ||
      want.row1 > grid.row1)
    return false;
  if (static_cast<size_t>(want.count()) * kTileBytes > kMaxBytes / 2) return false;

  const uint64_t frame = ++gFrame;
  for (int64_t row = want.row0; row < want.row1; ++row)
    for (int64_t column = want.column0; column < want.column1; ++column)
      if (auto it = tiles_.find({column, row}); it != tiles_.end()) it->second.used = frame;
  shown_ = page;
  pictures_ = pictures;
  want_ = want;
  grid_ = grid;
  // A frame that lacks a tile is drawn directly while its tiles are made.
  const bool fromTiles = held(want);
  if (fromTiles) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    for (int64_t row = want.row0; row < want.row1; ++row)
      for (int64_t column = want.column0; column < want.column1; ++column) {
        auto it = tiles_.find({column, row});
        const double x = std::round(m.x0) + static_cast<double>(column) * kSide;
        const double y = std::round(m.y0) + static_cast<double>(row) * kSide;
        cairo_set_source_surface(cr, it->second.surface, x, y);
        cairo_rectangle(cr, x, y, kSide, kSide);
        cairo_fill(cr);
      }
    cairo_restore(cr);
  }
  makeAhead();
  return fromTiles;
}

PageTiles::Range PageTiles::nextPiece() const {
  // Up to two screens each way (within the page) are made; one, or half of
  // one, where that is past what may be made at once.
  const Range& want = want_;
  const int64_t across = want.column1 - want.column0, down = want.row1 - want.row0;
  auto around = [&](int64_t times, int64_t part) {
    return Range{std::max(grid_.column0, want.column0 - across * times / part),
                 std::max(grid_.row0, want.row0 - down * times / part),
                 std::min(grid_.column1, want.column1 + across * times / part),
                 std::min(grid_.row1, want.row1 + down * times / part)};
  };
  Range target = want;
  for (const auto& [times, part] : {std::pair<int64_t, int64_t>{2, 1}, {1, 1}, {1, 2}}) {
    const Range range = around(times, part);
    if (static_cast<size_t>(range.count()) * kTileBytes <= kMaxPreparedBytes + kMaxBytes / 2) {
      target = range;
      break;
    }
  }
  const auto rowLacks = [&](int64_t row) {
    return !held({target.column0, row, target.column1, row + 1});
  };
  // The rows of what shows, top to bottom; then outwards, below first.
  int64_t first = -1, step = 1;
  for (int64_t row = want.row0; row < want.row1 && first < 0; ++row)
    if (rowLacks(row)) first = row;
  for (int64_t away = 0; first < 0; ++away) {
    const int64_t below = want.row1 + away, above = want.row0 - 1 - away;
    if (below >= target.row1 && above < target.row0) return {};
    if (below < target.row1 && rowLacks(below)) {
      first = below;
    } else if (above >= target.row0 && rowLacks(above)) {
      first = above;
      step = -1;
    }
  }
  Range piece{target.column0, first, target.column1, first + 1};
  for (int64_t row = first + step; std::abs(row - first) < kPieceRows && row >= target.row0 &&
                                   row < target.row1 && rowLacks(row);
       row += step) {
    piece.row0 = std::min(piece.row0, row);
    piece.row1 = std::max(piece.row1, row + 1);
  }
  trimHeld(piece);
  return piece;
}

void PageTiles::makeAhead() {
  if (ahead_ || platform::processEnding()) return;
  auto page = shown_.lock();
  if (!page) return;
  const Range range = nextPiece();
  if (range.column1 <= range.column0 || range.row1 <= range.row0) return;
  const size_t bytes = static_cast<size_t>(range.count()) * kTileBytes;
  if (bytes > kMaxPreparedBytes - std::min(kMaxPreparedBytes, gPreparing.load())) return;
  auto job = std::make_shared<Ahead>(bytes);
  ahead_ = job;
  std::weak_ptr<PageTiles*> alive = alive_;
  const uint64_t version = version_;
  runInBackground<std::shared_ptr<Band>>(
      [job, page, pictures = pictures_ ? pictures_() : nullptr, range, scaleX = scaleX_,
       scaleY = scaleY_, backdrop = backdrop_] {
        // Stops where it is once its tiles change or the process ends.
        auto band = std::make_shared<Band>(
            drawBand(*page, pictures.get(), range, scaleX, scaleY, backdrop,
                     [&job] { return job->dropped.load() || platform::processEnding(); }));
        passTestGate(kPageTileGate);
        return band;
      },
      [job, alive, version](std::shared_ptr<Band> band) {
        auto self = alive.lock();
        if (!self) return;
        PageTiles& tiles = **self;
        if (tiles.ahead_ == job) tiles.ahead_.reset();
        // A piece of tiles since changed is dropped; one that gave way to a
        // drawing of its page is made again.
        // Past the room the tiles may take, no more is made until the next
        // frame.
        if (!job->dropped && tiles.version_ == version && band->whole && !tiles.keep(*band)) return;
        tiles.makeAhead();
      });
}

bool PageTiles::held(const Range& range) const {
  for (int64_t row = range.row0; row < range.row1; ++row)
    for (int64_t column = range.column0; column < range.column1; ++column)
      if (!tiles_.count({column, row})) return false;
  return true;
}

void PageTiles::trimHeld(Range& range) const {
  while (range.row1 > range.row0 &&
         held({range.column0, range.row0, range.column1, range.row0 + 1}))
    ++range.row0;
  while (range.row1 > range.row0 &&
         held({range.column0, range.row1 - 1, range.column1, range.row1}))
    --range.row1;
  while (range.column1 > range.column0 &&
         held({range.column0, range.row0, range.column0 + 1, range.row1}))
    ++range.column0;
  while (range.column1 > range.column0 &&
         held({range.column1 - 1, range.row0, range.column1, range.row1}))
    --range.column1;
}

PageTiles::Band::~Band() {
  for (auto& tile : tiles)
    if (tile.second) cairo_surface_destroy(tile.second);
}

PageTiles::Band PageTiles::drawBand(HtmlDocument& page, HtmlResources* pictures, const Range& range,
                                    double scaleX, double scaleY,
                                    const std::vector<Color>& backdrop,
                                    const std::function<bool()>& stop) {
  Band out;
  const int width = static_cast<int>((range.column1 - range.column0) * kTileSize);
  const int height = static_cast<int>((range.row1 - range.row0) * kTileSize);
  cairo_surface_t* band = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(band) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(band);
    return out;
  }
  cairo_t* cr = cairo_create(band);
  GraphicsContext context(cr);
  for (const Color& color : backdrop)
    context.fillRect({0, 0, double(width), double(height)}, color);
  const double left = static_cast<double>(range.column0) * kSide;
  const double top = static_cast<double>(range.row0) * kSide;
  cairo_translate(cr, -left, -top);
  cairo_scale(cr, scaleX, scaleY);
  out.whole = page.drawAhead(
      context, {left / scaleX, top / scaleY, width / scaleX, height / scaleY}, pictures, stop);
  cairo_destroy(cr);
  cairo_surface_flush(band);
  if (!out.whole) {
    cairo_surface_destroy(band);
    return out;
  }

  for (int64_t row = range.row0; row < range.row1; ++row)
    for (int64_t column = range.column0; column < range.column1; ++column) {
      cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kTileSize, kTileSize);
      if (cairo_surface_status(tile) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(tile);
        continue;
      }
      cairo_t* copy = cairo_create(tile);
      cairo_set_operator(copy, CAIRO_OPERATOR_SOURCE);
      cairo_set_source_surface(copy, band, -static_cast<double>(column - range.column0) * kSide,
                               -static_cast<double>(row - range.row0) * kSide);
      cairo_paint(copy);
      cairo_destroy(copy);
      cairo_surface_flush(tile);
      out.tiles.emplace_back(Key{column, row}, tile);
    }
  cairo_surface_destroy(band);
  return out;
}

bool PageTiles::keep(Band& band) {
  bool all = true;
  for (auto& [key, surface] : band.tiles) {
    if (!surface || tiles_.count(key)) continue;
    // The bound holds whatever room is made: a tile past it is not kept.
    if (!makeRoom(1)) {
      all = false;
      continue;
    }
    tiles_[key] = {std::exchange(surface, nullptr), gFrame};
    gBytes += kTileBytes;
  }
  return all;
}

}  // namespace platform::ui
