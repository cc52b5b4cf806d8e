// The screen check's pass over pictures: the pictures of controls (a
// button's picture, a picture under a control) must stand out from their
// ground, marks drawn into them (a caption) from the picture around them;
// no picture is drawn over a text.
#include <cmath>

#include "platform/render/picture_marks.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_checker.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"

namespace platform::render::check {

using ui::Rect;
using ui::View;
using ui::ViewPtr;

namespace {

// A picture draws over a text when it changes at least this many pixels
// within the text's ink.
constexpr int kPixelsOverText = 8;

// Whether the view, drawn alone, paints any pixel within region.
bool drawsAnything(View& view, const Rect& region) {
  const View* parent = view.superviewPtr();
  if (!parent) return false;
  auto alone = ui::Image::draw(region.size, kScale, [&](ui::GraphicsContext& g) {
    g.translate(-region.x(), -region.y());
    const Rect origin = onScreen(*parent, {0, 0, 0, 0});
    g.translate(origin.x(), origin.y());
    drawTree(g, view);
  });
  for (int y = 0; alone && y < alone->pixelHeight(); ++y)
    for (int x = 0; x < alone->pixelWidth(); ++x)
      if (alone->pixelAt(x, y).alpha >= 0.5) return true;
  return false;
}

bool showsTitle(const ui::Button& button) {
  const auto title = button.titleLabel();
  return title && !button.currentTitle().empty() && title->showsItself() &&
         !title->bounds().isEmpty();
}

// Whether the picture is what the control looks like: it lies within the
// control and takes up most of it (not a small part of a larger card).
bool isTheLookOf(const Rect& picture, const View& control) {
  const Rect area = visiblePart(control);
  const Rect both = picture.intersection(area.insetBy(-2, -2));
  return both.width() >= picture.width() - 0.5 && both.height() >= picture.height() - 0.5 &&
         picture.width() * picture.height() >= 0.5 * area.width() * area.height();
}

// The application's own pictures, by their resource name; pictures made
// of data (a photo of the server, a chart) are content, not controls.
bool isResourcePicture(const View& view) {
  ui::ImagePtr picture;
  if (auto* image = dynamic_cast<const ui::ImageView*>(&view)) picture = image->currentImage();
  if (auto* button = dynamic_cast<const ui::Button*>(&view))
    picture = button->currentBackgroundImage() ? button->currentBackgroundImage()
                                               : button->currentImage();
  return picture && !picture->name().empty();
}

// Whether a list cuts the picture, which it brings into sight whole when
// scrolled: it is looked at then.
bool isScrolledPartlyAway(const View& picture, const Rect& visible) {
  const Rect whole = onScreen(picture, picture.bounds()).intersection(ui::Screen::main().bounds());
  if (visible.width() * visible.height() >= 0.98 * whole.width() * whole.height()) return false;
  for (const View* a = picture.superviewPtr(); a; a = a->superviewPtr())
    if (a->clipsToBounds() && dynamic_cast<const ui::ScrollView*>(a)) return true;
  return false;
}

}  // namespace

// Whether the picture and the text are drawn into each other: the picture
// in front of the text, or behind a text it does not hold (a ground holds
// the texts laid on it; a picture that the text runs past is no ground,
// told by all that the text's view draws, as the screen shows it).
bool Checker::mingles(const View& picture, size_t order, const Rect& visible,
                      const DrawnScreenText& text) const {
  if (!text.owner || !shown_.isInFront(*text.owner)) return false;
  if (picture.isDescendantOf(text.owner) || text.owner->isDescendantOf(&picture)) return false;
  if (shown_.orderOf(*text.owner) < order) return true;
  const auto all = inkOfOwner_.find(text.owner);
  return !visible.insetBy(-1, -1).contains(all != inkOfOwner_.end() ? all->second : text.ink);
}

// What a picture of a control is to a person: the control itself, drawn
// only as a picture (every mark of it must read: its figures, the text
// drawn into it); a sign beside the control's title (an arrow, an icon: its
// figures must stand out, the details drawn into them need not, the title
// names the control); or the ground that the control's text lies on (the
// text speaks for itself).
PictureRole Checker::roleOf(const View& picture, const View* control, const Rect& visible) const {
  if (!control) return PictureRole::None;
  if (dynamic_cast<const ui::TextField*>(control)) return PictureRole::Ground;
  // A text drawn over it (a title, a label laid on a card) makes it ground.
  const size_t order = shown_.orderOf(picture);
  for (const DrawnScreenText& text : drawnTexts_)
    if (text.owner && shown_.orderOf(*text.owner) > order && shown_.isInFront(*text.owner) &&
        !text.ink.intersection(visible).isEmpty())
      return PictureRole::Ground;
  auto* button = dynamic_cast<const ui::Button*>(control);
  return button && showsTitle(*button) ? PictureRole::Sign : PictureRole::Control;
}

void Checker::checkPictures() {
  auto& app = ui::Application::shared();
  for (auto& view : front_) {
    if (auto* button = dynamic_cast<ui::Button*>(view.get())) {
      // An untitled button drawn on a picture is that picture.
      if (!showsTitle(*button) && button->currentBackgroundImage())
        checkPicture(view, roleOf(*view, button, visiblePart(*view)));
      continue;
    }
    auto* picture = dynamic_cast<ui::ImageView*>(view.get());
    if (!picture || !picture->currentImage() || picture->bounds().isEmpty()) continue;
    const Rect visible = visiblePart(*picture);
    if (visible.isEmpty()) continue;
    if (auto* button = dynamic_cast<ui::Button*>(picture->superviewPtr())) {
      if (!showsTitle(*button) && button->currentBackgroundImage()) continue;  // as the button
      checkPicture(view, roleOf(*picture, button, visible));
      continue;
    }
    // A picture under a control that shows it (a tab's picture under its
    // clear button), or one that takes taps itself.
    const ViewPtr hit = app.hitTest(visible.center());
    const auto* control = dynamic_cast<const ui::Control*>(hit.get());
    if (control && control->isEnabled() && isTheLookOf(visible, *control))
      checkPicture(view, roleOf(*picture, control, visible));
    else if (hit.get() == picture && !picture->gestureRecognizers().empty())
      checkPicture(view, roleOf(*picture, picture, visible));
    else
      checkPicture(view, PictureRole::None);
  }
}

void Checker::checkPicture(const ViewPtr& picture, PictureRole role) {
  const Rect visible = visiblePart(*picture);
  if (visible.isEmpty()) return;
  if (!isResourcePicture(*picture) || isScrolledPartlyAway(*picture, visible))
    role = PictureRole::None;
  const bool marks = role == PictureRole::Control || role == PictureRole::Sign;
  const size_t order = shown_.orderOf(*picture);
  // Texts it mingles with where it lies.
  // What a form stood on the keys' top edge covers as the keys do: what it
  // lies over is the keyboard's check's.
  const auto keys = ui::Keyboard::shared().window();
  const bool onKeys = keys && picture->windowPtr() == keys.get();
  bool overText = false;
  for (const DrawnScreenText& text : drawnTexts_)
    overText = overText || (!onKeys && mingles(*picture, order, visible, text) &&
                            !text.ink.intersection(visible).isEmpty());
  if (!marks && !overText) return;
  const Rect region = onHalfPoints(visible.intersection(screenBounds_));
  if (region.isEmpty()) return;
  std::vector<DrawnScreenText> behindTexts;
  const Pixels shown = shownPart(region);
  const Pixels behind = drawWithout(*picture, region, overText ? &behindTexts : nullptr);
  if (shown.empty() || behind.empty()) return;
  if (overText) {
    const PictureMarks measured = measurePicture(shown, behind);
    if (measured.shows) checkPictureOverText(picture, region, measured.changedAt, behindTexts);
  }
  if (marks) checkPictureMarks(picture, region, shown, behind, role);
}

void Checker::checkPictureOverText(const ViewPtr& picture, const Rect& region,
                                   const std::vector<bool>& changedAt,
                                   const std::vector<DrawnScreenText>& behind) {
  const size_t order = shown_.orderOf(*picture);
  const int width = static_cast<int>(std::lround(region.width() * kScale));
  const int height = static_cast<int>(std::lround(region.height() * kScale));
  const Rect visible = visiblePart(*picture);
  for (const DrawnScreenText& text : behind) {
    if (!mingles(*picture, order, visible, text)) continue;
    const Rect ink = text.ink.intersection(region);
    if (ink.isEmpty()) continue;
    const int x0 = std::max(0, static_cast<int>(std::floor((ink.minX() - region.x()) * kScale)));
    const int y0 = std::max(0, static_cast<int>(std::floor((ink.minY() - region.y()) * kScale)));
    const int x1 = std::min(width, static_cast<int>(std::ceil((ink.maxX() - region.x()) * kScale)));
    const int y1 =
        std::min(height, static_cast<int>(std::ceil((ink.maxY() - region.y()) * kScale)));
    int over = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) over += changedAt[static_cast<size_t>(y) * width + x] ? 1 : 0;
    if (over < kPixelsOverText) continue;
    // The owner as a view of the tree (a text a view drew itself is named
    // by the text).
    ViewPtr owner;
    for (const auto& view : shown_.all())
      if (view.get() == text.owner) owner = view;
    const bool ownText = owner && owner->displayedText() == text.text;
    const bool inFront = shown_.orderOf(*text.owner) < order;
    add(ScreenFault::PictureOverText, picture,
        std::string(inFront ? "it is drawn over the text \"" : "the text \"") +
            shortText(text.text) + "\"" +
            (owner && !ownText ? " of " + viewNameOf(*owner) : std::string()) +
            (inFront ? std::string() : " is printed over it"),
        owner);
    // The text reads as covered too; the picture is what covers it.
    if (owner) drop(ScreenFault::TextCovered, *owner);
    return;
  }
}

