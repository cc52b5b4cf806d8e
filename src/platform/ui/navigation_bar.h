#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/view.h"

namespace platform::ui {

// How the bar sets its title.
struct TitleTextAttributes {
  std::optional<Color> textColor;
  std::optional<Font> font;
  std::optional<Color> shadowColor;
  Size shadowOffset{0, 0};
};

enum class BarStyle { Default, Black };

// The bar across the top of a navigation stack: the top item's title in the
// middle, its left button (or a back button to the item below) and its
// right button. From 7.0 on its background reaches up under the status bar.
class NavigationBar : public View {
 public:
  static constexpr double kHeight = 44;
  // The side of the square around an item's middle over which it takes
  // touches, however small its picture.
  static constexpr double kMinimumTouchSide = 44;

  NavigationBar();
  explicit NavigationBar(const Rect& frame);

  const ImagePtr& backgroundImage() const { return background_; }
  void setBackgroundImage(ImagePtr image);
  const TitleTextAttributes& titleTextAttributes() const { return titleAttributes_; }
  void setTitleTextAttributes(TitleTextAttributes attributes);
  const std::optional<Color>& tintColor() const { return tint_; }
  void setTintColor(std::optional<Color> color);
  const std::optional<Color>& barTintColor() const { return barTint_; }
  void setBarTintColor(std::optional<Color> color);
  BarStyle barStyle() const { return style_; }
  void setBarStyle(BarStyle style);
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent) { translucent_ = translucent; }

  // The items of the stack, bottom first; the last is shown.
  void setItems(std::vector<NavigationItemPtr> items);
  const std::vector<NavigationItemPtr>& items() const { return items_; }
  NavigationItemPtr topItem() const;
  NavigationItemPtr backItem() const;
  // What the back button does (the navigation stack pops).
  void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }

  // What the bar shows now.
  std::shared_ptr<Label> titleLabel() const { return titleLabel_; }
  std::shared_ptr<Button> backButton() const { return backButton_; }
  ViewPtr leftView() const { return left_; }
  ViewPtr rightView() const { return right_; }
  ViewPtr titleView() const { return titleView_; }

  // How far the background reaches above the bar (under the status bar).
  double backgroundExtension() const { return extension_; }
  void setBackgroundExtension(double points);

  // Where the left or right item (view) takes touches, in the bar's
  // coordinates: its frame, grown to at least kMinimumTouchSide on each side
  // around its middle.
  static Rect touchAreaOf(const Rect& itemFrame);

  // The title colour and tint of every bar that sets none of its own (the
  // application gives its accent, so that the platform's own stacks, a
  // document preview or the photo album, look like its screens).
  static void setStandardColours(std::optional<Color> title, std::optional<Color> tint);

  void itemDidChange(NavigationItem* item);
  // A touch on the bar itself near an item goes to that item.
  ViewPtr hitTest(Point point) override;
  void layoutSubviews() override;
  void draw(GraphicsContext& context, const Rect& rect) override;

 private:
  void refresh();
  Color titleColor() const;
  Color tint() const;

  ImagePtr background_;
  TitleTextAttributes titleAttributes_;
  std::optional<Color> tint_;
  std::optional<Color> barTint_;
  BarStyle style_ = BarStyle::Default;
  bool translucent_ = true;
  std::vector<NavigationItemPtr> items_;
  std::function<void()> backAction_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Button> backButton_;
  ViewPtr titleView_;
  ViewPtr left_;
  ViewPtr right_;
  double extension_ = 0;
};

}  // namespace platform::ui
