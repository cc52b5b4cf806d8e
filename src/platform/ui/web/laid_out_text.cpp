/*
 * Joins the pieces into one text, files them by height, and answers hit tests, selections and
 * copies from that. The constructor fills everything; the questions then only read, apart from a
 * per-thread count. A point goes through nearestPiece to a piece and through placeInPiece to a
 * unit, while a range goes through byteOf to bytes, or through forEachIn and xOf to rectangles.
 * Pieces must stay sorted by unit, which pieceOfUnit searches, with each paragraph's pieces side
 * by side, which unitAt walks.
 */
#include "platform/ui/web/laid_out_text.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ui/text_layout.h"
#include "platform/ui/text_words.h"

namespace platform::ui {

namespace {

thread_local uint64_t tPiecesWalked = 0;

// How far a value lies outside [from, to] (0 inside).
double distanceOutside(double value, double from, double to) {
  return value < from ? from - value : value > to ? value - to : 0;
}

}  // namespace

LaidOutText::LaidOutText(std::vector<Piece> pieces, std::vector<Font> fonts)
    : fonts_(std::move(fonts)) {
  // Index 0 must exist, as a piece naming a font out of range falls back to it below.
  if (fonts_.empty()) fonts_.push_back(Font::systemFont(16));
  pieces_.reserve(pieces.size());
  double bottom = 0;
  for (auto& piece : pieces) {
    // The first piece's `before` is ignored, so the text starts with a piece. A separator is one
    // byte and one unit, and belongs to no piece: "ab", Space, "cd" puts the pieces at units 0 and
    // 3.
    if (!pieces_.empty() && piece.before != Before::Nothing) {
      text_ += piece.before == Before::LineBreak ? '\n' : ' ';
      ++length_;
    }
    Placed placed;
    placed.frame = piece.frame;
    placed.font = piece.font < fonts_.size() ? piece.font : 0;
    placed.byte = text_.size();
    placed.bytes = piece.text.size();
    placed.unit = length_;
    placed.units = utf16Length(piece.text);
    const bool begins = pieces_.empty() || piece.before == Before::LineBreak;
    placed.paragraph = begins ? pieces_.size() : pieces_.back().paragraph;
    text_ += piece.text;
    length_ += placed.units;
    bottom = std::max(bottom, piece.frame.maxY());
    pieces_.push_back(placed);
  }
  if (pieces_.empty()) return;
  // Each piece in every band it reaches: counted, then placed.
  const size_t bands = static_cast<size_t>(bottom / kBandHeight) + 1;
  // Sized before the first bandsOf call, which clamps to the number of bands it reads from here. A
  // lowest edge at 70 gives bands 0 and 1, and a piece from 50 to 70 is filed in both.
  bandStarts_.assign(bands + 1, 0);
  for (const auto& piece : pieces_) {
    const auto [first, last] = bandsOf(piece.frame.y(), piece.frame.maxY());
    for (size_t b = first; b <= last; ++b) ++bandStarts_[b + 1];
  }
  // Counts become start offsets: {0, 2, 1} turns into {0, 2, 3}. The fill below advances a copy,
  // so these starts stay intact.
  for (size_t b = 0; b < bands; ++b) bandStarts_[b + 1] += bandStarts_[b];
  bandPieces_.resize(bandStarts_.back());
  std::vector<uint32_t> filled(bandStarts_.begin(), bandStarts_.end() - 1);
  for (size_t i = 0; i < pieces_.size(); ++i) {
    const auto [first, last] = bandsOf(pieces_[i].frame.y(), pieces_[i].frame.maxY());
    for (size_t b = first; b <= last; ++b) bandPieces_[filled[b]++] = static_cast<uint32_t>(i);
  }
}

uint64_t LaidOutText::piecesWalkedOnThisThread() {
  return tPiecesWalked;
}

std::pair<size_t, size_t> LaidOutText::bandsOf(double top, double bottom) const {
  const size_t bands = bandStarts_.empty() ? 1 : bandStarts_.size() - 1;
  auto band = [&](double y) {
    // Written as a negation so that a NaN lands in band 0 along with zero and negative heights,
    // before the cast to an unsigned type.
    if (!(y > 0)) return size_t{0};
    return std::min(bands - 1, static_cast<size_t>(y / kBandHeight));
  };
  return {band(top), std::max(band(top), band(bottom))};
}

template <class F>
void LaidOutText::forEachIn(size_t firstBand, size_t lastBand, F&& visit) const {
  for (size_t b = firstBand; b <= lastBand && b + 1 < bandStarts_.size(); ++b) {
    for (uint32_t k = bandStarts_[b]; k < bandStarts_[b + 1]; ++k) {
      const size_t index = bandPieces_[k];
      const Rect& frame = pieces_[index].frame;
      // A piece reaching several bands is visited in the first of them.
      if (std::max(bandsOf(frame.y(), frame.maxY()).first, firstBand) != b) continue;
      ++tPiecesWalked;
      visit(index);
    }
  }
}

// Needs at least one piece, since the band count would wrap below zero otherwise; placeAt and
// unitAt check first. Vertical distance decides, and horizontal distance only breaks its ties. A
// tall piece may be considered again in a further band, which changes nothing as only a strictly
// nearer one replaces the best.
size_t LaidOutText::nearestPiece(Point point) const {
  const size_t bands = bandStarts_.size() - 1;
  const size_t home = bandsOf(point.y, point.y).first;
  size_t best = pieces_.size();
  double bestDy = std::numeric_limits<double>::infinity();
  double bestDx = bestDy;
  auto consider = [&](size_t index) {
    const Rect& f = pieces_[index].frame;
    const double dy = distanceOutside(point.y, f.y(), f.maxY());
    const double dx = distanceOutside(point.x, f.x(), f.maxX());
    if (dy < bestDy || (dy == bestDy && dx < bestDx)) {
      best = index;
      bestDy = dy;
      bestDx = dx;
    }
  };
  // Outwards from the point's band, until no band left could hold a
  // nearer line.
  for (size_t r = 0; r <= bands; ++r) {
    const bool above = r <= home, below = home + r < bands;
    if (!above && !below) break;
    // The distance from the point to the closest edge of what has been searched. At y 100 and r 0,
    // band 1 spans 64 to 128, so reach is min(36, 28) = 28: a piece at most 28 away ends the
    // search.
    const double reach =
        std::min(above ? point.y - (double(home) - double(r)) * kBandHeight : 1e300,
                 below ? (double(home + r) + 1) * kBandHeight - point.y : 1e300);
    if (above) forEachIn(home - r, home - r, consider);
    if (below && r > 0) forEachIn(home + r, home + r, consider);
    if (best < pieces_.size() && bestDy <= std::max(0.0, reach)) break;
  }
  return best;
}

size_t LaidOutText::placeInPiece(size_t index, double x, bool character) const {
  const Placed& piece = pieces_[index];
  const double along = x - piece.frame.x();
  if (along <= 0 || piece.units == 0) return piece.unit;
  const std::string_view text = std::string_view(text_).substr(piece.byte, piece.bytes);
  // Past the right edge the caret goes after the piece, but a character question goes on to the
  // layout, as the unit after the piece is not one of its characters.
  if (along >= piece.frame.width() && !character) return piece.unit + piece.units;
  TextLayout layout(text, fonts_[piece.font], 0, 1, LineBreakMode::Clip, TextAlignment::Left);
  const Point at{along, layout.size().height / 2};
  const size_t byte = character ? layout.characterIndexAtPoint(at) : layout.caretIndexAtPoint(at);
  // The layout answers in bytes, the caller wants units of the whole text: byte 3 of "né" is 2
  // units, so a piece starting at unit 10 gives 12.
  return piece.unit + std::min(piece.units, utf16Length(text.substr(0, byte)));
}

// Units outside the piece clamp to its frame's edges; rectsIn relies on this when it passes the
// ends of a range that spans several pieces.
double LaidOutText::xOf(size_t index, size_t unit) const {
  const Placed& piece = pieces_[index];
  if (unit <= piece.unit) return piece.frame.x();
  if (unit >= piece.unit + piece.units) return piece.frame.maxX();
  const std::string_view text = std::string_view(text_).substr(piece.byte, piece.bytes);
  TextLayout layout(text, fonts_[piece.font], 0, 1, LineBreakMode::Clip, TextAlignment::Left);
  return piece.frame.x() + layout.caretRect(byteOffset(text, unit - piece.unit)).x();
}

size_t LaidOutText::placeAt(Point point, bool character) const {
  if (pieces_.empty()) return 0;
  return placeInPiece(nearestPiece(point), point.x, character);
}

TextRange LaidOutText::unitAt(Point point, TextUnit unit) const {
  if (pieces_.empty()) return {};
  const size_t index = nearestPiece(point);
  const size_t first = pieces_[index].paragraph;
  size_t last = index;
  while (last + 1 < pieces_.size() && pieces_[last + 1].paragraph == first) ++last;
  const size_t from = pieces_[first].unit;
  const size_t to = pieces_[last].unit + pieces_[last].units;
  if (unit == TextUnit::Line) return {from, to - from};
  const size_t fromByte = pieces_[first].byte;
  const std::string_view paragraph =
      std::string_view(text_).substr(fromByte, pieces_[last].byte + pieces_[last].bytes - fromByte);
  // Asks for the character, since the caret could fall after the letter clicked and so outside its
  // word. wordAt works relative to the paragraph: with the paragraph at unit 20, character 27 is
  // passed as 7, and a word {6, 4} comes back as {26, 4}.
  const TextRange word = wordAt(paragraph, placeInPiece(index, point.x, true) - from);
  return {word.location + from, word.length};
}

// The last piece starting at or before the unit. A separator's unit thus goes to the piece in
// front of it.
size_t LaidOutText::pieceOfUnit(size_t unit) const {
  auto after = std::upper_bound(pieces_.begin(), pieces_.end(), unit,
                                [](size_t u, const Placed& piece) { return u < piece.unit; });
  return after == pieces_.begin() ? 0 : static_cast<size_t>(after - pieces_.begin()) - 1;
}

size_t LaidOutText::byteOf(size_t unit) const {
  if (unit >= length_ || pieces_.empty()) return text_.size();
  const Placed& piece = pieces_[pieceOfUnit(unit)];
  // The equal case is the separator's own position: after "né" at unit 0, unit 2 maps to byte 3,
  // where the space stands.
  if (unit <= piece.unit + piece.units)
    return piece.byte +
           byteOffset(std::string_view(text_).substr(piece.byte, piece.bytes), unit - piece.unit);
  // Within what a reader puts after it (one ASCII character).
  return piece.byte + piece.bytes + (unit - piece.unit - piece.units);
}

// Separators inside the range are copied too. A range starting past the end yields an empty
// string, as both ends map to the text's size.
std::string LaidOutText::textIn(TextRange range) const {
  const size_t from = byteOf(range.location);
  return text_.substr(from, byteOf(range.location + range.length) - from);
}

std::vector<Rect> LaidOutText::rectsIn(TextRange range, const Rect& area) const {
  std::vector<Rect> rects;
  if (range.length == 0 || pieces_.empty() || area.isEmpty()) return rects;
  const size_t end = range.location + range.length;
  const auto [first, last] = bandsOf(area.y(), area.maxY());
  forEachIn(first, last, [&](size_t index) {
    const Placed& piece = pieces_[index];
    if (piece.unit + piece.units <= range.location || piece.unit >= end) return;
    if (piece.frame.intersection(area).isEmpty()) return;
    // For a piece of units 5 to 10 and a range from 7 to 17, x0 lies inside the piece and x1 is
    // its right edge. The rectangle keeps the piece's full height and is not cut to area.
    const double x0 = xOf(index, range.location);
    const double x1 = xOf(index, end);
    if (x1 > x0) rects.emplace_back(x0, piece.frame.y(), x1 - x0, piece.frame.height());
  });
  return rects;
}

}  // namespace platform::ui
