#pragma once

// The screen check's working parts (screen_check.h is its interface): one
// Checker looks at the screen once; its passes over texts, pictures and
// what takes touches live in files of their own.
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/check_pixels.h"
#include "platform/render/screen_check.h"
#include "platform/render/screen_layers.h"
#include "platform/ui/geometry.h"
#include "platform/ui/view.h"

namespace platform::ui {
class Control;
class Label;
class NavigationBar;
class PickerView;
class TextField;
class TextView;
}  // namespace platform::ui

namespace platform::render::check {

// Pictures of the screen are compared at two pixels per point, so that the
// strokes of small glyphs reach their full colour somewhere.
inline constexpr double kScale = 2;
inline constexpr double kMinimumContrast = 3;
// A pixel counts as changed by a text when a channel moved by more than this.
inline constexpr double kChangeThreshold = 0.04;
// Less than this share of a text's glyphs showing on screen: covered.
inline constexpr double kShownShare = 0.95;
// Text smaller than this (in points, as drawn) is too small to read.
inline constexpr double kSmallestText = 9;

// A text drawn on the screen (by a label, a web page, a view's own drawing)
// and the view that drew it.
struct DrawnScreenText {
  std::string text;
  ui::Rect ink;  // screen points
  const ui::View* owner = nullptr;
};

// A text view looked at: the screen pixels its glyphs change and their box.
struct TextItem {
  ui::ViewPtr view;
  std::vector<int64_t> glyphPixels;  // screen pixels (y * width + x)
  ui::Rect ink;                      // screen points
};

// "苇澜人寿" (at most 24 characters)
std::string shortText(const std::string& text);
std::string screenNameOf(const ui::View& view);
std::string viewNameOf(const ui::View& view);
std::string points(double value);
std::string ratioText(double ratio);
// Where the view can be seen: its bounds within every clipping ancestor and
// the screen; clipper names the ancestor that cuts most.
ui::Rect visiblePart(const ui::View& view, const ui::View** clipper = nullptr);
// The rectangle on half points around r.
ui::Rect onHalfPoints(const ui::Rect& r);

enum class PictureRole { None, Control, Sign, Ground };

// A colour allowance that lets a finding pass, and the ground it names.
struct ColourAllowance {
  const AllowedColour* colour = nullptr;
  const ui::Color* on = nullptr;
};

class Checker {
 public:
  Checker(const ScreenAllowances& allowed, bool keepAllowed);
  std::vector<ScreenFinding> run();

 private:
  // ---- screen_checker.cpp
  void add(ScreenFault fault, const ui::ViewPtr& view, std::string detail,
           ui::ViewPtr other = nullptr, ColourAllowance allowedBy = {});
  bool has(ScreenFault fault, const ui::View& view) const;
  void drop(ScreenFault fault, const ui::View& view);
  // The floor a colour on a ground must reach, and the allowance that sets
  // it when one does; exact says the colour is the one the view was given
  // (a text's), not one measured from pixels.
  double floorFor(const ui::Color& colour, const ui::Color& ground, bool exact,
                  ColourAllowance* allowedBy) const;
  // The part of the screen as shown (region in points, on half points).
  Pixels shownPart(const ui::Rect& region) const;
  // The screen drawn within region.
  Pixels drawRegion(const ui::Rect& region) const;
  // The view alone, where it lies on the screen, within region.
  Pixels drawAlone(ui::View& view, const ui::Rect& region) const;
  // The screen drawn within region without the view.
  Pixels drawWithout(ui::View& view, const ui::Rect& region,
                     std::vector<DrawnScreenText>* texts = nullptr) const;
  // Whether the scroll view around the rectangle (of the view, on screen)
  // can bring it whole into the part of its own visible area that usable
  // leaves (a keyboard or a bar lying over the rest).
  bool canScrollIntoSight(const ui::View& view, const ui::Rect& rect, const ui::Rect& usable) const;

