/*
 * Judges the screen from its laid-out views and its pixels, and gathers what a person could not
 * read or use. run() lays out and draws the screen once, recording the texts drawn, then calls the
 * checks in turn; they share that picture, the views shown and the failure states found. Findings
 * pass through add(), which names them and leaves out what is excused. The drawing helpers crop
 * the shared picture or draw a region afresh, with one view alone or left out. Places are in
 * screen points, and a picture has kScale pixels to a point.
 */
#include "platform/render/screen_checker.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/foundation/text_pieces.h"
#include "platform/render/renderer.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/control.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_layout.h"

namespace platform::render::check {

using ui::Color;
using ui::Rect;
using ui::View;
using ui::ViewPtr;

namespace {

// Colours measured from pixels match a palette colour this closely; the
// colour a text was given, exactly.
constexpr double kMeasuredColourMatch = 8.0 / 255;
constexpr double kGivenColourMatch = 1.5 / 255;

// Both colours are made opaque first, so a difference in alpha alone does not keep them apart.
bool isNear(const Color& a, const Color& b, double within) {
  return channelChange(a.withAlpha(1), b.withAlpha(1)) <= within;
}

// Every text drawn while it watches, with its place on the screen and the
// view that drew it.
class ScreenTextRecorder : public ui::TextDrawingWatcher {
 public:
  // The origin is the screen point at the top left corner of the picture being drawn: zero for the
  // whole screen, the region's corner for a part of it.
  ScreenTextRecorder(std::vector<DrawnScreenText>& out, ui::Point origin)
      : out_(out), origin_(origin) {}
  void textDrawn(const ui::DrawnText& text) override {
    const Rect ink = text.deviceInk;
    // The ink comes in the picture's pixels. At a scale of 2, ink at pixel 30 of a region starting
    // at x = 100 lies at 100 + 15 = 115 on the screen. The owner has to be asked for here, while
    // the view's draw hook is still running.
    out_.push_back({text.text,
                    {origin_.x + ink.x() / kScale, origin_.y + ink.y() / kScale,
                     ink.width() / kScale, ink.height() / kScale},
                    viewBeingDrawn()});
  }

