#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/geometry.h"
#include "platform/ui/text_input.h"
#include "platform/ui/text_range.h"

namespace platform::ui {

// The text of a laid-out page as a person selects and copies it: its pieces
// (words and spaces) in document order, one text of them with what a
// reader puts between them (a space, a line break between paragraphs).
// Positions are UTF-16 units of that text, points the page's. Made once
// per layout (off the main thread), then only asked: what lies at a point
// is found through bands of the page's height, so a question walks the
// pieces near the point (and a drawing those of the area it draws),
// however long the page.
class LaidOutText {
 public:
  enum class Before { Nothing, Space, LineBreak };
  struct Piece {
    std::string text;
    size_t font = 0;  // of the fonts given
    Rect frame;
    Before before = Before::Nothing;
  };
  static constexpr double kBandHeight = 64;

  LaidOutText() = default;
  LaidOutText(std::vector<Piece> pieces, std::vector<Font> fonts);

  bool empty() const { return pieces_.empty(); }
  const std::string& text() const { return text_; }
  size_t length() const { return length_; }
  // The caret position nearest to the point: on the line at its height (or
  // the nearest line), before or after the character under it; with
  // `character`, that of the character under it (or nearest) instead.
  size_t placeAt(Point point, bool character = false) const;
  // What a double click (a word) or a triple click (the paragraph) at the
  // point selects.
  TextRange unitAt(Point point, TextUnit unit) const;
  // The text of the range as it reads.
  std::string textIn(TextRange range) const;
  // Where the range shows within area: a rectangle for each piece, or part
  // of one, it takes.
  std::vector<Rect> rectsIn(TextRange range, const Rect& area) const;
  // The pieces the questions and drawings on this thread have walked.
  static uint64_t piecesWalkedOnThisThread();

 private:
  struct Placed {
    Rect frame;
    size_t font = 0;
    size_t byte = 0, bytes = 0;  // where its text lies in text_
    size_t unit = 0, units = 0;  // and in UTF-16 units
    size_t paragraph = 0;        // the piece that begins its paragraph
  };
  // The bands [first, last] the span of heights reaches.
  std::pair<size_t, size_t> bandsOf(double top, double bottom) const;
  // Calls visit(piece index) for each piece reaching the bands, once.
  template <class F>
  void forEachIn(size_t firstBand, size_t lastBand, F&& visit) const;
  // The piece nearest to the point (the one under it, else on its line,
  // else on the nearest line).
  size_t nearestPiece(Point point) const;
  // The caret position, within a piece, at x (of the page).
  size_t placeInPiece(size_t index, double x, bool character) const;
  // The x (of the page) of a position within a piece.
  double xOf(size_t index, size_t unit) const;
  size_t byteOf(size_t unit) const;
  size_t pieceOfUnit(size_t unit) const;

  std::string text_;
  size_t length_ = 0;
  std::vector<Placed> pieces_;
  std::vector<Font> fonts_;
  // The pieces reaching each band, band after band: those of band b are
  // bandPieces_[bandStarts_[b] .. bandStarts_[b + 1]).
  std::vector<uint32_t> bandStarts_;
  std::vector<uint32_t> bandPieces_;
};

}  // namespace platform::ui