  // ---- screen_checker_texts.cpp
  void checkTexts();
  void checkLabel(const ui::ViewPtr& view, ui::Label& label);
  void checkField(const ui::ViewPtr& view, ui::TextField& field);
  void checkTextView(const ui::ViewPtr& view, ui::TextView& textView);
  void checkPickerRows(const ui::ViewPtr& view, ui::PickerView& picker);
  void checkTextSize(const ui::ViewPtr& view, double size);
  void checkGlyphs(const ui::ViewPtr& view, const ui::Rect& area, bool cut);
  // Whether what hides part of the text lies over the edge of its scroll
  // view, which can scroll the text out from under it.
  bool isScrolledOutOfSight(const ui::View& view, const ui::Rect& text) const;
  // A control in front of the view, drawing something, that lies over the
  // text's ink (the glyphs as drawn alone, on the screen).
  ui::ViewPtr controlOverText(const ui::View& view, const ui::Rect& ink) const;
  void checkOverlaps();
  void checkListRows();

  // ---- screen_checker_pictures.cpp
  void checkPictures();
  PictureRole roleOf(const ui::View& picture, const ui::View* control,
                     const ui::Rect& visible) const;
  void checkPicture(const ui::ViewPtr& picture, PictureRole role);
  bool mingles(const ui::View& picture, size_t order, const ui::Rect& visible,
               const DrawnScreenText& text) const;
  // The drawn texts behind the picture that it draws over.
  void checkPictureOverText(const ui::ViewPtr& picture, const ui::Rect& region,
                            const std::vector<bool>& changedAt,
                            const std::vector<DrawnScreenText>& behind);
  void checkPictureMarks(const ui::ViewPtr& picture, const ui::Rect& region, const Pixels& shown,
                         const Pixels& behind, PictureRole role);

  // ---- screen_checker_reach.cpp
  void checkControl(const ui::ViewPtr& view, ui::Control& control);
  void checkBar(ui::NavigationBar& bar);
  void checkKeyboard();
  void checkFrontLayer();
  void checkFailedAnswers();
  void checkBlankScreens();
  // The strips of controls and the pop-ups behind the failure state that it
  // lies over.
  void checkFailureCover(const ui::View& within, const ui::View& state);
  // The controls of part that the failure state's cover lies over.
  void coverOfControls(const ui::ViewPtr& part, const ui::Rect& cover);
  // The failure states shown, and whether a view lies behind one and under it.
  void findFailureStates();
  bool behindFailureState(const ui::View& view) const;
  // A text of the view or its subviews in front whose words hold words and
  // whose glyphs show; with tapped, one lying on something inside the view
  // that takes a tap (an enabled control, a view with a gesture) and that a
  // tap on the text reaches.
  const TextItem* shownText(const ui::View& within, const std::string& words, bool tapped) const;
  // Whether a text of within holding words is drawn on the screen beside the
  // pop-up in front (or behind a see-through one).
  bool drawnBeside(const ui::View& within, const std::string& words) const;

  // ---- screen_checker_empty.cpp
  void checkEmptyStates();
  // Where the empty state says so: its texts' ink and its pictures.
  ui::Rect saidArea(const ui::View& empty) const;

  std::span<const AllowedFinding> allowed_;
  std::span<const AllowedColour> colours_;
  bool keepAllowed_;
  std::vector<ScreenFinding> findings_;
  ShownViews shown_;
  std::vector<ui::ViewPtr> front_;
  std::vector<TextItem> texts_;
  std::vector<DrawnScreenText> drawnTexts_;
  std::vector<ui::ViewPtr> failureStates_;
  std::unordered_map<const ui::View*, ui::Rect> inkOfOwner_;  // all the texts a view drew
  Pixels screen_;                                             // the screen as shown, at kScale
  ui::Rect screenBounds_;
  int64_t screenPixelsWide_ = 0;
};

}  // namespace platform::render::check
