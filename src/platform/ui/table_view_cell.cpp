/*
 * Builds and lays out one table row: a content view holding labels and picture, an accessory at
 * the right, optional backgrounds behind and a separator line in front. The labels, the picture
 * and the separator are made on first use, so a null pointer means that part has not been asked
 * for. Setters store a value, attach or detach the view concerned and ask for a layout;
 * layoutSubviews then works out the frames from the current bounds. Selection and highlight both
 * go through refreshSelectionLook, which settles the tint behind the row and the state of its
 * labels and picture.
 */
#include "platform/ui/table_view_cell.h"

#include <algorithm>
#include <ostream>

#include "platform/ui/graphics_context.h"
#include "platform/ui/screen.h"

namespace platform::ui {

namespace {

// Serves as left inset, gap after the picture, room right of the accessory and gap between a
// Value1 title and its value, so changing it moves them all.
constexpr double kCellMargin = 15;
const Color kSelectedGray = Color::rgb(217, 217, 217);
const Color kSelectedBlue = Color::rgb(0, 122, 255);

}  // namespace

// Section first, then row: section 2, row 5 gives "[2, 5]".
std::string toString(const IndexPath& path) {
  return "[" + std::to_string(path.section) + ", " + std::to_string(path.row) + "]";
}

std::ostream& operator<<(std::ostream& out, const IndexPath& path) {
  return out << toString(path);
}

// The drawn accessories: a chevron, a tick, or the round detail button.
class TableViewCell::AccessoryMark : public View {
 public:
  // The size set here is final: the cell's layout moves the mark and reads its width to narrow the
  // content, but never resizes it.
  explicit AccessoryMark(TableViewCellAccessoryType type) : type_(type) {
    setUserInteractionEnabled(false);
    switch (type) {
      case TableViewCellAccessoryType::DisclosureIndicator:
        setFrame({0, 0, 8, 13});
        break;
      case TableViewCellAccessoryType::Checkmark:
        setFrame({0, 0, 14, 11});
        break;
      default:
        setFrame({0, 0, 22, 22});
        break;
    }
  }

  void draw(GraphicsContext& context, const Rect&) override {
    const Rect b = bounds();
    switch (type_) {
      case TableViewCellAccessoryType::DisclosureIndicator:
        // The inset of 1.5 keeps the 2-wide stroke inside the bounds: at 8 by 13 the points are
        // (1.5, 1.5), (6.5, 6.5) and (1.5, 11.5).
        context.strokePolyline({{1.5, 1.5}, {b.width() - 1.5, b.midY()}, {1.5, b.height() - 1.5}},
                               Color::rgb(199, 199, 204), 2);
        break;
      case TableViewCellAccessoryType::Checkmark:
        context.strokePolyline(
            {{1, b.midY()}, {b.width() * 0.38, b.height() - 1.5}, {b.width() - 1, 1}},
            kSelectedBlue, 2);
        break;
      default: {
        // At 22 wide the radius is 10, so the 1-wide ring reaches 10.5 from the centre and is not
        // cut off at the edge.
        context.strokeArc(b.center(), b.width() / 2 - 1, 0, 2 * M_PI, kSelectedBlue, 1);
        TextStyle style;
        style.font = Font::systemFont(14);
        style.color = kSelectedBlue;
        style.alignment = TextAlignment::Center;
        context.drawText("i", {0, 3, b.width(), b.height()}, style);
        break;
      }
    }
  }

 private:
  TableViewCellAccessoryType type_;
};

TableViewCell::TableViewCell(TableViewCellStyle style, std::string reuseIdentifier)
    : View(Rect{0, 0, 320, kDefaultHeight}),
      style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)) {
  setBackgroundColor(Color::whiteColor());
  // Made here and not on demand, because the label and picture getters add to it without a null
  // check.
  contentView_ = std::make_shared<View>(bounds());
  addSubview(contentView_);
}

std::shared_ptr<Label> TableViewCell::textLabel() {
  if (!textLabel_) {
    textLabel_ = std::make_shared<Label>();
    textLabel_->setFont(Font::systemFont(style_ == TableViewCellStyle::Value2 ? 12 : 18));
    if (style_ == TableViewCellStyle::Value2) {
      textLabel_->setTextColor(kSelectedBlue);
      textLabel_->setTextAlignment(TextAlignment::Right);
    }
    contentView_->addSubview(textLabel_);
    setNeedsLayout();
  }
  return textLabel_;
}

