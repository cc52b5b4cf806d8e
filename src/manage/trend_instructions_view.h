#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

class TrendInstructionViewDelegate {
 public:
  virtual ~TrendInstructionViewDelegate() = default;
  virtual void directionButtonPressed(platform::ui::Control& sender, int index) = 0;
};

// The title strip above a commission chart: one centred title, and paging
// over several titles with a row of dot buttons (no screen adds any, and
// without them paging does nothing).
class TrendInstructionsView : public platform::ui::View {
 public:
  using View::View;
  static std::shared_ptr<TrendInstructionsView> initWithTitles(std::vector<std::string> titles,
                                                               const platform::ui::Rect& frame);

  // Pages forward when the sender's restoration identifier is "toright",
  // else back, wrapping within the dot buttons.
  void changeIndexPath(platform::ui::Control& sender);

  void setDelegate(std::weak_ptr<TrendInstructionViewDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  std::vector<std::shared_ptr<platform::ui::Button>>& instructionButs() { return instructionButs_; }
  const std::vector<std::string>& titleArr() const { return titleArr_; }
  int currentIndex() const { return currentIndex_; }
  const std::shared_ptr<platform::ui::Label>& titleL() const { return titleL_; }

 private:
  std::vector<std::shared_ptr<platform::ui::Button>> instructionButs_;
  std::vector<std::string> titleArr_;
  int currentIndex_ = 0;
  std::shared_ptr<platform::ui::Label> titleL_;
  std::weak_ptr<TrendInstructionViewDelegate> delegate_;
};
