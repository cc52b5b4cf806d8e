#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/button_panel.h"
#include "platform/ui/label.h"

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
class AlertView : public ButtonPanel {
 public:
  static constexpr double kWidth = 270;

  AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate = {},
            std::optional<std::string> cancelButtonTitle = std::nullopt,
            std::vector<std::string> otherButtonTitles = {});

  const std::string& message() const { return message_; }
  void setMessage(std::string message);
  std::shared_ptr<AlertViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<AlertViewDelegate> delegate) { delegate_ = std::move(delegate); }
  int firstOtherButtonIndex() const;

  void show();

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
  std::string message_;
  std::weak_ptr<AlertViewDelegate> delegate_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Label> messageLabel_;
};

}  // namespace platform::ui