std::shared_ptr<Label> TableViewCell::detailTextLabel() {
  // This style has no second label, so callers must be ready for null.
  if (style_ == TableViewCellStyle::Default) return nullptr;
  if (!detailTextLabel_) {
    detailTextLabel_ = std::make_shared<Label>();
    switch (style_) {
      case TableViewCellStyle::Value1:
        detailTextLabel_->setFont(Font::systemFont(17));
        detailTextLabel_->setTextColor(Color::rgb(142, 142, 147));
        detailTextLabel_->setTextAlignment(TextAlignment::Right);
        break;
      case TableViewCellStyle::Value2:
        detailTextLabel_->setFont(Font::systemFont(15));
        break;
      default:
        detailTextLabel_->setFont(Font::systemFont(12));
        break;
    }
    contentView_->addSubview(detailTextLabel_);
    setNeedsLayout();
  }
  return detailTextLabel_;
}

std::shared_ptr<ImageView> TableViewCell::imageView() {
  if (!imageView_) {
    imageView_ = std::make_shared<ImageView>();
    contentView_->addSubview(imageView_);
    setNeedsLayout();
  }
  return imageView_;
}

// The old mark leaves its superview before the pointer is dropped, or it would stay on the row. A
// new mark is made even while a custom accessory view is set, but stays detached until that view
// is taken away.
void TableViewCell::setAccessoryType(TableViewCellAccessoryType type) {
  accessoryType_ = type;
  if (accessoryMark_) accessoryMark_->removeFromSuperview();
  accessoryMark_.reset();
  if (type != TableViewCellAccessoryType::None) {
    accessoryMark_ = std::make_shared<AccessoryMark>(type);
    if (!accessoryView_) addSubview(accessoryMark_);
  }
  setNeedsLayout();
}

// A custom view takes the place of the drawn mark, which is kept and comes back when null is
// passed. The two are never attached together.
void TableViewCell::setAccessoryView(ViewPtr view) {
  if (accessoryView_) accessoryView_->removeFromSuperview();
  accessoryView_ = std::move(view);
  if (accessoryView_) {
    if (accessoryMark_) accessoryMark_->removeFromSuperview();
    addSubview(accessoryView_);
  } else if (accessoryMark_) {
    addSubview(accessoryMark_);
  }
  setNeedsLayout();
}

void TableViewCell::setBackgroundView(ViewPtr view) {
  if (backgroundView_) backgroundView_->removeFromSuperview();
  backgroundView_ = std::move(view);
  // Index 0 is behind everything else; a selection tint already showing is pushed up and stays
  // above it.
  if (backgroundView_) insertSubview(backgroundView_, 0);
  setNeedsLayout();
}

void TableViewCell::setSelectedBackgroundView(ViewPtr view) {
  if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
  selectedBackgroundView_ = std::move(view);
  // With a null view and the row lit, this makes a plain tint at once in the colour of the
  // selection style.
  refreshSelectionLook();
}

void TableViewCell::setSelected(bool selected, bool) {
  selected_ = selected;
  refreshSelectionLook();
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
  highlighted_ = highlighted;
  refreshSelectionLook();
}

void TableViewCell::refreshSelectionLook() {
  // Either flag lights the row, so ending a press on a selected row leaves it lit. Style None
  // keeps it unlit whatever the flags say.
  const bool lit =
      (selected_ || highlighted_) && selectionStyle_ != TableViewCellSelectionStyle::None;
  if (lit && !selectedBackgroundView_) {
    selectedBackgroundView_ = std::make_shared<View>();
    selectedBackgroundView_->setBackgroundColor(
        selectionStyle_ == TableViewCellSelectionStyle::Blue ? kSelectedBlue : kSelectedGray);
  }
  if (selectedBackgroundView_) {
    // The superview test avoids inserting a tint that is already in place. Index 1 puts it just
    // above the background view, index 0 at the very back when there is none; both are below the
    // content.
    if (lit && selectedBackgroundView_->superviewPtr() != this)
      insertSubview(selectedBackgroundView_, backgroundView_ ? 1 : 0);
    else if (!lit)
      selectedBackgroundView_->removeFromSuperview();
  }
  const bool whiteText = lit && selectionStyle_ == TableViewCellSelectionStyle::Blue;
  for (auto& label : {textLabel_, detailTextLabel_}) {
    if (!label) continue;
    // White is only a fallback: a highlighted colour the caller has already given the label is
    // kept.
    if (whiteText && !label->highlightedTextColor())
      label->setHighlightedTextColor(Color::whiteColor());
    label->setHighlighted(lit);
  }
  if (imageView_) imageView_->setHighlighted(lit);
  setNeedsLayout();
}

void TableViewCell::setIndentationLevel(int level) {
  // A negative level counts as 0.
  indentationLevel_ = std::max(0, level);
  setNeedsLayout();
}

void TableViewCell::setIndentationWidth(double width) {
  indentationWidth_ = width;
  setNeedsLayout();
}

void TableViewCell::setSeparator(bool shown, const Color& color, const EdgeInsets& inset) {
  if (!separator_) {
    separator_ = std::make_shared<View>();
    separator_->setUserInteractionEnabled(false);
    addSubview(separator_);
  }
  // A hidden separator still exists and is still laid out, so showing it again needs no new view.
  separator_->setHidden(!shown);
  separator_->setBackgroundColor(color);
  separatorInset_ = inset;
  setNeedsLayout();
}

