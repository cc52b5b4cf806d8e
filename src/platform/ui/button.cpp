/*
 * Keeps a button's titles, colours and pictures in maps keyed by control state and turns them into
 * what a label, an image view and the background show. The value setters and state changes end in
 * refreshContent, which writes the present state's values into the two subviews and asks for
 * layout and drawing. Layout then splits the content rectangle into an image slot and a title
 * slot, while draw paints the background picture itself. Measuring, layout and drawing resolve
 * values through the same lookup, so they agree on what is shown.
 */
#include "platform/ui/button.h"

#include <cairo.h>

#include <algorithm>

#include "platform/ui/graphics_context.h"

namespace platform::ui {

namespace {
const Color kSystemTint = Color::rgb(0, 122, 255);
}

Button::Button() : Button(Rect{}, ButtonType::Custom) {}

// Both subviews must exist before refreshContent runs, since it writes to them. The image view is
// added first, so the title lies above it where edge insets make the two overlap.
Button::Button(const Rect& frame, ButtonType type) : Control(frame), type_(type) {
  titleLabel_ = std::make_shared<Label>();
  titleLabel_->setFont(Font::systemFont(15));
  titleLabel_->setLineBreakMode(LineBreakMode::TruncateMiddle);
  titleLabel_->setHidden(true);
  imageView_ = std::make_shared<ImageView>();
  imageView_->setHidden(true);
  addSubview(imageView_);
  addSubview(titleLabel_);
  if (type == ButtonType::RoundedRect) {
    setBackgroundColor(Color::whiteColor());
    layer().setCornerRadius(8);
    layer().setBorderWidth(1);
    layer().setBorderColor(Color::withWhite(0.7));
  }
  refreshContent();
}

std::shared_ptr<Button> Button::withType(ButtonType type) {
  return std::make_shared<Button>(Rect{}, type);
}

// Tries the exact combination of state bits, then each single bit in the order Disabled, Selected,
// Highlighted, then Normal. With values for Normal and Selected only, Disabled|Selected misses the
// exact key and Disabled, and takes the Selected value. The result is nullopt only when none of
// these keys is present.
template <class T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& values, unsigned state) {
  auto find = [&](unsigned s) -> const T* {
    auto it = values.find(s);
    return it == values.end() ? nullptr : &it->second;
  };
  if (auto* v = find(state)) return *v;
  for (unsigned single : {kControlStateDisabled, kControlStateSelected, kControlStateHighlighted})
    if (state & single)
      if (auto* v = find(single)) return *v;
  if (auto* v = find(kControlStateNormal)) return *v;
  return std::nullopt;
}

// An empty string is a value of its own, while nullopt removes the entry: "" for Highlighted
// blanks the title in that state, nullopt lets the Normal title show through again.
void Button::setTitle(std::optional<std::string> title, unsigned state) {
  if (title)
    titles_[state] = std::move(*title);
  else
    titles_.erase(state);
  refreshContent();
}

std::optional<std::string> Button::titleForState(unsigned state) const {
  return lookup(titles_, state);
}

void Button::setTitleColor(std::optional<Color> color, unsigned state) {
  if (color)
    titleColors_[state] = *color;
  else
    titleColors_.erase(state);
  refreshContent();
}

std::optional<Color> Button::titleColorForState(unsigned state) const {
  return lookup(titleColors_, state);
}

void Button::setTitleShadowColor(std::optional<Color> color, unsigned state) {
  if (color)
    titleShadowColors_[state] = *color;
  else
    titleShadowColors_.erase(state);
  refreshContent();
}

std::optional<Color> Button::titleShadowColorForState(unsigned state) const {
  return lookup(titleShadowColors_, state);
}

// Null erases the entry, so the map never holds a null picture and a count on it means there is
// one to show.
void Button::setImage(ImagePtr image, unsigned state) {
  if (image)
    images_[state] = std::move(image);
  else
    images_.erase(state);
  refreshContent();
}

ImagePtr Button::imageForState(unsigned state) const {
  return lookup(images_, state).value_or(nullptr);
}

void Button::setBackgroundImage(ImagePtr image, unsigned state) {
  if (image)
    backgrounds_[state] = std::move(image);
  else
    backgrounds_.erase(state);
  refreshContent();
}