void Checker::checkPictureMarks(const ViewPtr& picture, const Rect& region, const Pixels& shown,
                                const Pixels& behind, PictureRole role) {
  const PictureMarks measured = measurePicture(shown, behind);
  if (!measured.shows) {
    // Nothing changes where it lies: drawn in the colours behind it, or
    // hidden under something else (which the control's own check tells).
    if (!drawsAnything(*picture, region)) return;
    const ViewPtr front = ui::Application::shared().hitTest(region.center());
    if (front && front.get() != picture.get() && !front->isDescendantOf(picture.get()) &&
        !picture->isDescendantOf(front.get()) && fillsItsArea(*front))
      return;
    add(ScreenFault::FaintPicture, picture,
        "it does not show: it is drawn in the colours of what lies behind it (" +
            hexOf(commonestColour(behind)) + ")");
    return;
  }
  const PictureMark* worst = nullptr;
  ColourAllowance worstAllowedBy;
  double worstFloor = kMinimumContrast;
  for (const PictureMark& mark : measured.marks) {
    if (role == PictureRole::Sign && mark.kind != PictureMark::Kind::Figure) continue;
    // A hole is the ground seen through a figure: the figure's colour
    // stands on the ground there.
    const bool hole = mark.kind == PictureMark::Kind::Hole;
    ColourAllowance allowedBy;
    const double floor = hole ? floorFor(mark.ground, mark.colour, false, &allowedBy)
                              : floorFor(mark.colour, mark.ground, false, &allowedBy);
    if (mark.contrast >= kMinimumContrast) continue;
    if (!worst || mark.contrast - floor < worst->contrast - worstFloor) {
      worst = &mark;
      worstFloor = floor;
      worstAllowedBy = mark.contrast >= floor ? allowedBy : ColourAllowance{};
    }
  }
  if (!worst) return;
  add(ScreenFault::FaintPicture, picture,
      (worst->kind == PictureMark::Kind::Figure ? std::string("it stands ")
                                                : std::string("a mark in it stands ")) +
          ratioText(worst->contrast) + " from " + hexOf(worst->ground) + " around it (" +
          ratioText(worstFloor) + " at least; " + hexOf(worst->colour) + ")",
      nullptr, worstAllowedBy);
}

}  // namespace platform::render::check
