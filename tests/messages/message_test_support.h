#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "kit/ui_navigation_extends.h"
#include "messages/virelan_pen_view_controller.h"
#include "platform/ui/scroll_view.h"
#include "support/screen_fixture.h"

namespace messagetest {

// The download manager as the message detail opens it, by its class name:
// what each opening handed over.
class DownloadProbe : public UINavigationExtends {
 public:
  static inline std::vector<nlohmann::json> openings;
  nlohmann::json setup;
};

// A signed-in agent's message and news screens, opened by class name against
// agentsim (one session per suite; the suite's agent is ScreenTest::userName).
class MessagesTest : public screentest::ScreenTest {
 public:
  static void SetUpTestSuite();

 protected:
  // Lets every answer arrive and the screens settle.
  void answer();
  template <class T>
  std::shared_ptr<T> top() const {
    return std::dynamic_pointer_cast<T>(topOfStack());
  }
  template <class T>
  std::shared_ptr<T> open(const std::string& className,
                          const nlohmann::json& setup = nlohmann::json::object()) {
    auto screen = openScreen<T>(className, setup);
    answer();
    return screen;
  }
  // The hub, shown (its counts asked for and answered).
  std::shared_ptr<VirelanPenViewController> openHub();
  // The hub's badge text at a tile position ("" when hidden).
  std::string badgeAt(int64_t position) const;
  std::vector<std::string> tileTitles() const;
  // Taps the hub's tile of that title.
  bool tapTile(const std::string& title);
  // Taps the bar item of the screen on top (the lists' edit switch).
  bool tapBarItem();
  // Pulls a list up past its end and waits for the load-more delay.
  void pullUp(const std::shared_ptr<platform::ui::ScrollView>& table);
  // Keeps a picture of the screen as a person sees it.
  void keepScreen(const std::string& name);
  // What agentsim's servlet of that name was asked (their queries).
  std::vector<nlohmann::json> servletCalls(const std::string& servlet);

  std::shared_ptr<VirelanPenViewController> hub;
};

}  // namespace messagetest
