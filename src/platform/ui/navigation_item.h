#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/image.h"
#include "platform/ui/view.h"

namespace platform::ui {

class NavigationBar;

// A button of a navigation bar: a custom view of the screen's own (the
// usual case), or a title or picture that the bar turns into a button.
class BarButtonItem {
 public:
  using Action = std::function<void()>;

  explicit BarButtonItem(ViewPtr customView);
  BarButtonItem(std::string title, Action action);
  BarButtonItem(ImagePtr image, Action action);
  static std::shared_ptr<BarButtonItem> withCustomView(ViewPtr customView) {
    return std::make_shared<BarButtonItem>(std::move(customView));
  }

  const ViewPtr& customView() const { return customView_; }
  const std::string& title() const { return title_; }
  void setTitle(std::string title) { title_ = std::move(title); }
  const ImagePtr& image() const { return image_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled);
  int64_t tag() const { return tag_; }
  void setTag(int64_t tag) { tag_ = tag; }
  void setAction(Action action) { action_ = std::move(action); }
  // What a tap on the made button does (custom views handle their own).
  void trigger();

  // The view the bar shows: the custom view, or a button made once.
  ViewPtr view();

 private:
  ViewPtr customView_;
  ViewPtr made_;
  std::string title_;
  ImagePtr image_;
  Action action_;
  bool enabled_ = true;
  int64_t tag_ = 0;
};

using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

// What a screen shows in the navigation bar while it is on top: a title (or
// a title view) and the buttons left and right. The bar showing the item
// follows its changes at once.
class NavigationItem {
 public:
  NavigationItem() = default;
  explicit NavigationItem(std::string title) : title_(std::move(title)) {}

  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  const ViewPtr& titleView() const { return titleView_; }
  void setTitleView(ViewPtr view);
  const BarButtonItemPtr& leftBarButtonItem() const { return left_; }
  void setLeftBarButtonItem(BarButtonItemPtr item, bool animated = false);
  const BarButtonItemPtr& rightBarButtonItem() const { return right_; }
  void setRightBarButtonItem(BarButtonItemPtr item, bool animated = false);
  // The back button that the next screen's bar shows for this one.
  const BarButtonItemPtr& backBarButtonItem() const { return back_; }
  void setBackBarButtonItem(BarButtonItemPtr item);
  bool hidesBackButton() const { return hidesBack_; }
  void setHidesBackButton(bool hides, bool animated = false);

 private:
  friend class NavigationBar;
  void changed();

  std::string title_;
  ViewPtr titleView_;
  BarButtonItemPtr left_;
  BarButtonItemPtr right_;
  BarButtonItemPtr back_;
  bool hidesBack_ = false;
  std::weak_ptr<View> bar_;  // the navigation bar showing this item
};

using NavigationItemPtr = std::shared_ptr<NavigationItem>;

}  // namespace platform::ui