 private:
  std::vector<DrawnScreenText>& out_;
  ui::Point origin_;
};

}  // namespace

std::string shortText(const std::string& text) {
  // At most 24 characters, cut between UTF-8 sequences.
  const size_t end = utf8HeadEnd(text, 24);
  return end < text.size() ? text.substr(0, end) + "…" : text;
}

// The nearest view upwards that has a controller decides, starting with the view itself. A
// navigation controller gives way to the screen on top of its stack, and is named itself only when
// the stack is empty.
std::string screenNameOf(const View& view) {
  for (const View* v = &view; v; v = v->superviewPtr()) {
    ui::ViewController* controller = v->viewControllerPtr();
    if (!controller) continue;
    if (auto* nav = dynamic_cast<ui::NavigationController*>(controller))
      if (auto top = nav->topViewController()) return ui::readableTypeName(typeid(*top));
    return ui::readableTypeName(typeid(*controller));
  }
  return "(no screen)";
}

// Allowances are matched against this name, so changing the order of these steps or the shortening
// of texts makes existing allowances miss. A label "Save" in a button whose outlet is saveButton
// is named saveButton; without either outlet name it is "Save", quotes included.
std::string viewNameOf(const View& view) {
  if (!view.outletName().empty()) return view.outletName();
  if (auto* button = dynamic_cast<const ui::Button*>(view.superviewPtr());
      button && !button->outletName().empty() &&
      (dynamic_cast<const ui::Label*>(&view) || dynamic_cast<const ui::ImageView*>(&view)))
    return button->outletName();
  if (auto text = view.displayedText(); !text.empty()) return "\"" + shortText(text) + "\"";
  if (auto* field = dynamic_cast<const ui::TextField*>(&view);
      field && !field->placeholder().empty())
    return "\"" + shortText(field->placeholder()) + "\"";
  // A picture by the name of what it shows.
  ui::ImagePtr picture;
  if (auto* image = dynamic_cast<const ui::ImageView*>(&view)) picture = image->currentImage();
  if (auto* button = dynamic_cast<const ui::Button*>(&view))
    picture = button->currentImage() ? button->currentImage() : button->currentBackgroundImage();
  if (picture && !picture->name().empty()) return "picture " + picture->name();
  return view.className();
}

std::string points(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

std::string ratioText(double ratio) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f:1", ratio);
  return text;
}

// Cuts the view's bounds by each clipping ancestor and at last by the screen. The clipper is
// written only when an ancestor takes away more than half a square point, so the caller must set
// it beforehand; with several such ancestors the outermost one stays. A cut by the screen's edge
// names no clipper.
Rect visiblePart(const View& view, const View** clipper) {
  Rect visible = onScreen(view, view.bounds());
  for (const View* a = view.superviewPtr(); a; a = a->superviewPtr()) {
    if (!a->clipsToBounds()) continue;
    const Rect inside = visible.intersection(onScreen(*a, a->bounds()));
    if (clipper &&
        inside.size.width * inside.size.height < visible.size.width * visible.size.height - 0.5)
      *clipper = a;
    visible = inside;
  }
  return visible.intersection(ui::Screen::main().bounds());
}

// Rounds outwards to whole pixels, so no part of the rectangle is lost: at a scale of 2, a span
// from 10.3 to 20.1 becomes 10 to 20.5. A region on this grid lets a new drawing line up with the
// crop shownPart takes.
Rect onHalfPoints(const Rect& r) {
  const double x0 = std::floor(r.minX() * kScale) / kScale;
  const double y0 = std::floor(r.minY() * kScale) / kScale;
  const double x1 = std::ceil(r.maxX() * kScale) / kScale;
  const double y1 = std::ceil(r.maxY() * kScale) / kScale;
  return {x0, y0, x1 - x0, y1 - y0};
}

Checker::Checker(const ScreenAllowances& allowed, bool keepAllowed)
    : allowed_(allowed.findings), colours_(allowed.colours), keepAllowed_(keepAllowed) {}

// Meant to be called once per Checker: the recorded texts and ink are added to members that are
// not emptied first, and the findings are moved out at the end.
std::vector<ScreenFinding> Checker::run() {
  // What is judged is where the layout puts each view: a slide on its way
  // (keys coming up) would draw its pixels away from the texts it is read by.
  const ui::View::LaidOutGeometryDrawn laidOut;
  auto& app = ui::Application::shared();
  app.layoutIfNeeded();
  screenBounds_ = ui::Screen::main().bounds();
  // Taken after layout, since the checks below judge the views by these places.
  shown_ = ShownViews::ofScreen();
  front_ = shown_.front();
  {
    // The block ends the recorder's life with this drawing, so that later drawings made by the
    // checks do not add their texts to drawnTexts_.
    ScreenTextRecorder recorder(drawnTexts_, {0, 0});
    auto picture =
        ui::Image::draw(screenBounds_.size, kScale, [](ui::GraphicsContext& g) { drawScreen(g); });
    if (picture) screen_ = Pixels(*picture);
  }
  screenPixelsWide_ = screen_.width();
  // A view may draw several texts; its entry grows to the box around all their ink.
  for (const DrawnScreenText& text : drawnTexts_) {
    auto [at, fresh] = inkOfOwner_.try_emplace(text.owner, text.ink);
    if (!fresh) at->second = at->second.unionWith(text.ink);
  }
  // Must come before the checks, because add() asks behindFailureState() about the views they
  // report.
  findFailureStates();
  checkTexts();
  checkPictures();
  for (auto& view : front_) {
    if (auto* control = dynamic_cast<ui::Control*>(view.get())) checkControl(view, *control);
    if (auto* bar = dynamic_cast<ui::NavigationBar*>(view.get())) checkBar(*bar);
  }
  checkKeyboard();
  checkFrontLayer();
  checkFailedAnswers();
  checkBlankScreens();
  checkEmptyStates();
  return std::move(findings_);
}

// The one way into findings_. The view must not be null, as its screen and name are read here.
void Checker::add(ScreenFault fault, const ViewPtr& view, std::string detail, ViewPtr other,
                  ColourAllowance allowedBy) {
  // What a failure state lies over is what failed: out of use, as what lies
  // behind a pop-up is; only the failure findings look behind it.
  if (fault != ScreenFault::FailureOverControl && fault != ScreenFault::SilentFailure &&
      behindFailureState(*view))
    return;
  ScreenFinding f{fault, screenNameOf(*view), viewNameOf(*view), std::move(detail),
                  view,  std::move(other)};
  f.colourAllowedBy = allowedBy.colour;
  f.colourAllowedOn = allowedBy.on;
  // Needs the screen and view names filled in above, since the allowance is looked up by them.
  f.allowedBy = allowanceOf(f, allowed_);
  if ((f.allowedBy || f.colourAllowedBy) && !keepAllowed_) return;
  findings_.push_back(std::move(f));
}

// Looks only at findings that were kept: one let pass by an allowance is missing here unless
// keepAllowed_ is set.
bool Checker::has(ScreenFault fault, const View& view) const {
  return std::any_of(findings_.begin(), findings_.end(), [&](const ScreenFinding& f) {
    return f.fault == fault && f.subject.get() == &view;
  });
}

// Takes back each finding of this fault whose subject is this very view; views are told apart by
// identity, not by name.
void Checker::drop(ScreenFault fault, const View& view) {
  std::erase_if(findings_, [&](const ScreenFinding& f) {
    return f.fault == fault && f.subject.get() == &view;
  });
}

// Gives the least contrast the colour needs on this ground. Pass exact when the colour is the one
// a text was given, not one read from pixels; the ground is matched with the wider tolerance
// either way.
double Checker::floorFor(const Color& colour, const Color& ground, bool exact,
                         ColourAllowance* allowedBy) const {
  const double match = exact ? kGivenColourMatch : kMeasuredColourMatch;
  // The allowance of the colour whose named ground lies nearest the one
  // measured. An allowance holds one way round only: white on orange is
  // not orange on white (a hole in a picture is turned round by its
  // caller, where the ground is what shows through the figure).
  ColourAllowance best;
  // Starting at the tolerance shuts out grounds further off than that. With named grounds 5/255
  // and 2/255 away, the second wins and its allowance sets the floor; at equal distance the later
  // one does.
  double nearest = kMeasuredColourMatch;
  auto consider = [&](const AllowedColour& c, const Color& measured) {
    for (const Color& g : c.on) {
      const double d = channelChange(measured.withAlpha(1), g.withAlpha(1));
      if (d <= nearest) best = {&c, &g}, nearest = d;
    }
  };
  for (const AllowedColour& c : colours_) {
    if (isNear(c.colour, colour, match)) consider(c, ground);
  }
  // Written even when nothing matched, so a caller's earlier value is cleared.
  if (allowedBy) *allowedBy = best;
  return best.colour ? best.colour->atLeast : kMinimumContrast;
}

// Crops the picture run() has drawn, without drawing again, so it shows the screen as it was then.
Pixels Checker::shownPart(const Rect& region) const {
  return Pixels(screen_, static_cast<int>(std::lround(region.x() * kScale)),
                static_cast<int>(std::lround(region.y() * kScale)),
                static_cast<int>(std::lround(region.width() * kScale)),
                static_cast<int>(std::lround(region.height() * kScale)));
}

// Draws the whole screen shifted so that the region's corner falls on the picture's origin; what
// lies outside the picture is cut off. The result is empty when no picture could be made.
Pixels Checker::drawRegion(const Rect& region) const {
  auto picture = ui::Image::draw(region.size, kScale, [&](ui::GraphicsContext& g) {
    g.translate(-region.x(), -region.y());
    drawScreen(g);
  });
  return picture ? Pixels(*picture) : Pixels();
}

// Draws the view and its subviews with nothing behind them. A view without a superview gives an
// empty result, as there is no parent to place it by.
Pixels Checker::drawAlone(View& view, const Rect& region) const {
  const View* parent = view.superviewPtr();
  if (!parent) return {};
  auto picture = ui::Image::draw(region.size, kScale, [&](ui::GraphicsContext& g) {
    g.translate(-region.x(), -region.y());
    const Rect origin = onScreen(*parent, {0, 0, 0, 0});
    // drawTree expects the coordinates of the view's superview. With the parent's origin at (20,
    // 100) and the region at (30, 110), the two shifts add up to (-10, -10).
    g.translate(origin.x(), origin.y());
    drawTree(g, view);
  });
  return picture ? Pixels(*picture) : Pixels();
}

// Hides the view, and with it its subviews, for one drawing. The texts still drawn are recorded in
// screen coordinates when a list is passed.
Pixels Checker::drawWithout(View& view, const Rect& region,
                            std::vector<DrawnScreenText>* texts) const {
  const bool hidden = view.isHidden();
  view.setHidden(true);
  Pixels out;
  if (texts) {
    ScreenTextRecorder recorder(*texts, region.origin);
    out = drawRegion(region);
  } else {
    out = drawRegion(region);
  }
  // Puts back the earlier state instead of plainly showing the view, which may have been hidden
  // before.
  view.setHidden(hidden);
  return out;
}

// Asks whether some scroll offset brings the whole height of the rectangle into the usable area.
// Only the nearest scroll view around the view is considered, and only vertical scrolling.
bool Checker::canScrollIntoSight(const View& view, const Rect& rect, const Rect& usable) const {
  const ui::ScrollView* scroll = nullptr;
  for (const View* a = view.superviewPtr(); a && !scroll; a = a->superviewPtr())
    scroll = dynamic_cast<const ui::ScrollView*>(a);
  if (!scroll || !scroll->isScrollEnabled()) return false;
  const Rect area = visiblePart(*scroll).intersection(usable);
  // A rectangle taller than the area cannot be shown whole at any offset; half a point is forgiven
  // for rounding.
  if (area.isEmpty() || area.height() < rect.height() - 0.5) return false;
  // A point of the content at y lies on the screen at frameTop + y - offset.
  const double frameTop = onScreen(*scroll, scroll->bounds()).minY();
  const double offset = scroll->bounds().y();
  const double contentTop = rect.minY() - frameTop + offset;
  const double contentBottom = rect.maxY() - frameTop + offset;
  const ui::EdgeInsets inset = scroll->contentInset();
  const double lowest = -inset.top;
  // Content shorter than the frame would put the highest offset below the lowest; the maximum then
  // leaves a single resting offset.
  const double highest =
      std::max(lowest, scroll->contentSize().height + inset.bottom - scroll->bounds().height());
  // From the first offset the bottom edge is in sight, up to the second the top edge still is.
  // Take a frame at 100, 400 high, an area from 100 to 300, content 800 high without insets and a
  // rectangle now at 350 to 380, offset 0: offsets 80 to 250 show it. With content only 440 high
  // the list stops at 40, short of 80, and the answer is no.
  const double from = std::max(lowest, frameTop + contentBottom - area.maxY());
  const double to = std::min(highest, frameTop + contentTop - area.minY());
  return from <= to + 0.5;
}

}  // namespace platform::render::check
