#pragma once

#include <memory>
#include <string>
#include <vector>

#include "messages/mess_age_view_controller.h"
#include "messages/virelan_pen_view_controller.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "support/shell_fixture.h"

namespace messagetest {

// A signed-in agent on the message tab, against agentsim.
class MessageCentreTest : public shelltest::ShellTest {
 protected:
  void signInAndOpenHub(const std::string& user = "agent01",
                        const std::string& password = "123456");
  // Lets every answer arrive and the screens settle.
  void answer();
  template <class T>
  std::shared_ptr<T> top() const {
    return std::dynamic_pointer_cast<T>(topOfStack());
  }
  // The hub's badge text at a tile position ("" when hidden).
  std::string badgeAt(int64_t position) const;
  // Taps the hub's tile of that title.
  bool tapTile(const std::string& title);
  // Signs agent01 in and opens the message list of the hub's tile.
  std::shared_ptr<MessAgeViewController> openList(const std::string& title);
  // Taps the bar item of the screen on top (the lists' edit switch).
  bool tapBarItem();
  // Pulls a list up past its end and waits for the load-more delay.
  void pullUp(const std::shared_ptr<platform::ui::ScrollView>& table);
  std::vector<std::string> tileTitles() const;
  // Keeps a picture of the screen as a person sees it.
  void keepScreen(const std::string& name);

  std::shared_ptr<VirelanPenViewController> hub;
};

}  // namespace messagetest
