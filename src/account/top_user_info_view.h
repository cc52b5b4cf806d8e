#pragma once

#include <memory>

#include "platform/ui/label.h"
#include "platform/ui/view.h"

// The user header: a white band 150 points tall at the top of the shown
// tab's root screen. It asks for the agent's month figures ("5091") while
// an agent is signed in, and again at every "Login_Success". For now it
// shows the agent's name and the figures as text.
class TopUserInfoView : public platform::ui::View {
 public:
  static constexpr double kHeight = 150;

  static std::shared_ptr<TopUserInfoView> init();
  explicit TopUserInfoView(const platform::ui::Rect& frame) : View(frame) {}
  ~TopUserInfoView() override;

  // Fetches the figures again (nothing while nobody is signed in).
  void getTopInfo();

  const std::shared_ptr<platform::ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<platform::ui::Label>& figuresLabel() const { return figuresLabel_; }

 private:
  std::shared_ptr<platform::ui::Label> nameLabel_;
  std::shared_ptr<platform::ui::Label> figuresLabel_;
};