ImagePtr Button::backgroundImageForState(unsigned state) const {
  return lookup(backgrounds_, state).value_or(nullptr);
}

std::string Button::currentTitle() const {
  return titleForState(state()).value_or("");
}

// A colour set for Normal already serves every state through the lookup, so the defaults below
// apply only where no colour is found. Custom buttons stay white throughout; the other types go to
// a faint tint while highlighted, and to half-transparent grey while disabled, which replaces the
// highlighted tint.
Color Button::currentTitleColor() const {
  if (auto c = titleColorForState(state())) return *c;
  Color base = type_ == ButtonType::Custom ? Color::whiteColor() : kSystemTint;
  if (type_ != ButtonType::Custom && isHighlighted()) base = base.withAlpha(0.2);
  if (!isEnabled()) base = type_ == ButtonType::Custom ? base : Color::withWhite(0.5, 0.5);
  return base;
}

ImagePtr Button::currentImage() const {
  return imageForState(state());
}

ImagePtr Button::currentBackgroundImage() const {
  return backgroundImageForState(state());
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
  contentInsets_ = insets;
  setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets) {
  titleInsets_ = insets;
  setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets) {
  imageInsets_ = insets;
  setNeedsLayout();
}

// The subviews hold copies of the old state's values, so they are refreshed before the base class
// reacts.
void Button::stateDidChange() {
  refreshContent();
  Control::stateDidChange();
}

void Button::refreshContent() {
  const std::string title = currentTitle();
  titleLabel_->setText(title);
  titleLabel_->setTextColor(currentTitleColor());
  titleLabel_->setShadowColor(titleShadowColorForState(state()));
  titleLabel_->setHidden(title.empty());
  auto image = currentImage();
  imageView_->setImage(image);
  imageView_->setHidden(!image);
  setNeedsLayout();
  setNeedsDisplay();
}

// Measures a single line whatever the label's line count; slots and sizeThatFits both build on
// this width.
Size Button::titleSize() const {
  const std::string title = currentTitle();
  if (title.empty()) return {};
  return measureText(title, titleLabel_->font(), 0, 1, LineBreakMode::Clip);
}

Size Button::imageSize() const {
  auto image = currentImage();
  return image ? image->size() : Size{};
}

Rect Button::contentRectForBounds(const Rect& bounds) const {
  return insetRect(bounds, contentInsets_);
}

// The image keeps its full width and the title gives way, down to zero. In a content rectangle 200
// wide at x 0, a 20-wide image and a 60-wide title make 80: centred, the image starts at 60 and
// the title at 80; aligned right, at 120 and 140. Fill starts at 0 and gives the title slot the
// remaining 180.
std::pair<Rect, Rect> Button::slots(const Rect& content) const {
  const Size img = imageSize();
  Size txt = titleSize();
  txt.width = std::min(txt.width, std::max(0.0, content.width() - img.width));
  const double total = img.width + txt.width;
  double x = content.x() + (content.width() - total) / 2;
  switch (contentHorizontalAlignment()) {
    case ContentHorizontalAlignment::Left:
    case ContentHorizontalAlignment::Fill:
      x = content.x();
      break;
    case ContentHorizontalAlignment::Right:
      x = content.maxX() - total;
      break;
    default:
      break;
  }
  const Rect imageSlot{x, content.y(), img.width, content.height()};
  double titleWidth = txt.width;
  if (contentHorizontalAlignment() == ContentHorizontalAlignment::Fill)
    titleWidth = std::max(0.0, content.maxX() - (x + img.width));
  const Rect titleSlot{x + img.width, content.y(), titleWidth, content.height()};
  return {imageSlot, titleSlot};
}

namespace {
// Places an element of `size` in the middle of slot (after its insets; an
// inset slot narrower than the element moves it by half the insets) by the
// vertical alignment.
Rect place(Size size, const Rect& slot, ContentVerticalAlignment v) {
  double h = size.height;
  double y = slot.y() + (slot.height() - h) / 2;
  if (v == ContentVerticalAlignment::Top) y = slot.y();
  if (v == ContentVerticalAlignment::Bottom) y = slot.maxY() - h;
  if (v == ContentVerticalAlignment::Fill) {
    y = slot.y();
    h = slot.height();
  }
  // The width difference may be negative: a 60-wide title in a slot cut to x 20, width 40 lands at
  // 20 + (40 - 60) / 2 = 10.
  return {slot.x() + (slot.width() - size.width) / 2, y, size.width, h};
}

// No element is larger than the content rectangle.
Size within(Size size, const Rect& content) {
  return {std::min(size.width, std::max(0.0, content.width())),
          std::min(size.height, std::max(0.0, content.height()))};
}
}  // namespace

