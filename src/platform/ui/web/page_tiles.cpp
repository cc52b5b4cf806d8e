#include "platform/ui/web/page_tiles.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

#include "platform/foundation/background.h"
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

// A drawing in the background: what it holds counts until it is over, its
// answer taken or dropped (the run loop may drop it unrun), on whichever
// thread lets it go last.
struct Preparing {
  explicit Preparing(size_t bytes) : bytes(bytes) { gPreparing += bytes; }
  ~Preparing() {
    gPreparing -= bytes;
    *over = true;
  }
  Preparing(const Preparing&) = delete;
  Preparing& operator=(const Preparing&) = delete;
  size_t bytes;
  std::shared_ptr<std::atomic<bool>> over = std::make_shared<std::atomic<bool>>(false);
};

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
  ++version_;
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
  Range missing{want.column1, want.row1, want.column0, want.row0};
  for (int64_t row = want.row0; row < want.row1; ++row)
    for (int64_t column = want.column0; column < want.column1; ++column) {
      auto it = tiles_.find({column, row});
      if (it != tiles_.end()) {
        it->second.used = frame;
        continue;
      }
      missing.column0 = std::min(missing.column0, column);
      missing.row0 = std::min(missing.row0, row);
      missing.column1 = std::max(missing.column1, column + 1);
      missing.row1 = std::max(missing.row1, row + 1);
    }
  if (missing.column1 > missing.column0) {
    // What is missing is drawn now (the page walked once for all of it).
    int64_t fresh = 0;
    for (int64_t row = missing.row0; row < missing.row1; ++row)
      for (int64_t column = missing.column0; column < missing.column1; ++column)
        fresh += tiles_.count({column, row}) == 0;
    if (!makeRoom(fresh)) return false;
    Band band = drawBand(*page, nullptr, missing, scaleX_, scaleY_, backdrop_);
    keep(band);
  }
  // A tile with no room for its picture has the frame drawn as it was.
  if (!held(want)) return false;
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
  prepareAround(want, grid, page, pictures);
  return true;
}

void PageTiles::prepareAround(const Range& want, const Range& grid,
                              const std::shared_ptr<HtmlDocument>& page,
                              const PicturesNow& pictures) {
  if (preparing_ && !*preparing_) return;
  // Once a screen each way (within the page) is no longer all held, two
  // each way less what is held are drawn: a walk of the page draws a
  // screen or two of scrolling at a time. One, or half of one, where that
  // is past what may be drawn at once.
  const int64_t across = want.column1 - want.column0, down = want.row1 - want.row0;
  auto around = [&](int64_t times, int64_t part) {
    Range range{std::max(grid.column0, want.column0 - across * times / part),
                std::max(grid.row0, want.row0 - down * times / part),
                std::min(grid.column1, want.column1 + across * times / part),
                std::min(grid.row1, want.row1 + down * times / part)};
    trimHeld(range);
    return range;
  };
  const Range near = around(1, 1);
  if (near.column1 <= near.column0 || near.row1 <= near.row0) return;
  Range range;
  size_t bytes = 0;
  for (const auto [times, part] : {std::pair<int64_t, int64_t>{2, 1}, {1, 1}, {1, 2}}) {
    range = around(times, part);
    bytes = static_cast<size_t>(range.count()) * kTileBytes;
    if (bytes <= kMaxPreparedBytes) break;
  }
  if (range.column1 <= range.column0 || range.row1 <= range.row0) return;
  if (bytes > kMaxPreparedBytes - std::min(kMaxPreparedBytes, gPreparing.load())) return;
  auto job = std::make_shared<Preparing>(bytes);
  preparing_ = job->over;
  std::weak_ptr<PageTiles*> alive = alive_;
  const uint64_t version = version_;
  runInBackground<std::shared_ptr<Band>>(
      [job, page, pictures = pictures ? pictures() : nullptr, range, scaleX = scaleX_,
       scaleY = scaleY_, backdrop = backdrop_] {
        return std::make_shared<Band>(
            drawBand(*page, pictures.get(), range, scaleX, scaleY, backdrop));
      },
      [job, alive, version](std::shared_ptr<Band> band) {
        auto self = alive.lock();
        if (self && (*self)->version_ == version) (*self)->keep(*band);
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
                                    const std::vector<Color>& backdrop) {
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
  page.drawWithPictures(context, {left / scaleX, top / scaleY, width / scaleX, height / scaleY},
                        pictures);
  cairo_destroy(cr);
  cairo_surface_flush(band);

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

void PageTiles::keep(Band& band) {
  for (auto& [key, surface] : band.tiles) {
    // The bound holds whatever room is made: a tile past it is not kept.
    if (!surface || tiles_.count(key) || !makeRoom(1)) continue;
    tiles_[key] = {std::exchange(surface, nullptr), gFrame};
    gBytes += kTileBytes;
  }
}

}  // namespace platform::ui
