#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/button_panel.h"
#include "platform/ui/label.h"

namespace platform::ui {

class ActionSheet;

// Told about an action sheet's buttons; every operation is optional.
class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate() = default;
  virtual void clickedButtonAtIndex(ActionSheet& /*sheet*/, int /*index*/) {}
  virtual void actionSheetCancel(ActionSheet& /*sheet*/) {}
  virtual void willPresentActionSheet(ActionSheet& /*sheet*/) {}
  virtual void didPresentActionSheet(ActionSheet& /*sheet*/) {}
  virtual void willDismissWithButtonIndex(ActionSheet& /*sheet*/, int /*index*/) {}
  virtual void didDismissWithButtonIndex(ActionSheet& /*sheet*/, int /*index*/) {}
};

enum class ActionSheetStyle { Automatic, Default, BlackTranslucent, BlackOpaque };

// A choice of actions that rises from the bottom of the screen. Indexes: the
// destructive button first (0) when there is one, then the other buttons,
// then the cancel button last.
class ActionSheet : public ButtonPanel {
 public:
  ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate = {},
              std::optional<std::string> cancelButtonTitle = std::nullopt,
              std::optional<std::string> destructiveButtonTitle = std::nullopt,
              std::vector<std::string> otherButtonTitles = {});

  std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
  int destructiveButtonIndex() const { return destructiveIndex_; }
  int firstOtherButtonIndex() const;
  ActionSheetStyle actionSheetStyle() const { return style_; }
  void setActionSheetStyle(ActionSheetStyle style) { style_ = style; }

  // Shows the sheet over the screen of view (a tab bar, a toolbar or any
  // view on screen); the sheet remembers the view it was shown from.
  void showInView(const ViewPtr& view);
  ViewPtr shownFromView() const { return shownFrom_.lock(); }

  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;

 protected:
  std::shared_ptr<Button> makeButton(int index) override;
  void tellClicked(int index) override;
  void tellWillDismiss(int index) override;
  void tellDidDismiss(int index) override;

 private:
  bool dark() const;
  std::weak_ptr<ActionSheetDelegate> delegate_;
  int destructiveIndex_ = -1;
  ActionSheetStyle style_ = ActionSheetStyle::Automatic;
  std::weak_ptr<View> shownFrom_;
  std::shared_ptr<Label> titleLabel_;
};

}  // namespace platform::ui
