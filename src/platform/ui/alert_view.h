#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/button_panel.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"

namespace platform::ui {

class AlertView;

// Told about an alert's buttons; every operation is optional.
class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void clickedButtonAtIndex(AlertView& /*alert*/, int /*index*/) {}
  virtual void alertViewCancel(AlertView& /*alert*/) {}
  virtual void willPresentAlertView(AlertView& /*alert*/) {}
  virtual void didPresentAlertView(AlertView& /*alert*/) {}
  virtual void willDismissWithButtonIndex(AlertView& /*alert*/, int /*index*/) {}
  virtual void didDismissWithButtonIndex(AlertView& /*alert*/, int /*index*/) {}
};

// A modal alert: a title, a message and buttons. With a cancel button, it
// has index 0 and the other buttons follow from 1; without one, the other
// buttons count from 0. The alert window keeps a shown alert alive; a tap on
// a button tells the delegate clickedButtonAtIndex, then will- and
// did-dismiss, and takes the alert down. Two buttons lie side by side
// (cancel on the left); otherwise they are stacked with cancel at the bottom.
// The box grows with its title and message, also while it is up; a text
// too tall for the window scrolls inside the box above the buttons, which
// always show whole.
class AlertView : public ButtonPanel {
 public:
  static constexpr double kWidth = 270;
  // The least room the box leaves above and below itself in its window.
  static constexpr double kWindowMargin = 20;

  AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate = {},
            std::optional<std::string> cancelButtonTitle = std::nullopt,
            std::vector<std::string> otherButtonTitles = {});

  const std::string& message() const { return message_; }
  void setMessage(std::string message);
  std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
  int firstOtherButtonIndex() const;

  void show();
  // What holds the title and the message (it scrolls when they are taller
  // than the room the window leaves them).
  const std::shared_ptr<ScrollView>& textView() const { return textView_; }

  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;
  void draw(GraphicsContext& context, const Rect& rect) override;

 protected:
  std::shared_ptr<Button> makeButton(int index) override;
  void tellClicked(int index) override;
  void tellWillDismiss(int index) override;
  void tellDidDismiss(int index) override;

 private:
  // Buttons in the order they are laid out.
  std::vector<int> displayOrder() const;
  double textHeight() const;
  double buttonsHeight() const;
  // The box's height and its buttons' top once laid out.
  double buttonsTop() const;
  void relayoutInWindow();
  std::string message_;
  std::weak_ptr<AlertViewDelegate> delegate_;
  std::shared_ptr<ScrollView> textView_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Label> messageLabel_;
};

}  // namespace platform::ui
