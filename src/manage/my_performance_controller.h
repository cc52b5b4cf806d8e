#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "kit/requests.h"
#include "kit/ui_navigation_extends.h"
#include "manage/commission_poll_view.h"
#include "manage/trend_chart.h"
#include "manage/trend_instructions_view.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_field.h"

// My commission: last month's payable and paid commission and the monthly
// trend chart, with a row into the payout history. Own mode from the manage
// tile; team mode (set by the team list before the push) shows a member's
// commission under "队员佣金", without the history row.
class MyPerformanceController : public UINavigationExtends,
                                public platform::ui::TextFieldDelegate,
                                public TrendInstructionViewDelegate,
                                public CommissionPollViewDelegate {
 public:
  static constexpr double kStripHeight = 30;
  static constexpr double kCloseDuration = 0.5;
  static constexpr double kPollWidth = 280;
  static constexpr double kPollHeight = 200;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void didReceiveMemoryWarning() override;

  // Set by the opener before the push.
  bool isTeam() const { return isTeam_; }
  void setIsTeam(bool team) { isTeam_ = team; }
  const std::string& teamM_UserId() const { return teamM_UserId_; }
  void setTeamM_UserId(std::string id) { teamM_UserId_ = std::move(id); }

  void getSalesmanAchievement();
  void drawSubviewsWithInformation(const nlohmann::json& answer);
  void closeDescL();
  void goToPoll();

  // The month query pop-up (280 x 200) in the middle of a dimmed container
  // over the window; nothing in the application calls it.
  void showPoll();
  // Opens the summary of the month typed into the pop-up and closes it.
  void commitButDidPressed(platform::ui::Control& sender) override;
  void dismissPoll();
  // Shows the pop-up once the screen has first appeared (a script's way in).
  void setShowsPollOnAppear(bool shows) { showsPollOnAppear_ = shows; }
  const std::shared_ptr<CommissionPollView>& myPollView() const { return myPollView_; }

  bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
  // The strip pages nothing on this screen.
  void directionButtonPressed(platform::ui::Control&, int) override {}

  const std::shared_ptr<platform::ui::TextField>& topCloseF() const { return topCloseF_; }
  const std::shared_ptr<platform::ui::View>& topView() const { return topView_; }
  const std::shared_ptr<platform::ui::Label>& shouldCommL() const { return shouldCommL_; }
  const std::shared_ptr<platform::ui::Label>& actualCommL() const { return actualCommL_; }
  const std::shared_ptr<TrendInstructionsView>& instructionView() const { return instructionView_; }
  const std::shared_ptr<platform::ui::ImageView>& trendCharView() const { return trendCharView_; }
  const std::shared_ptr<platform::ui::View>& historyRow() const { return historyRow_; }
  // The chart of the last answer (none before it).
  const std::shared_ptr<TrendChart>& trendChart() const { return trendChart_; }

 private:
  std::shared_ptr<platform::ui::View> topCommssionDescView();
  std::shared_ptr<platform::ui::View> setBottomCheckBg();

  bool isTeam_ = false;
  std::string teamM_UserId_;
  bool stripShown_ = true;
  std::shared_ptr<platform::ui::TextField> topCloseF_;
  std::shared_ptr<platform::ui::View> topView_;
  std::shared_ptr<platform::ui::Label> shouldCommL_;
  std::shared_ptr<platform::ui::Label> actualCommL_;
  std::shared_ptr<TrendInstructionsView> instructionView_;
  std::shared_ptr<platform::ui::ImageView> trendCharView_;
  std::shared_ptr<platform::ui::View> historyRow_;
  std::shared_ptr<TrendChart> trendChart_;
  std::shared_ptr<CommissionPollView> myPollView_;
  bool showsPollOnAppear_ = false;
  bool pollAfterAnswer_ = false;   // the pop-up waits for the page's first answer
  kit::Requests requests_{*this};  // last: it goes first, cancelling what is out
};