double TableViewCell::accessoryWidth() const {
  const ViewPtr& shown = accessoryView_ ? accessoryView_ : accessoryMark_;
  return shown ? shown->frame().width() : 0;
}

void TableViewCell::layoutSubviews() {
  const Rect b = bounds();
  if (backgroundView_) backgroundView_->setFrame(b);
  if (selectedBackgroundView_) selectedBackgroundView_->setFrame(b);

  // The accessory keeps its size and sits at the right, centred.
  const ViewPtr& accessory = accessoryView_ ? accessoryView_ : accessoryMark_;
  double contentWidth = b.width();
  if (accessory) {
    const Size s = accessory->frame().size;
    accessory->setFrame(
        {b.width() - kCellMargin - s.width, (b.height() - s.height) / 2, s.width, s.height});
    // A drawn mark gets 5 of clear space before it, a custom view none. In a 320-wide row the
    // 8-wide chevron sits at 297 and the content is 292 wide.
    contentWidth = b.width() - kCellMargin - s.width - (accessoryView_ ? 0 : 5);
  }
  // An accessory wider than the row would otherwise give a negative width.
  contentView_->setFrame({0, 0, std::max(0.0, contentWidth), b.height()});

  // The standard labels and picture.
  const Rect c = contentView_->bounds();
  // Indentation shifts the picture and labels, not the content view or separator: level 2 at width
  // 10 starts them at 35.
  double x = kCellMargin + indentationLevel_ * indentationWidth_;
  // An image view without an image takes no room, so merely asking for imageView() does not shift
  // the text.
  if (imageView_ && imageView_->image()) {
    const Size s = imageView_->image()->size();
    imageView_->setFrame({x, (c.height() - s.height) / 2, s.width, s.height});
    x += s.width + kCellMargin;
  }
  // With an accessory the content view already ends short of it, so no further margin is taken. At
  // 320 wide without one, the text runs from 15 to 305.
  const double right = c.width() - (accessory ? 0 : kCellMargin);
  const double width = std::max(0.0, right - x);
  // A missing label counts as 0 high, which centres the other one alone in the Subtitle style.
  auto fit = [](const std::shared_ptr<Label>& l) {
    return l ? measureText(l->text(), l->font()).height : 0.0;
  };
  switch (style_) {
    case TableViewCellStyle::Default:
      if (textLabel_) textLabel_->setFrame({x, 0, width, c.height()});
      break;
    case TableViewCellStyle::Subtitle: {
      const double h1 = fit(textLabel_), h2 = fit(detailTextLabel_);
      // The two lines are centred as one block: heights 22 and 14 in a 44-high row put the title
      // at 4 and the detail at 26.
      const double top = (c.height() - h1 - h2) / 2;
      if (textLabel_) textLabel_->setFrame({x, top, width, h1});
      if (detailTextLabel_) detailTextLabel_->setFrame({x, top + h1, width, h2});
      break;
    }
    case TableViewCellStyle::Value1: {
      // The value takes the room the title leaves, so a long one is never
      // drawn over the title.
      const double title =
          textLabel_ && !textLabel_->text().empty()
              ? std::min(width, measureText(textLabel_->text(), textLabel_->font(), 0, 1).width)
              : 0;
      // An empty title leaves no gap and the value gets the full width. With 290 to share and a
      // title 100 wide, the value starts at 130 and is 175 wide.
      const double gap = title > 0 ? kCellMargin : 0;
      if (textLabel_) textLabel_->setFrame({x, 0, width, c.height()});
      if (detailTextLabel_)
        detailTextLabel_->setFrame(
            {x + title + gap, 0, std::max(0.0, width - title - gap), c.height()});
      break;
    }
    case TableViewCellStyle::Value2: {
      // A fixed caption column lines the values up from row to row; with x at 15 they start at 88.
      // A narrower row shrinks the caption first to what there is.
      const double caption = std::min(width, 67.0);
      if (textLabel_) textLabel_->setFrame({x, 0, caption, c.height()});
      if (detailTextLabel_)
        detailTextLabel_->setFrame(
            {x + caption + 6, 0, std::max(0.0, width - caption - 6), c.height()});
      break;
    }
  }

  if (separator_) {
    // One device pixel: 0.5 at scale 2. The lower limit of 1 also prevents a division by zero.
    const double hairline = 1 / std::max(1.0, Screen::main().scale());
    separator_->setFrame({separatorInset_.left, b.height() - hairline,
                          std::max(0.0, b.width() - separatorInset_.left - separatorInset_.right),
                          hairline});
    // Views added to the cell after the separator, such as a new accessory, would otherwise lie
    // over the line.
    bringSubviewToFront(separator_);
  }
}

}  // namespace platform::ui