Rect Button::titleRectForContentRect(const Rect& content) const {
  if (currentTitle().empty()) return {};
  const Rect slot = insetRect(slots(content).second, titleInsets_);
  const double room = std::max(0.0, content.width() - imageSize().width);
  // A title label of more lines than one wraps the title within the room
  // beside the image, as the label's own line-break mode says.
  const int lines = titleLabel_->numberOfLines();
  // The slot was cut for the one-line title, so a wrapped title that comes out narrower is centred
  // within it by place.
  Size size = within(lines == 1 ? titleSize()
                                : measureText(currentTitle(), titleLabel_->font(), room, lines,
                                              titleLabel_->lineBreakMode()),
                     content);
  // Keeps the title off the image's share: content 100 wide with a 30-wide image leaves at most
  // 70.
  size.width = std::min(size.width, room);
  // With Fill the label spans its whole slot, so the text's position inside it is left to the
  // label.
  if (contentHorizontalAlignment() == ContentHorizontalAlignment::Fill) size.width = slot.width();
  return place(size, slot, contentVerticalAlignment());
}

Rect Button::imageRectForContentRect(const Rect& content) const {
  if (!currentImage()) return {};
  const Rect slot = insetRect(slots(content).first, imageInsets_);
  return place(within(imageSize(), content), slot, contentVerticalAlignment());
}

void Button::layoutSubviews() {
  const Rect content = contentRectForBounds(bounds());
  imageView_->setFrame(imageRectForContentRect(content));
  titleLabel_->setFrame(titleRectForContentRect(content));
  // Only a picture set for exactly Disabled prevents the fade. Alpha is written on each layout, so
  // it returns to 1 once the button is enabled again.
  imageView_->setAlpha(
      !isEnabled() && adjustsWhenDisabled_ && !images_.count(kControlStateDisabled) ? 0.5 : 1.0);
}

// The proposed size is ignored, and title and image insets do not count. A 20x20 image, a 60x18
// title and content insets of 10 give 100x40; a 120x30 background raises that to 120x40.
Size Button::sizeThatFits(Size) const {
  const Size img = imageSize();
  const Size txt = titleSize();
  Size s{img.width + txt.width + contentInsets_.left + contentInsets_.right,
         std::max(img.height, txt.height) + contentInsets_.top + contentInsets_.bottom};
  if (auto bg = currentBackgroundImage()) {
    s.width = std::max(s.width, bg->size().width);
    s.height = std::max(s.height, bg->size().height);
  }
  return s;
}

void Button::draw(GraphicsContext& context, const Rect&) {
  auto bg = currentBackgroundImage();
  if (!bg) return;
  const Rect r = backgroundRectForBounds(bounds());
  // A picture for the exact present combination, such as Highlighted|Selected, also counts as the
  // button's own pressed look and is not darkened.
  const bool dim = isHighlighted() && adjustsWhenHighlighted_ &&
                   !backgrounds_.count(kControlStateHighlighted) && !backgrounds_.count(state());
  const bool faded =
      !isEnabled() && adjustsWhenDisabled_ && !backgrounds_.count(kControlStateDisabled);
  // The group isolates the picture from what is already drawn: ATOP then shades only where the
  // picture has pixels, leaving its transparent corners clear, and the fade applies to picture and
  // shade as one.
  context.beginTransparencyGroup(r);
  context.drawImage(*bg, r);
  if (dim) {
    cairo_t* cr = context.cairo();
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
    cairo_rectangle(cr, r.x(), r.y(), r.width(), r.height());
    cairo_fill(cr);
    cairo_restore(cr);
  }
  context.endTransparencyGroup(faded ? 0.5 : 1.0);
}

}  // namespace platform::ui
