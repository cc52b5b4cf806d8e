#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/alert_window.h"
#include "platform/ui/button.h"
#include "platform/ui/view.h"

namespace platform::ui {

// What alerts and action sheets share: a title, buttons numbered by index,
// a cancel index, and showing in the alert window until a button is tapped
// or the panel is dismissed in code.
class ButtonPanel : public View {
 public:
  const std::string& title() const { return title_; }
  void setTitle(std::string title);
  // Appends a button; returns its index.
  int addButtonWithTitle(std::string title);
  std::string buttonTitleAtIndex(int index) const;
  int numberOfButtons() const { return static_cast<int>(titles_.size()); }
  int cancelButtonIndex() const { return cancelIndex_; }
  void setCancelButtonIndex(int index) { cancelIndex_ = index; }
  bool isVisible() const { return visible_; }
  // The button of an index while the panel is up (null otherwise).
  std::shared_ptr<Button> buttonAtIndex(int index) const;
  // Takes the panel down as if that button had been tapped, without the
  // tap's own callback: the will- and did-dismiss callbacks run.
  void dismissWithClickedButtonIndex(int index, bool animated);
  // The button Return presses: the only one, or the one beside the cancel
  // button; -1 when there is none such.
  int defaultButtonIndex() const;
  // Taps the button of an index as a person would; false while the panel
  // is down or without that button.
  bool pressButton(int index);
  // Escape taps the cancel button, where there is one.
  bool accessibilityPerformEscape() override;

 protected:
  ButtonPanel() = default;
  // Builds the buttons and puts the panel up; false when it was up already.
  bool presentPanel(AlertWindow::Placement placement);
  // The buttons by index, built by presentPanel.
  const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }
  virtual std::shared_ptr<Button> makeButton(int index) = 0;
  virtual void tellClicked(int index) = 0;
  virtual void tellWillDismiss(int index) = 0;
  virtual void tellDidDismiss(int index) = 0;
  std::vector<std::string> titles_;
  int cancelIndex_ = -1;

 private:
  void clicked(int index);
  std::string title_;
  std::vector<std::shared_ptr<Button>> buttons_;
  bool visible_ = false;
};

}  // namespace platform::ui
