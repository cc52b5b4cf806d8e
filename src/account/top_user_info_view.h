#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/requests.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

// The user header: a band 150 points tall at the top of the shown tab's
// root screen greeting the signed-in agent, with the agent's round head
// picture and three figures of the month (premium, FYC, team premium). It
// asks for them ("5091") at every "Login_Success", and only while an agent
// is signed in; the head picture then comes from the picture servlet on a
// background thread. When the figures do not come, the greeting's place
// says why and "点击重试" asks again.
class TopUserInfoView : public platform::ui::View {
 public:
  static constexpr double kHeight = 150;
  static constexpr double kHeadSize = 70;
  // The greeting's size, and the smaller one of a reason in its place,
  // two lines of which fit where the greeting's one does.
  static constexpr double kNameFontSize = 17;
  static constexpr double kReasonFontSize = 14;
  static constexpr const char* kPlaceholder = "homePage_2.png";

  // The application's header: observes "Login_Success".
  static std::shared_ptr<TopUserInfoView> init();
  // A header with the same layout that observes nothing.
  static std::shared_ptr<TopUserInfoView> shareTopWithInfo();
  explicit TopUserInfoView(const platform::ui::Rect& frame) : View(frame) {}
  ~TopUserInfoView() override;

  // Empties the header and asks for the figures again (nothing is asked
  // while nobody is signed in).
  void getTopInfo();
  // Fills the header from a "5091" answer and starts the picture load.
  void fillInfo(const nlohmann::json& answer);
  // Loads the picture at the address and shows it once it has arrived.
  void fetHeaderImg(const std::string& address);

  const std::shared_ptr<platform::ui::ImageView>& headerView() const { return headerView_; }
  const std::shared_ptr<platform::ui::Label>& nameL() const { return nameL_; }
  const std::shared_ptr<platform::ui::Label>& monthPremL() const { return monthPremL_; }
  const std::shared_ptr<platform::ui::Label>& month_FYCL() const { return month_FYCL_; }
  const std::shared_ptr<platform::ui::Label>& month_TeamPremL() const { return month_TeamPremL_; }
  const std::shared_ptr<platform::ui::Button>& retryButton() const { return retryButton_; }

 private:
  static std::shared_ptr<TopUserInfoView> make();
  void layOut();
  void showPlaceholder();
  // The figures did not come: why, in the greeting's place, and the retry.
  void figuresFailed(const std::string& reason);

  std::shared_ptr<platform::ui::ImageView> headerView_;
  std::shared_ptr<platform::ui::Label> nameL_;
  std::shared_ptr<platform::ui::Label> monthPremL_;
  std::shared_ptr<platform::ui::Label> month_FYCL_;
  std::shared_ptr<platform::ui::Label> month_TeamPremL_;
  std::shared_ptr<platform::ui::Button> retryButton_;
  kit::Requests requests_{*this};  // last: it goes first
};
