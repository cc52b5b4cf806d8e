/*
 * Works out where each label's text lands in the root's coordinates and whether it is cut. One
 * walk over the view tree, collect(), measures every shown label that has text; drawnTexts()
 * returns its result, and the checks for cut and overlapping texts are built on that list. Row
 * visibility is worked out separately, from cell frames.
 */
#include "support/text_geometry.h"

#include <algorithm>

#include "platform/ui/scroll_view.h"
#include "platform/ui/text_layout.h"

namespace screentest {

using platform::ui::Label;
using platform::ui::LineBreakMode;
using platform::ui::Rect;
using platform::ui::Size;
using platform::ui::TextAlignment;
using platform::ui::View;

namespace {

// Overruns of up to half a unit are not counted as cut.
constexpr double kSlack = 0.5;

// The text at its whole size: one line as long as it runs, or wrapped at the
// label's width over as many lines as it needs.
Size wholeText(const Label& label) {
  // Width 0 sets no limit, so a one-line label is measured at its full length. Truncating modes
  // are measured as word wrap, since the size wanted is that of the uncut text.
  const double width = label.numberOfLines() == 1 ? 0 : label.bounds().width();
  const LineBreakMode mode = label.lineBreakMode() == LineBreakMode::CharWrap
                                 ? LineBreakMode::CharWrap
                                 : LineBreakMode::WordWrap;
  return platform::ui::measureText(label.text(), label.font(), width, 0, mode);
}

bool fitsItsLabel(const Label& label, Size whole) {
  const Rect b = label.bounds();
  if (label.numberOfLines() == 1) {
    // A shrinking label is judged at its smallest size: 20 points with a factor of 0.5 is measured
    // at 10. A factor of 0 sets no lower limit, so the text counts as fitting.
    if (label.adjustsFontSizeToFitWidth())
      return label.minimumScaleFactor() == 0 ||
             platform::ui::measureText(
                 label.text(),
                 label.font().withSize(label.font().pointSize() * label.minimumScaleFactor()))
                     .width <= b.width() + kSlack;
    return whole.width <= b.width() + kSlack;
  }
  if (whole.height > b.height() + kSlack) return false;
  if (label.numberOfLines() == 0) return true;
  const double width = b.width();
  // With a line limit, the text is measured again under that limit. If three lines of 20 are
  // needed and two allowed, 40 falls short of 60 and the text is cut.
  return platform::ui::measureText(label.text(), label.font(), width, label.numberOfLines(),
                                   LineBreakMode::WordWrap)
             .height >= whole.height - kSlack;
}

// Where root shows text: its bounds, or a scroll view's whole content.
Rect area(const View& root) {
  if (auto scroll = dynamic_cast<const platform::ui::ScrollView*>(&root))
    return Rect({0, 0}, scroll->contentSize());
  return root.bounds();
}

void collect(const std::shared_ptr<View>& view, const View& root, std::vector<DrawnText>& out) {
  // A view that does not show itself takes its whole subtree out of the result.
  if (!view->showsItself()) return;
  if (auto label = std::dynamic_pointer_cast<Label>(view); label && !label->text().empty()) {
    const Rect b = label->bounds();
    const Size whole = wholeText(*label);
    // The box is held within the label's bounds, then placed by alignment and centred vertically.
    // Text 40 wide in a label 100 wide starts at 60 when right-aligned and at 30 when centred.
    const double w = std::min(whole.width, b.width());
    const double h = std::min(whole.height, b.height());
    double x = b.x();
    if (label->textAlignment() == TextAlignment::Right) x = b.x() + b.width() - w;
    if (label->textAlignment() == TextAlignment::Center) x = b.x() + (b.width() - w) / 2;
    const Rect box = label->convertRect(Rect(x, b.y() + (b.height() - h) / 2, w, h), &root);
    const Rect r = area(root);
    const bool inRoot = box.x() >= r.x() - kSlack && box.y() >= r.y() - kSlack &&
                        box.x() + box.width() <= r.x() + r.width() + kSlack &&
                        box.y() + box.height() <= r.y() + r.height() + kSlack;
    out.push_back({label, box, !fitsItsLabel(*label, whole) || !inRoot});
  }
  for (const auto& sub : view->subviews()) collect(sub, root, out);
}

}  // namespace

std::vector<DrawnText> drawnTexts(View& root) {
  std::vector<DrawnText> out;
  collect(root.sharedAs<View>(), root, out);
  return out;
}

std::vector<std::string> cutTexts(View& root) {
  std::vector<std::string> out;
  for (const auto& t : drawnTexts(root))
    if (t.cut) out.push_back(t.label->text());
  return out;
}

std::vector<std::string> overlappingTexts(View& root) {
  const auto texts = drawnTexts(root);
  std::vector<std::string> out;
  for (size_t i = 0; i < texts.size(); ++i)
    for (size_t j = i + 1; j < texts.size(); ++j) {
      const Rect a = texts[i].rect, b = texts[j].rect;
      // The shared width is the nearer right edge minus the farther left edge: spans 0 to 50 and
      // 45 to 80 share 5. It is negative when the boxes lie apart, and an overlap of 1 or less is
      // ignored.
      const double w = std::min(a.x() + a.width(), b.x() + b.width()) - std::max(a.x(), b.x());
      const double h = std::min(a.y() + a.height(), b.y() + b.height()) - std::max(a.y(), b.y());
      if (w > 1 && h > 1) out.push_back(texts[i].label->text() + "|" + texts[j].label->text());
    }
  return out;
}

Rect frameIn(const View& view, const View& root) {
  return view.convertRect(view.bounds(), &root);
}

double partOfCutRowShown(platform::ui::TableView& table) {
  const double shown = table.bounds().height();
  for (const auto& cell : table.visibleCells()) {
    const auto frame = frameIn(*cell, table);
    // Only a row crossing the foot counts; one ending exactly on it is whole. With a height of
    // 400, a row from 380 to 420 gives 0.5.
    if (frame.minY() < shown && frame.maxY() > shown)
      return (shown - frame.minY()) / frame.height();
  }
  return 1;
}

}  // namespace screentest
